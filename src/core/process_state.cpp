#include "core/process_state.h"

#include "ads/ad_counters.h"
#include "analytics/vx_analytics.h"
#include "board/board_combat.h"
#include "board/board_templates.h"
#include "board/map_data.h"
#include "combat/analytics_state.h"
#include "combat/combat_context.h"
#include "combat/enemies.h"
#include "combat/round_tracking.h"
#include "combat/turret_shop.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "core/autosave.h"
#include "foundation/random.h"
#include "foundation/vx_time.h"
#include "outlets/board_outlet.h"
#include "outlets/call_trace.h"
#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"
#include "persistence/player_save.h"
#include "persistence/save_settings.h"
#include "platform/audio/audio_device.h"
#include "platform/device_info.h"
#include "platform/device_links.h"
#include "platform/frame_time.h"
#include "platform/input.h"
#include "platform/key_value_store.h"
#include "platform/presentation.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/services/services.h"
#include "platform/templates.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/event_system.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"
#include "sim/autoplayer.h"
#include "sim/simulator.h"
#include "ui/feedback_effects.h"
#include "ui/game_ui.h"
#include "ui/vx_button.h"

namespace quorrel {

// The one list of process-wide state. Whoever adds state that outlives a scene (a static table, an installed
// outlet or service, a registry filled at boot, a cache) adds its reset here, in its folder's group; the test
// suite runs every test after this reset and also runs the whole test binary in one process, which shows a
// forgotten entry as a test that passes alone but fails after another.
//
// Left out on purpose: the log stream and its subscribers (the log, not game state), the player store that the
// save code installs once for the process, counters and constant caches (protected-value masks, change
// counters, enum name tables), and the window driver's installs (audio device, video), which the driver owns.
void ResetProcessState() {
    // foundation: the clock every wall-time reading uses, and the random sources.
    VxTime::SetClock(nullptr);
    VxRandom::ResetSources();

    // platform: frame clocks, input, screen, pointer events, tweens, templates, scene builders, device, stores
    // and the outside services.
    Time::SetTimeScale(1);
    Time::SetTargetFrameRate(Time::DefaultFrameRate);
    Presentation::SetShown(true);
    Autosave::Use(AutosaveRule::PlayTime);
    Input::Reset();
    Screen::Reset();
    EventSystem::Get().Reset();
    TweenManager::Get().Clear();
    Audio::Headless().Clear();
    Templates::Clear();
    SceneManager::ClearRegistered();
    DeviceInfo::Reset();
    DeviceLinks::Reset();
    KeyValueStore::SetCurrent(nullptr);
    Services::Reset();

    // config: the definition tables, the sheets' texts and the settings record.
    Config::ResetTables();
    Config::Instance() = Config{};
    GameSettings::SetInstance(GameSettings{});
    GameSettings::SetOverrides({});

    // outlets: back to the null objects, and the record of the game's calls.
    FeedbackOutlet::SetCurrent(nullptr);
    AdOutlet::SetCurrent(nullptr);
    BoardOutlet::SetCurrent(nullptr);
    WorldOutlet::SetCurrent(nullptr);
    CallTrace::Reset();

    // analytics: the event receiver, the state filler and the recorded events.
    VxAnalytics::SetSink(nullptr);
    VxAnalytics::SetStateFiller(nullptr);
    VxAnalytics::ClearRecorded();

    // progression: the player's records, reward providers and announcer.
    Player::Reset();
    RewardHandlers::ResetProviders();
    IRewardAnnouncer::Install(nullptr);

    // persistence: the save store and its settings.
    PlayerSave::SetCurrent(nullptr);
    SaveSettings::Reset();

    // board: map hooks, the map cache and the turrets' battle factory.
    BoardTemplates::ClearMapHooks();
    MapFiles::ClearCache();
    MergerCombat::Factory() = nullptr;

    // combat: switches the tools set and the kept world lookup.
    Enemies::AutoplayerEnabled = false;
    RoundTracking::Enabled = false;
    RoundTracking::OutputFolder.clear();
    AudioAnalytic::QueryVolume = nullptr;
    AudioAnalytic::IsAndroid = false;
    CombatContext::ForgetWorld();

    // ui: a pending forced press.
    VxButton::ForcePress = {};

    // ads: the counters of the run.
    AdCounters::Reset();

    // sim: what the tools asked the autoplayer to do, and the time-away simulator's modifiers.
    Autoplayer::SceneData = AutoplayerSettings{};
    SimulatedModifiers::Instance() = SimulatedModifiers{};
}

} // namespace quorrel
