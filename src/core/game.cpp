/*
 * Runs one world from start to pause. Initialize records the visit and brings up the controllers
 * in a fixed order, GameFrame then updates them in a fixed order, and DoGlobalSave has them hand
 * over their state before the player data is saved. Update and OnApplicationPause do nothing until
 * Initialize has set initted as its last step. Controllers are mostly fetched through Supplier,
 * and a null result skips that step, so a scene without one of them still runs. Pausing saves and
 * schedules reminders; coming back settles the earnings for the time away.
 */
#include "core/game.h"

#include <algorithm>
#include <cmath>

#include "ads/ads_setup.h"
#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "combat/enemies.h"
#include "combat/hero_dude.h"
#include "combat/map_spawner.h"
#include "combat/round_tracking.h"
#include "combat/supercharge.h"
#include "combat/turret_shop.h"
#include "combat/wave_text.h"
#include "config/app_version.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "core/autosave.h"
#include "core/diagnostics.h"
#include "core/game_animations.h"
#include "core/game_calls.h"
#include "core/game_life_cycle.h"
#include "foundation/formatted_number.h"
#include "foundation/vx.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/remote_log.h"
#include "platform/services/services.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/prestige.h"
#include "progression/reward_handlers.h"
#include "progression/timed_events.h"
#include "sim/autoplayer.h"
#include "sim/idle_earnings.h"
#include "sim/simulator.h"
#include "tutorial/lead_tutorial.h"
#include "ui/change_log_window.h"
#include "ui/feedback_effects.h"
#include "ui/game_ui.h"
#include "ui/reward_windows.h"
#include "ui/window_manager.h"

