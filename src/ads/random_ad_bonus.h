#pragma once
// The random ad bonus: from round 10 on, a crate (a balloon to the player) shows up on the map now and then and,
// when tapped, offers a timed stat bonus through the ad-bonus window. A stationary crate rests for 20 s; a
// travelling one floats along its route and is gone after the last waypoint.
#include <string>
#include <vector>

#include "foundation/vector_types.h"
#include "platform/singleton.h"

namespace quorrel {

class RandomAdBonusButtons : public Singleton<RandomAdBonusButtons> {
public:
    // A stationary crate disappears after this many seconds.
    static constexpr double StationarySeconds = 20;
    // Seconds to wait after no ad could be had.
    static constexpr double FailureWaitSeconds = 60;
    // Game seconds the loop waits for an ad to become available before it counts as a failure, so a loop
    // whose ready callback another caller replaced does not wait for ever.
    static constexpr double ReadyTimeoutSeconds = 30;

    // Keys of the stat bonus groups the crate can offer.
    std::vector<std::string> Bonuses;
    bool Stationary = false;
    std::vector<Vector3> StationaryPoints;
    std::vector<Vector3> Route;
    float CrateMoveSpeed = 0.8f;
    float CrateSwingSpeed = 2.5f;
    float CrateSwingAmplitude = 12;

    // The crate as the interface draws it.
    bool CrateVisible = false;
    bool CrateInteractable = false;
    bool PointerShown = false;
    Vector3 CratePosition;
    float SwingDegrees = 0;

    int CurRouteTarget = 0;
    std::string AvailableBonus;
    bool IsCurrentRewardFree = false;
    int rewardsSinceLastFree = 3;
    double DespawnTime = 0;
    // Crates shown in this world scene.
    int CratesShown = 0;

    // Hides any crate and starts the bonus loop.
    void Initialize();
    // The crate's button.
    void OpenCurrentAvailable();
    // Shows a new crate now (the loop does this when an ad is ready).
    void ShowNewCrate();
    // The first inactive bonus from a random start, cyclically; the start one when all are active.
    std::string NextBonus() const;
    void Hide();

    void Update(float dt) override;

private:
    Routine BonusLoop();
    RoutineHandle loop;
};

} // namespace quorrel
