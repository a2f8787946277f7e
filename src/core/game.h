#pragma once
// The controller of one world. It lives in the world scene, so a new Game exists after every world switch;
// the lifecycle hands it its world through Initialize, and from then on it drives the whole world from one
// per-frame routine in a fixed order.
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "foundation/vx_time.h"
#include "platform/services/notifications.h"
#include "platform/singleton.h"
#include "progression/feature_gates.h"

namespace quorrel {

struct WorldDefinition;
struct OfflineRun;
class LeadTutorial;

class Game : public Singleton<Game> {
public:
    static constexpr float AutosaveCooldown = 30.0f;

    // Round gates of the feature tutorials.
    static constexpr int HeroTutorialWave = FeatureGates::HeroRound;
    static constexpr int ShopTutorialWave = FeatureGates::ShopRound;
    static constexpr int DailyRewardsTutorialWave = FeatureGates::DailyRewardsRound;
    static constexpr int BoostsTutorialWave = FeatureGates::BoostsRound;
    static constexpr int PrestigeTutorialWave = FeatureGates::PrestigeRound;
    static constexpr int WorldsTutorialWave = FeatureGates::WorldButtonRound;

    const WorldDefinition* CurrentWorld = nullptr;
    bool initted = false;
    float TimeSinceLastPlay = 0;
    LocalDateTime FirstLogin = LocalDateTime::MinValue();
    LocalDateTime MultiTaskTime = LocalDateTime::Now();
    float CurAutosaveCooldown = 0;
    // The real second the autosave counts from when it follows real time (NaN: not yet).
    double AutosaveRealMark = std::numeric_limits<double>::quiet_NaN();
    std::string FormattedActiveCurrency;

    void Initialize(const std::string& world, bool isStartup);
    void GameFrame(float dt);
    void UpdateTutorials();
    void DoGlobalSave();

    void Update(float dt) override;
    void OnApplicationPause(bool paused) override;

    // Seconds of offline play simulated for the reminder about a reached boss or beaten waves.
    static constexpr int ReminderSimulationSeconds = 10800;

    // Seconds between the world's saved last play and its entry; the text is logged when it does not parse.
    static float SecondsSince(const std::string& savedLocalTime, const char* what);

    // The reminders scheduled when the game goes to the background: idle earnings after 12 and 36 hours, the
    // week-away nudge, and with idle progress (`away`, three hours simulated) the reached boss or beaten waves.
    static std::vector<LocalNotification> ReminderNotifications(double earnings12Hours, double earnings36Hours,
                                                                const std::optional<OfflineRun>& away);

private:
    void ScheduleReminderNotifications();
    // The welcome-back flow or the idle earnings window for `secondsAway`, as `order` asks.
    void CheckIdleEarnings(const std::string& order, float secondsAway);
    void FillBoardWithLowestMerger(const char* call);
    void UnlockWorldButton(LeadTutorial* lead);
};

} // namespace quorrel