namespace quorrel {

namespace {

// The world scene's controller of type T, made on a node of its own when the scene has none.
template <class T> T& FindOrCreate(const char* name) {
    if (T* found = T::TryInstance())
        return *found;
    return *Node::Create(name)->AddComponent<T>();
}

} // namespace

// A text that does not parse counts as now, so a damaged save yields about 0 seconds and no time
// away. A saved time ahead of the clock gives a negative result: saved at 12:00:10 and read at
// 12:00:00, it is -10.
float Game::SecondsSince(const std::string& savedLocalTime, const char* what) {
    LocalDateTime saved;
    if (!LocalDateTime::TryParseInvariant(savedLocalTime, saved)) {
        Vx::LogWarning(std::string("Failed to parse ") + what + ": " + savedLocalTime);
        saved = LocalDateTime::Now();
    }
    return float(LocalDateTime::Now().ToUtcSeconds() - saved.ToUtcSeconds());
}

void Game::Initialize(const std::string& world, bool isStartup) {
    Vx::Log("GAME INITIALIZE()");
    auto& global = Player::GlobalData;

    if (!global.LastPlayedTime.empty()) {
        LocalDateTime last;
        if (!LocalDateTime::TryParseInvariant(global.LastPlayedTime, last)) {
            Vx::LogWarning("Failed to parse GlobalData.LastPlayedTime: " + global.LastPlayedTime);
        } else if (!global.IsCheater && last.ToUtcSeconds() > LocalDateTime::Now().ToUtcSeconds()) {
            // A last play later than now means the clock reads earlier than it did then. Because
            // the condition also asks for the flag to be unset, the event is not sent again while
            // the flag stays set.
            global.IsCheater = true;
            VxAnalytics::LogEvent("cheater-detected");
        }
    }

    CurrentWorld = &Config::GetWorld(world);

    // Worked out before the world joins the list, because the board fill further down still needs
    // the answer.
    bool firstVisit =
        std::find(global.WorldsVisitted.begin(), global.WorldsVisitted.end(), world) == global.WorldsVisitted.end();
    if (firstVisit)
        global.WorldsVisitted.push_back(world);

    // An unreadable date becomes MinValue, while an empty one leaves FirstLogin as it was.
    if (!global.FirstLogin.empty() && !LocalDateTime::TryParseInvariant(global.FirstLogin, FirstLogin))
        FirstLogin = LocalDateTime::MinValue();

    // Event worlds are left out, so LastPlayedWorld keeps naming the last regular world.
    if (!CurrentWorld->IsEventWorld)
        global.LastPlayedWorld = world;

    const std::string& worldLast = Player::WorldData->LastPlayedTime;
    // Stays 0 for a world without a saved time, so the idle earnings check below sees no time
    // away.
    TimeSinceLastPlay = 0;
    if (!worldLast.empty()) {
        TimeSinceLastPlay = SecondsSince(worldLast, "WorldData.LastPlayedTime");
        Vx::LogWarning("% - %", worldLast, TimeSinceLastPlay);
    }

    // The HUD's coin icon.
    if (GameUI* ui = Supplier<GameUI>("Game.Initialize -> GameUI.SetCoinIcon", "ui/GameUI"); ui && ui->CoinImage)
        ui->CoinImage->Sprite = "Coin_" + CurrentWorld->Currency;

    // The per-world controllers, in their fixed order.
    if (GameUI* ui = Supplier<GameUI>("Game.Initialize -> GameUI.Initialize", "ui/GameUI"))
        ui->Initialize();
    // Assigned rather than subscribed, so the next world start replaces the handler instead of
    // adding another. The handler looks both objects up when it runs, since either may be gone by
    // then.
    if (auto* lifeCycle = GameLifeCycle::TryInstance())
        lifeCycle->OnBeforeWorldUnload = [] {
            if (ScrollingText* scrolling = ScrollingText::TryInstance())
                scrolling->KillAll();
            if (SpriteSprayer* sprayer = SpriteSprayer::TryInstance())
                sprayer->KillAll();
        };
    if (auto* animations =
            Supplier<GameAnimations>("Game.Initialize -> GameAnimations.Initialize", "core/GameAnimations"))
        animations->Initialize();
    // The sprayer and the floating texts prepare their pools when the scene starts them; here only their presence
    // is checked.
    Supplier<SpriteSprayer>("Game.Initialize -> SpriteSprayer.Initialize", "ui/SpriteSprayer");
    Supplier<ScrollingText>("Game.Initialize -> ScrollingText.Initialize", "ui/ScrollingText");
    if (auto* logging = Supplier<VxLogging>("Game.Initialize -> VxLogging.Initialize", "platform/VxLogging"))
        InitializeRemoteLogging(*logging);
    if (auto* modifiers = Supplier<Modifiers>("Game.Initialize -> Modifiers.Initialize", "progression/Modifiers"))
        modifiers->Initialize();
    // Music and sound effects load their clips when the scene starts them.
    Supplier<Music>("Game.Initialize -> Music.Initialize", "ui/Music");
    Supplier<SoundEffects>("Game.Initialize -> SoundEffects.Initialize", "ui/SoundEffects");
    FindOrCreate<WaveText>("WaveText");
    FindOrCreate<RoundDisplay>("RoundDisplay");
    FindOrCreate<TurretShop>("TurretShop");
    // Has to exist before the Supplier lookup below, which skips the spawner's start when it gets
    // null.
    FindOrCreate<MapSpawner>("MapSpawner");
    // While the autoplayer plays, the wave spawner's bot loop drives the rounds instead of the round loop.
    Autoplayer* autoplayer = Autoplayer::TryInstance();
    // Set before the spawner starts; GameFrame refreshes it, so a later change of Playing() is
    // picked up too.
    Enemies::AutoplayerEnabled = autoplayer && autoplayer->Playing();
    if (auto* spawner = Supplier<MapSpawner>("Game.Initialize -> MapSpawner.Initialize", "combat/MapSpawner"))
        spawner->Initialize();
    // Receives the Modifiers instance, so this step belongs after the one that initialises it.
    if (auto* prestige = Supplier<Prestige>("Game.Initialize -> Prestige.Initialize", "progression/Prestige"))
        prestige->Initialize(Modifiers::TryInstance());
    FindOrCreate<RoundTracking>("RoundTracking");
    if (auto* tracking = Supplier<RoundTracking>("Game.Initialize -> RoundTracking.Initialize", "combat/RoundTracking"))
        tracking->Initialize();
    // The four placements: banner, interstitial, rewarded video and offer wall.
    CallTrace::Reached("Game.Initialize -> AdsSetup.InitializeAds", "ads/AdsSetup");
    AdsSetup::InitializeAds();
    CallTrace::Reached("Game.Initialize -> RandomAdBonusButtons.Initialize", "ads/AdsSetup");
    AdsSetup::InitializeRandomAdBonuses();
    FindOrCreate<SuperchargingManager>("SuperchargingManager");
    if (auto* supercharging = Supplier<SuperchargingManager>("Game.Initialize -> SuperchargingManager.Initialize",
                                                             "combat/SuperchargingManager"))
        supercharging->Initialize();
    if (GameSettings::Instance().HeroEnabled)
        if (auto* hero = Supplier<HeroDude>("Game.Initialize -> HeroDude.Initialize", "combat/HeroDude"))
            hero->Initialize();

    // On a first visit to a world other than world1, the ground tiles are filled with the lowest
    // merger. firstVisit is false on later visits, so a board the player has built up is not
    // filled again.
    if (firstVisit && world != "world1")
        FillBoardWithLowestMerger("Game.Initialize -> GameBoard.FillWithLowestMerger");

    if (auto* windows = Supplier<WindowManager>("Game.Initialize -> WindowManager.Initialize", "ui/WindowManager"))
        windows->Initialize();
    if (auto* lead =
            Supplier<LeadTutorial>("Game.Initialize -> LeadTutorial.TryStartTutorial", "tutorial/LeadTutorial"))
        lead->TryStartTutorial();
    // Read once per world start: when the tutorial is completed during play, the default handlers
    // are registered at the next Initialize.
    if (global.TutorialCompleted)
        if (auto* rewards = Supplier<RewardHandlers>("Game.Initialize -> RewardHandlers.RegisterDefaultHandlers",
                                                     "progression/RewardHandlers"))
            rewards->RegisterDefaultHandlers();
    if (GameSettings::Instance().EventsEnabled)
        if (auto* events = Supplier<Events>("Game.Initialize -> Events.Initialize", "progression/Events")) {
            Enemies* enemies = Enemies::TryInstance();
            GameLifeCycle* lifeCycle = GameLifeCycle::TryInstance();
            // The events attach to signals of both objects, so if either is absent they are not
            // started and the error is logged instead of following a null pointer.
            if (enemies && lifeCycle)
                events->Initialize(enemies->OnRoundEnd, enemies, lifeCycle->OnWorldSwitched, lifeCycle);
            else
                Vx::LogError("Events need the wave spawner and the lifecycle to start");
        }

    CheckIdleEarnings("Game.Initialize", TimeSinceLastPlay);

    if (global.TutorialCompleted) {
        if (auto* changeLog =
                Supplier<ChangeLogModal>("Game.Initialize -> ChangeLogModal.ForceOpen", "ui/ChangeLogModal"))
            changeLog->ForceOpen();
    } else {
        // A player still in the tutorial is not shown the change log. The present version, and
        // when logged in the newest news item, are recorded as viewed instead.
        global.LastViewedChangeLog = AppVersion();
        auto* lifeCycle = GameLifeCycle::TryInstance();
        if (lifeCycle && lifeCycle->IsLoggedIn()) {
            // The answer may come after this world is gone. The callback captures nothing and
            // writes to the static player data, so it does not depend on this object. A failed
            // request leaves the timestamp unchanged.
            Services::Backend().GetTitleNews(
                1,
                [](const std::vector<TitleNewsItem>& items) {
                    if (!items.empty())
                        Player::GlobalData.LastViewedChangeLogTimestamp = items.front().Timestamp;
                },
                [](const BackendError&) {});
        }
    }
    // Set last, so neither a frame nor a pause can work on controllers that are only partly set
    // up.
    initted = true;
}

void Game::Update(float) {
    // The frame length is taken from Time::DeltaTime and not from the argument, which stays
    // unused.
    if (initted)
        GameFrame(Time::DeltaTime());
}

void Game::GameFrame(float dt) {
    Player::GlobalData.TotalPlayTime += dt;
    GameBoard* board = GameBoard::TryInstance();
    // Told whether a merger is selected; without a board that counts as none.
    if (auto* pause = Supplier<GamePause>("Game.GameFrame -> GamePause.UpdatePause", "platform/GamePause"))
        pause->UpdatePause(board && board->SelectedMerger);
    if ((board = Supplier<GameBoard>("Game.GameFrame -> GameBoard.UpdateGameboard", "board/GameBoard")))
        board->UpdateGameboard(dt);
    if (GameSettings::Instance().HeroEnabled)
        if (auto* hero = Supplier<HeroDude>("Game.GameFrame -> HeroDude.UpdateHeroDude", "combat/HeroDude"))
            hero->UpdateHeroDude(dt);
    // Runs after the updates of the board and the hero, so it sees what they changed in this
    // frame.
    if ((board = Supplier<GameBoard>("Game.GameFrame -> GameBoard.VisualUpdateMergers", "board/GameBoard")))
        board->VisualUpdateMergers(dt);
    if (auto* ui = Supplier<GameUI>("Game.GameFrame -> GameUI.UpdateUI", "ui/GameUI"))
        ui->UpdateUI();
    Autoplayer* autoplayer = Autoplayer::TryInstance();
    // Refreshed just before UpdateEnemies, so a change in the autoplayer's state takes effect
    // there in the same frame.
    Enemies::AutoplayerEnabled = autoplayer && autoplayer->Playing();
    if (auto* enemies = Supplier<Enemies>("Game.GameFrame -> Enemies.UpdateEnemies", "combat/Enemies"))
        enemies->UpdateEnemies(dt);
    CallTrace::Reached("Game.GameFrame -> AdBonusDisplays.UpdateDisplays", "ads/AdsSetup");
    AdsSetup::UpdateAdBonusDisplays();
    if ((autoplayer = Supplier<Autoplayer>("Game.GameFrame -> Autoplayer.Play", "sim/Autoplayer")))
        autoplayer->Play(dt);
    if (auto* tracking = Supplier<RoundTracking>("Game.GameFrame -> RoundTracking.Play", "combat/RoundTracking"))
        tracking->Play(dt);
    if (auto* windows =
            Supplier<WindowManager>("Game.GameFrame -> WindowManager.UpdateWindowManager", "ui/WindowManager"))
        windows->UpdateWindowManager(dt);
    CallTrace::Reached("Game.GameFrame -> RewardWindows.Update", "ui/RewardWindows");
    UpdateRewardWindows();
    if (auto* modifiers = Supplier<Modifiers>("Game.GameFrame -> Modifiers.UpdateModifiers", "progression/Modifiers"))
        modifiers->UpdateModifiers(dt);
    if (auto* events = Supplier<Events>("Game.GameFrame -> Events.UpdateEvents", "progression/Events"))
        events->UpdateEvents();
    UpdateTutorials();

    // CurAutosaveCooldown counts up towards AutosaveCooldown, and Due winds it back when it
    // returns true. That happens even if DoGlobalSave then declines to save, so the next attempt
    // comes a full cooldown later.
    if (Autosave::Due(CurAutosaveCooldown, AutosaveRealMark, dt, AutosaveCooldown))
        DoGlobalSave();

    static FormattedNumber money(4, 2);
    FormattedActiveCurrency = money.Of(Player::ActiveCurrency().Amount);
}

// Considers one tutorial per frame. The chain stops at the first one not completed, so a later
// tutorial waits even when its own round has been reached. A branch whose conditions are not met
// does nothing but still holds back those behind it. The Start methods are called again each frame
// until their completed flag is set, so they must tolerate repeated calls. The hero and plot
// tutorials are passed over when the settings switch their feature off.
void Game::UpdateTutorials() {
    auto& global = Player::GlobalData;
    const auto& settings = GameSettings::Instance();
    const int round = Player::WorldData->RoundNumber;
    auto lead = [] {
        return Supplier<LeadTutorial>("Game.UpdateTutorials -> LeadTutorial.UnlockButton", "tutorial/LeadTutorial");
    };

    if (!global.HeroTutorialCompleted && settings.HeroEnabled) {
        if (round >= HeroTutorialWave)
            if (auto* tutorial = Supplier<LeadTutorial>("Game.UpdateTutorials -> LeadTutorial.StartHeroTutorial",
                                                        "tutorial/LeadTutorial"))
                tutorial->StartHeroTutorial();
    } else if (!global.ShopTutorialCompleted) {
        // The first merger in the configuration with a positive ShopUnlockMerger sets the
        // threshold; if there is none it stays 0.
        int unlockAt = 0;
        for (const auto& merger : Config::Mergers)
            if (merger.ShopUnlockMerger > 0) {
                unlockAt = merger.ShopUnlockMerger;
                break;
            }
        GameBoard* board =
            Supplier<GameBoard>("Game.UpdateTutorials -> GameBoard.CurrentHighestMerger", "board/GameBoard");
        // Without a board -1 lies below even a threshold of 0, so the shop tutorial cannot start.
        int highest = board ? int(board->CurrentHighestMerger) : -1;
        int empty = 0;
        if (board)
            for (GroundTile* tile : board->GroundTiles)
                empty += !tile->HasOccupant();
        // Stays 0 when fewer than two mergers are configured; any positive balance is then enough.
        double secondCost = 0;
        if (Config::Mergers.size() > 1) {
            CallTrace::Reached("Game.UpdateTutorials -> ShopPrices.GetCurrentShopCost", "combat/ShopPrices");
            secondCost = ShopPrices::GetCurrentShopCost(Config::Mergers[1]);
        }
        // The balance must exceed the price of the second merger, not just equal it: at a price of
        // 100, a balance of 100 waits and 101 passes. The highest merger, the round and at least
        // three free tiles must fit in the same frame.
        if (highest >= unlockAt && double(Player::ActiveCurrency().Amount) > secondCost && round >= ShopTutorialWave &&
            empty >= 3)
            if (auto* tutorial = Supplier<LeadTutorial>("Game.UpdateTutorials -> LeadTutorial.StartShopTutorial",
                                                        "tutorial/LeadTutorial"))
                tutorial->StartShopTutorial();
    } else if (!global.DailyRewardsTutorialCompleted) {
        if (round >= DailyRewardsTutorialWave)
            if (auto* tutorial = Supplier<LeadTutorial>(
                    "Game.UpdateTutorials -> LeadTutorial.StartDailyRewardsTutorial", "tutorial/LeadTutorial"))
                tutorial->StartDailyRewardsTutorial();
    } else if (settings.PurchasePlots && !global.PlotPurchaseTutorialCompleted) {
        // The board's own tile rows: the world's, or the default ones when the world has none.
        GameBoard* board = GameBoard::TryInstance();
        // The number of tiles on the board is also the index of the next plot: with 12 tiles,
        // GroundTileConfig[12] is the thirteenth row, the next one for sale. The size test has to
        // precede that lookup, as there is no such row once all are in use. Here a balance equal
        // to the cost is enough.
        const size_t tiles = board ? board->GroundTiles.size() : 0;
        if (board && tiles < board->GroundTileConfig.size() &&
            double(Player::ActiveCurrency().Amount) >= board->GroundTileConfig[tiles].Cost)
            if (auto* tutorial = Supplier<LeadTutorial>(
                    "Game.UpdateTutorials -> LeadTutorial.StartPlotPurchaseTutorial", "tutorial/LeadTutorial"))
                tutorial->StartPlotPurchaseTutorial();
    } else if (!global.BoostsTutorialCompleted) {
        if (round >= BoostsTutorialWave)
            if (auto* tutorial = Supplier<LeadTutorial>("Game.UpdateTutorials -> LeadTutorial.StartBoostsTutorial",
                                                        "tutorial/LeadTutorial"))
                tutorial->StartBoostsTutorial();
    } else if (!global.PrestigeTutorialCompleted) {
        if (round >= PrestigeTutorialWave)
            if (auto* tutorial = Supplier<LeadTutorial>("Game.UpdateTutorials -> LeadTutorial.StartPrestigeTutorial",
                                                        "tutorial/LeadTutorial"))
                tutorial->StartPrestigeTutorial();
    } else if (!global.PrestigeShopTutorialCompleted) {
        // Has no round of its own, so it is due as soon as the prestige tutorial is completed.
        if (auto* tutorial = Supplier<LeadTutorial>("Game.UpdateTutorials -> LeadTutorial.StartPrestigeShopTutorial",
                                                    "tutorial/LeadTutorial"))
            tutorial->StartPrestigeShopTutorial();
    } else if (!global.WorldsTutorialCompleted) {
        if (const WorldDefinition* next = CurrentWorld->UnlocksWorldDefinition) {
            if (Player::CanAffordMoney(next->UnlockCost, CurrentWorld->Currency))
                if (auto* tutorial = Supplier<LeadTutorial>("Game.UpdateTutorials -> LeadTutorial.StartWorldsTutorial",
                                                            "tutorial/LeadTutorial"))
                    tutorial->StartWorldsTutorial();
        } else {
            // A world that unlocks no other has nothing to teach here, so the tutorial counts as
            // completed and the button is unlocked directly. The next frame goes on to the last
            // branch.
            global.WorldsTutorialCompleted = true;
            UnlockWorldButton(lead());
        }
    } else {
        // Reached only when the tutorials above are completed or switched off, and then called
        // every frame.
        if (auto* tutorial = Supplier<LeadTutorial>("Game.UpdateTutorials -> LeadTutorial.CheckEventTutorial",
                                                    "tutorial/LeadTutorial"))
            tutorial->CheckEventTutorial();
    }

    if (!global.UnlockedWorldButton && round >= WorldsTutorialWave) {
        // Stands outside the chain, so the button depends on the round alone and not on the
        // tutorials before it. The flag is set at once, which keeps the unlock and the statistic
        // from being repeated on the next frame.
        global.UnlockedWorldButton = true;
        UnlockWorldButton(lead());
        auto* lifeCycle = GameLifeCycle::TryInstance();
        if (lifeCycle && lifeCycle->IsLoggedIn()) {
            Services::Backend().UpdatePlayerStatistics(
                {{"WorldButtonUnlocked", 1}}, [] { Vx::Log("User statistics updated"); },
                [](const BackendError& error) { Vx::LogError(error.GenerateErrorReport()); });
        }
    }
}

void Game::DoGlobalSave() {
    // Applies to autosaves and to the save on pause alike: this method writes nothing before the
    // tutorial is completed.
    if (!Player::GlobalData.TutorialCompleted)
        return;
    // No save is made in the middle of a world switch, when the controllers and the world data
    // need not belong together.
    if (auto* lifeCycle = GameLifeCycle::TryInstance(); lifeCycle && lifeCycle->IsSwitching)
        return;
    if (auto* modifiers = Supplier<Modifiers>("Game.DoGlobalSave -> Modifiers.SaveModifiers", "progression/Modifiers"))
        modifiers->SaveModifiers();
    if (auto* prestige = Supplier<Prestige>("Game.DoGlobalSave -> Prestige.OnBeforeSave", "progression/Prestige");
        prestige && prestige->AvailableBonuses)
        prestige->OnBeforeSave();
    if (auto* board = Supplier<GameBoard>("Game.DoGlobalSave -> GameBoard.OnBeforeSave", "board/GameBoard"))
        board->OnBeforeSave();
    CallTrace::Reached("Game.DoGlobalSave -> Simulator.Save", "sim/Simulator");
    Simulator::Save();
    // Comes last because the calls above first bring the saved data up to date; a change made
    // after this line would have to wait for the next save.
    Player::Save();
}

void Game::OnApplicationPause(bool paused) {
    if (!initted)
        return;
    if (paused) {
        // Marks the start of the time away, which the resume branch below measures against.
        MultiTaskTime = LocalDateTime::Now();
        // Time away starts now: boosts that run out while away must not count in the simulation.
        SimulatedModifiers::Instance().TakeSnapshot();
        // Saved before the reminders are worked out, since that step may simulate a long absence
        // and a mobile system can end a paused app without notice.
        DoGlobalSave();
        ScheduleReminderNotifications();
        return;
    }
    float away = float(LocalDateTime::Now().ToUtcSeconds() - MultiTaskTime.ToUtcSeconds());
    CheckIdleEarnings("Game.OnApplicationPause", away);
}

// `order` names the calling method, so the trace tells a world start from a return to the app.
void Game::CheckIdleEarnings(const std::string& order, float secondsAway) {
    // The welcome-back flow (idle progress on) or the idle earnings window (off) for the time away.
    CallTrace::Reached(order + " -> TimeAway.CheckEarnings", "sim/TimeAway");
    TimeAway::CheckEarnings(true, secondsAway);
}

void Game::FillBoardWithLowestMerger(const char* call) {
    GameBoard* board = Supplier<GameBoard>(call, "board/GameBoard");
    // Without a board or a lowest merger to place, the world simply starts with the tiles as they
    // are.
    if (!board || !board->CurrentLowestMerger)
        return;
    for (GroundTile* tile : board->GroundTiles)
        tile->SpawnMerger(board->CurrentLowestMerger->ID);
}

void Game::UnlockWorldButton(LeadTutorial* lead) {
    GameUI* ui = GameUI::TryInstance();
    if (lead && ui)
        lead->UnlockButton(ui->WorldButtonRoot);
}

// Only builds the list and schedules nothing, so its content follows from the arguments alone.
// `away` is empty when idle progress is switched off, and then just the three fixed reminders are
// returned.
std::vector<LocalNotification> Game::ReminderNotifications(double earnings12Hours, double earnings36Hours,
                                                           const std::optional<OfflineRun>& away) {
    auto money = [](double amount) { return Vx::FormatDouble(amount, 4, 2); };
    // 43200 and 129600 seconds are 12 and 36 hours. They must match the spans
    // ScheduleReminderNotifications passes to CalculateEarnings, or a text would name the sum for
    // another moment. 604800 seconds are seven days.
    std::vector<LocalNotification> reminders = {
        {1, 43200, "\U0001F4B0 Idle Earnings \U0001F4B0",
         "You've earned $" + money(earnings12Hours) + " while you were away! Log in now to collect it!"},
        {2, 129600, "\U0001F911 Rags to Riches \U0001F4B8",
         "You've earned $" + money(earnings36Hours) + " while you were away! Collect it now!"},
        {3, 604800, "\U0001F494 You're being overwhelmed!",
         "Your enemy is getting the better of you! Come show them who's boss! \U0001F4AA"}};
    if (!away)
        return reminders;
    // A reached boss takes precedence over beaten waves, so at most one of these two is added, and
    // both can carry the number 7. With no boss and 0 waves neither is; 1 gives "1 wave" and 5
    // gives "5 waves".
    if (away->ReachedBoss) {
        reminders.push_back({7, ReminderSimulationSeconds, "\u2620\uFE0F You've reached a BOSS! \u2620\uFE0F",
                             "Come back and defeat the Boss to continue progressing"});
    } else if (away->WavesBeaten > 0) {
        reminders.push_back({7, ReminderSimulationSeconds, "You're Crushing it! \U0001F525",
                             "\U0001F914 Are you a pro player? Cause you just defeated " +
                                 std::to_string(away->WavesBeaten) + (away->WavesBeaten == 1 ? " wave" : " waves") +
                                 " while away..."});
    }
    return reminders;
}

void Game::ScheduleReminderNotifications() {
    std::optional<OfflineRun> away;
    if (GameSettings::Instance().EnableIdleProgress) {
        CallTrace::Reached("Game.OnApplicationPause -> TimeAway.SimulateAway", "sim/TimeAway");
        // Simulates the same span after which the matching reminder is due, so its text describes
        // the state at the moment it appears.
        away = TimeAway::SimulateAway(ReminderSimulationSeconds);
    }
    CallTrace::Reached("Game.OnApplicationPause -> IdleEarnings.CalculateEarnings", "sim/IdleEarnings");
    for (const LocalNotification& reminder :
         ReminderNotifications(IdleEarnings::CalculateEarnings(43200, false, false),
                               IdleEarnings::CalculateEarnings(129600, false, false), away))
        Services::Notifications().Schedule(reminder);
}

} // namespace quorrel
