/*
 * Drives the game from start-up into its first world and from one world to the next, as coroutines
 * that wait across frames. Start launches the SDK set-up and GameInit side by side; GameInit goes
 * through login, settings, configuration and player data, then hands over to SwitchToWorld.
 * SwitchRoutine replaces the world scene behind the loading overlay and waits there for the SDKs.
 * Prestige swaps in a fresh world record and re-enters the same world by that route. IsSwitching
 * keeps two switches from overlapping, and a text in FatalError ends start-up before a world is
 * loaded.
 */
#include "core/game_life_cycle.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "combat/enemies.h"
#include "config/app_version.h"
#include "config/config.h"
#include "core/game.h"
#include "core/game_calls.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "persistence/player_login.h"
#include "persistence/player_save.h"
#include "persistence/vx_social.h"
#include "platform/app.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/key_value_store.h"
#include "platform/scene.h"
#include "platform/services/services.h"
#include "platform/tween/tweens.h"
#include "progression/player.h"
#include "progression/prestige.h"
#include "progression/record_ranges.h"
#include "ui/prestige_windows.h"
#include "ui/save_choice_window.h"
#include "ui/window_manager.h"

namespace quorrel {

namespace {

// Drops the fraction of a second and formats in UTC, not local time: 86461.9 becomes "01/02/1970
// 00:01:01".
std::string UtcText(double utcSeconds) {
    std::time_t t = std::time_t(utcSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%m/%d/%Y %H:%M:%S", &tm);
    return buffer;
}

} // namespace

bool GameLifeCycle::IsLoggedIn() const {
    // A missing login object counts as not logged in.
    auto* login = PlayerLogin::TryInstance();
    return login && login->IsLoggedIn;
}

void GameLifeCycle::Loading(const std::string& text) {
    // Stored as well as fired, because GameHost::RunStartup quotes the last text when start-up
    // gets stuck.
    LoadingText = text;
    OnLoadingText.Fire(text);
}

void GameLifeCycle::Start() {
    VersionText = std::string("Version: ") + AppVersion();
    // The routines started from here go on while world scenes are unloaded, so this node must
    // survive those unloads.
    SceneManager::DontDestroyOnLoad(GetNode());

    // The listener captures nothing and so does not depend on this object. Text beyond the
    // 512-byte buffer is cut off by snprintf.
    Services::Backend().SetTimingListener(
        [](const std::string& endpoint, double startUtc, double workerMs, double mainThreadMs) {
            char text[512];
            std::snprintf(text, sizeof text,
                          "=== PlayFab Timing Event: {\nEndPoint: %s\nStartingTime: %s\nWorkerMs: %.0f\nMainThreadMs: "
                          "%.0f\nNow: %s\n}",
                          endpoint.c_str(), UtcText(startUtc).c_str(), workerMs, mainThreadMs,
                          UtcText(VxTime::GetTime()).c_str());
            LogStream::Get().Write(LogLevel::Info, text);
        });

    Loading("Loading...");
    // InitSdks returns after starting its own routine. Nothing in GameInit waits for it;
    // SwitchRoutine does so, through Completed.
    if (auto* sdks = SdkInit::Instance())
        sdks->InitSdks();
    if (auto* social = VxSocial::Instance())
        social->Initialize();
    StartRoutine(GameInit());
}

// Sends the device token to the call that fits the platform. Any other platform name does nothing,
// so desktop runs register nothing.
void GameLifeCycle::RegisterForPush(IBackend& backend, std::string_view platform, const std::string& token) {
    auto onSuccess = [](const PushRegistrationResult& result) { Vx::Log("Success!: %", result.ToJson().dump()); };
    auto onError = [](const BackendError& error) {
        Vx::LogError("Error with registering: %", error.GenerateErrorReport());
    };
    const char* message = "Push notifications registered successfully";
    if (platform == "Android") {
        Vx::Log("Calling playfab register");
        backend.AndroidDevicePushNotificationRegistration(token, true, message, onSuccess, onError);
    } else if (platform == "IPhonePlayer") {
        Vx::Log("Calling playfab register");
        backend.RegisterForIOSPushNotification(token, true, message, onSuccess, onError);
    }
}

// The steps depend on each other: login decides how settings are asked for, the configuration must
// be ready before worlds are looked up, and the global record names the world to start in.
Routine GameLifeCycle::GameInit() {
    Loading("Connecting to social backend...");
    VxSocial* social = VxSocial::Instance();
    co_await WaitUntil{[social] { return social->AuthFinished; }};

    PlayerLogin* login = PlayerLogin::Instance();
    // Subscribed before Initialize, so that lines fired during that call reach the loading text
    // too.
    login->OnLoadingText.Subscribe([this](const std::string& line) { Loading(line); });
    login->Initialize();
    // Shows the id cached from before while login runs; it is read again after the wait, as login
    // may have changed it.
    PlayFabIdText = "User ID: " + login->CachedPlayFabID;
    co_await WaitWhile{[login] { return login->AuthenticationInProgress; }};
    PlayFabIdText = "User ID: " + login->CachedPlayFabID;

    auto& notifications = Services::Notifications();
    notifications.OnNotificationClicked.Subscribe([](int id) {
        VxAnalytics::LogEvent("clicked-notification", {{"id", std::to_string(id)}});
    });
    // Subscribed before notifications.Initialize, so a token delivered during that call is not
    // missed. Without a login there is no account to register the device for.
    if (login->IsLoggedIn) {
        notifications.OnPushRegistrationId.Subscribe(
            [](const std::string& token) { RegisterForPush(Services::Backend(), App::PlatformName(), token); });
    }
    notifications.Initialize();

    Loading("Loading Game Settings...");
    GameSettingsLoader* loader = SettingsLoader;
    try {
        loader->LoadPackagedSettings(DataDir);
    } catch (const std::exception& e) {
        // Kept as text instead of leaving the coroutine, so the shared check below can report it.
        FatalError = e.what();
    }
    if (FatalError.empty()) {
        loader->Initialize(Services::Backend(), KeyValueStore::Current(), login->IsLoggedIn, login->CloudScriptVersion,
                           App::PlatformName(), AppVersion());
        // The timeout check runs with each poll, so a silent backend ends in FailedToLoad or
        // loaded settings instead of an endless wait.
        co_await WaitUntil{[loader] {
            loader->CheckAnswerTimeout(Time::RealtimeSinceStartup());
            return loader->LoadedGameSettings || loader->FailedToLoad;
        }};
        if (loader->FailedToLoad)
            FatalError = loader->LoadError;
    }
    if (!FatalError.empty()) {
        Vx::LogError("Start-up stopped: %", FatalError);
        Loading("Could not load the game settings: " + FatalError);
        // Ends start-up without a world. RunStartup sees FatalError and stops stepping.
        co_return;
    }

    Loading("Initializing Configurations...");
    Config& config = Config::Instance();
    try {
        config.LoadPackagedSheets(DataDir);
    } catch (const std::exception& e) {
        // Stored where TryInitialize leaves its own error, so one test handles both. That test is
        // short-circuited: sheets that failed to load are never initialized.
        config.InitializeError = e.what();
    }
    if (!config.InitializeError.empty() || !config.TryInitialize()) {
        FatalError = config.InitializeError;
        Loading("Could not load the game's configuration: " + FatalError);
        co_return;
    }

    Loading("Loading player data...");
    Player::InitializeGlobalData();
    Services::CrashReporter().SetUserMetadata("PlayFabId", login->PlayFabID);

    // Reads the global record, so it has to follow InitializeGlobalData.
    std::string target = StartingWorld(Player::GlobalData, DefaultWorld);

    PlayerSave& save = PlayerSave::Current();
    save.InitializeWorldData();
    // LoadWorldData must not run while world data is still being pulled, or it would work on
    // records that are about to change. CheckPullTimeout keeps this wait bounded.
    co_await WaitWhile{[&save] {
        save.CheckPullTimeout(Time::RealtimeSinceStartup());
        return save.PullingWorldData;
    }};

    Player::LoadWorldData();
    SwitchToWorld(target, true);
}

// Returns an empty handle when a switch is already running. An unknown or coming-soon world is
// logged and replaced by DefaultWorld, so the caller still ends up in a world.
RoutineHandle GameLifeCycle::SwitchToWorld(std::string world, bool isStartup) {
    if (IsSwitching)
        return {};
    // Set here and not inside the routine, so a second request in the same frame is already
    // refused.
    IsSwitching = true;
    if (!Config::IsWorld(world)) {
        Vx::LogError("Couldn't find world %", world);
        world = DefaultWorld;
    } else if (Config::GetWorld(world).ComingSoon) {
        Vx::LogError("Cannot switch to coming-soon world %", world);
        world = DefaultWorld;
    }
    return StartRoutine(SwitchRoutine(std::move(world), isStartup));
}

Routine GameLifeCycle::SwitchRoutine(std::string world, bool isStartup) {
    // The overlay takes the input until the new world is ready, so nothing beneath it can be
    // clicked during the switch.
    LoadingGroup.Interactable = true;
    LoadingGroup.BlocksRaycasts = true;
    // At start-up there is no old world to hide, so the fade to full cover is skipped.
    if (!isStartup) {
        FadeOverlay(1.0f);
        co_await WaitWhile{[this] { return fade.IsActive(); }};
    }

    if (SceneManager::IsLoaded(WorldSceneName)) {
        Loading("Unloading scene...");
        // Called while the old world still exists, the last moment at which its objects can be
        // used.
        if (OnBeforeWorldUnload)
            OnBeforeWorldUnload();
        SceneOperation unload = SceneManager::UnloadSceneAsync(WorldSceneName);
        co_await unload;
    }

    Loading("Loading player data...");
    // Comes after the unload, so no object of the old scene runs against the new world's data.
    Player::InitializeWorldData(world);

    Loading("Loading scene...");
    SceneManager::LoadSceneAdditive(WorldSceneName);
    co_await WaitFrame{};

    SceneManager::SetActiveScene(WorldSceneName);
    Game* game = nullptr;
    // The new scene's Game may not be there on the first look, so it is looked for once per frame.
    while (!(game = FindObjectOfType<Game>(true)))
        co_await WaitFrame{};
    co_await WaitFrame{};

    Loading("Initializing libraries...");
    SdkInit* sdks = SdkInit::Instance();
    co_await WaitUntil{[sdks] { return sdks && sdks->Completed; }};

    Loading("Done!");
    Vx::Log("Starting %...", world);
    // A switch asked for from a window starts in a paused game; without this the new world would
    // begin paused.
    if (auto* pause = GamePause::TryInstance())
        pause->ForceUnpause();
    game->Initialize(world, isStartup);
    co_await WaitFrame{};
    // The message pop-up lives in the world scene; a recovery at start-up is told now that it exists.
    PlayerSave::Current().ShowRecoveryMessage();
    SaveChoiceWindow::OfferIfHeld();

    FadeOverlay(0.0f);
    LoadingGroup.Interactable = false;
    LoadingGroup.BlocksRaycasts = false;
    // Cleared before OnWorldSwitched fires, so a listener may ask for the next switch at once.
    IsSwitching = false;
    ++switchesCompleted;
    OnWorldSwitched.Fire();
}

void GameLifeCycle::FadeOverlay(float to) {
    // Stops a fade still under way; otherwise two tweens would write Alpha against each other.
    fade.Kill();
    fade =
        Tweens::To([this] { return LoadingGroup.Alpha; }, [this](float a) { LoadingGroup.Alpha = a; }, to, FadeSeconds)
            .SetTarget(&LoadingGroup)
            // Real time: a switch asked for from an open window (the world map) runs while the game is paused.
            .SetUpdate(true);
}

Routine GameLifeCycle::WaitForTrue(std::function<bool()> check, std::string eventName) {
    // Measured on the steady clock, so the logged time is real time even when the game's clock is
    // simulated.
    auto started = std::chrono::steady_clock::now();
    co_await WaitUntil{check};
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Vx::Log("Completed " + eventName + " in " + std::to_string(int64_t(ms)) + "ms");
}

} // namespace quorrel

namespace quorrel {

// Starts the world over with a new record that takes along only the fields copied below; the rest
// begins as CreateWorldData makes it. `old` holds the previous record alive until its round number
// has been passed on.
void GameLifeCycle::Prestige(double tokens) {
    std::shared_ptr<PlayerWorldData> old = Player::WorldData;
    const std::string worldId =
        Game::Instance() && Game::Instance()->CurrentWorld ? Game::Instance()->CurrentWorld->Id : Player::WorldId;
    std::shared_ptr<PlayerWorldData> fresh = Player::CreateWorldData(worldId, false);
    fresh->Version = old->Version;
    fresh->PrestigeCount = old->PrestigeCount;
    fresh->LifetimeRounds = old->LifetimeRounds;
    fresh->PrestigeCurrency = old->PrestigeCurrency;
    // Moved, not copied: from here on the old record's bonuses, boosts and event rewards must not
    // be read.
    fresh->Bonuses = std::move(old->Bonuses);
    fresh->HighestRoundAchieved = old->HighestRoundAchieved;
    fresh->ActiveBoosts = std::move(old->ActiveBoosts);
    fresh->GivenEventRewards = std::move(old->GivenEventRewards);
    fresh->MergerSaveData.clear();
    fresh->RoundNumber = 1;
    // Both places must hold the same record, or the active world and the list of loaded worlds
    // would drift apart.
    Player::WorldData = fresh;
    Player::LoadedWorlds[worldId] = fresh;

    // Called after the swap, so the fresh record is the active one when the tokens are earned, and
    // before Save, so the save follows both steps.
    if (auto* prestige = Supplier<quorrel::Prestige>("GameLifeCycle.Prestige -> Prestige.EarnPrestigeTokens",
                                                     "progression/Prestige"))
        prestige->EarnPrestigeTokens(tokens, false);
    Player::Save();
    // Takes the round from the old record, since the fresh one already stands at 1.
    StartRoutine(PrestigeRoutine(worldId, tokens, int(old->RoundNumber)));
}

Routine GameLifeCycle::PrestigeRoutine(std::string worldId, double tokens, int oldRoundNumber) {
    // Waits for the whole switch, so the lookups below find the controllers of the new world and
    // not those about to be unloaded.
    RoutineHandle running = SwitchToWorld(worldId, false);
    if (running.IsDone())
        co_await WaitFrame{};
    else
        co_await running;

    if (auto* windows = Supplier<WindowManager>("GameLifeCycle.Prestige -> PrestigeScreenWindow.DoAnimation",
                                                "ui/PrestigeScreenWindow")) {
        if (auto* screen = windows->TryGetWindow<PrestigeScreenWindow>())
            screen->DoAnimation(tokens);
        else
            Vx::LogError("The window manager has no PrestigeScreenWindow");
    }
    if (GameSettings::Instance().InPrestigeTestBucket)
        if (auto* enemies =
                Supplier<Enemies>("GameLifeCycle.Prestige -> Enemies.StartPrestigeNonstop", "combat/Enemies"))
            enemies->StartPrestigeNonstop(oldRoundNumber / 2);
    // Puts the lowest merger on each ground tile; without a lowest merger the board stays as it
    // is.
    if (GameBoard* board =
            Supplier<GameBoard>("GameLifeCycle.Prestige -> GameBoard.FillWithLowestMerger", "board/GameBoard");
        board && board->CurrentLowestMerger)
        for (GroundTile* tile : board->GroundTiles)
            tile->SpawnMerger(board->CurrentLowestMerger->ID);
}

void SdkInit::InitSdks() {
    StartRoutine(InitRoutine());
}

Routine SdkInit::InitRoutine() {
    if (BundleId.empty() || BundleId == TemplateBundleId) {
        Vx::LogWarning("Bundle ID not yet set!");
        co_return;
    }
    // Runs once. Each break skips the ads' start but still goes on to set Completed, which
    // SwitchRoutine waits for.
    do {
        if (AppsFlyerDeveloperKey.empty() || AppleAppID.empty()) {
            Vx::LogWarning("Missing Appsflyer developer key!");
            break;
        }
        // Compared in lower case, so "ID123" and "Id123" are caught like "id123". The cast matters
        // because std::tolower is undefined for negative char values.
        std::string lower = AppleAppID;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower.rfind("id", 0) == 0) {
            Vx::LogWarning("Don't include the ID prefix on Apple App ID!");
            break;
        }
        if (App::IsEditor())
            break;
        Vx::Log("AppsFlyer initted.");
        Services::Ads().Init(IronSourceAndroidID,
                             {AdUnit::REWARDED_VIDEO, AdUnit::INTERSTITIAL, AdUnit::BANNER, AdUnit::OFFERWALL}, true);
    } while (false);

    // The social SDK answers at once here: there is no separate social app to activate.
    facebookInitted = true;
    co_await WaitUntil{[this] { return facebookInitted; }};
    Vx::Log("Facebook initted.");
    // Releases a SwitchRoutine that is waiting to initialize its world.
    Completed = true;
    Vx::Log("SDKs initted");
}

void SdkInit::OnApplicationPause(bool paused) {
    // Hands on both directions, so the ads are resumed by the same path that paused them.
    Services::Ads().SetPaused(paused);
}

} // namespace quorrel
