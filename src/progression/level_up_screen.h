#pragma once
// The celebration shown when the player gains a level: its timeline and the state of its parts, stepped on real
// time. Drawing reads the state; nothing here draws.
#include <functional>
#include <string>
#include <vector>

#include "platform/singleton.h"

namespace quorrel {

class LevelUpScreen : public Singleton<LevelUpScreen> {
public:
    // Seconds between the entrances of consecutive detail lines.
    static constexpr float DetailStagger = 0.15f;

    // What the screen needs from the scene; unset hooks act as if the part were absent.
    explicit LevelUpScreen(size_t detailTextCount = 0);

    // Starts the celebration of `newLevel`; `newTile` shows the new-tile indicator.
    void DoLevelUpAnimation(int newLevel, bool newTile);
    // The celebration runs on real time, so it plays while the open window pauses the game.
    void Update(float dt) override;
    // Advances the celebration by real seconds.
    void Advance(double realDt);

    enum class Phase { Idle, WaitingForTurretScreen, Delay, Intro, Outro };

    Phase CurrentPhase() const { return phase; }
    bool IsVisible() const { return visible; }
    bool IsForcedOpen() const { return forcedOpen; }

    // The parts the drawing shows.
    std::string LevelText;
    float LevelUpTextScale = 1;
    float StarScale = 1;
    // Degrees about the vertical axis.
    float StarTurn = 0;
    float StarburstScale = 1;
    // Degrees about the screen axis.
    float StarburstTurn = 0;
    std::vector<float> DetailTextScales;
    bool NewTileShown = false;

    // The player closes the screen; refused while it is forced open.
    bool TryClose();

private:
    void BeginShowing();
    void AdvanceTimeline(double dt);

    Phase phase = Phase::Idle;
    double phaseTime = 0;
    int level = 0;
    bool newTile = false;
    bool visible = false;
    bool forcedOpen = false;
    bool starburstSpinning = false;
};

} // namespace quorrel
