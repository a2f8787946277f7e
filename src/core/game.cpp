#include "core/game.h"

#include <algorithm>
#include <cmath>

#include "ads/ads_setup.h"
#include "analytics/vx_analytics.h"
#include "config/app_version.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "core/game_animations.h"
#include "core/game_hooks.h"
#include "core/game_life_cycle.h"
#include "foundation/vx.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/services/services.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"
#include "sim/idle_earnings.h"
#include "sim/simulator.h"
#include "ui/reward_windows.h"

namespace quorrel {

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
            global.IsCheater = true;
            VxAnalytics::LogEvent("cheater-detected");
        }
    }

    CurrentWorld = &Config::GetWorld(world);

    bool firstVisit = std::find(global.WorldsVisitted.begin(), global.WorldsVisitted.end(), world) ==
                      global.WorldsVisitted.end();
    if (firstVisit)
        global.WorldsVisitted.push_back(world);

    if (!global.FirstLogin.empty() && !LocalDateTime::TryParseInvariant(global.FirstLogin, FirstLogin))
        FirstLogin = LocalDateTime::MinValue();

    if (!CurrentWorld->IsEventWorld)
        global.LastPlayedWorld = world;

    const std::string& worldLast = Player::WorldData->LastPlayedTime;
    TimeSinceLastPlay = 0;
    if (!worldLast.empty()) {
        TimeSinceLastPlay = SecondsSince(worldLast, "WorldData.LastPlayedTime");
        Vx::LogWarning("% - %", worldLast, TimeSinceLastPlay);
    }

    auto& hooks = GameHooks::Get();
    if (hooks.SetCoinIcon)
        hooks.SetCoinIcon(CurrentWorld->Currency);

    // The per-world controllers, in their fixed order.
    hooks.Run(hooks.InitializeUi);
    if (auto* animations = GameAnimations::TryInstance())
        animations->Initialize();
    hooks.Run(hooks.InitializeEffects);
    hooks.Run(hooks.InitializeRemoteLogging);
    if (auto* modifiers = Modifiers::TryInstance())
        modifiers->Initialize();
    hooks.Run(hooks.InitializeAudio);
    hooks.Run(hooks.InitializeMap);
    hooks.Run(hooks.InitializePrestige);
    hooks.Run(hooks.InitializeRoundTracking);
    AdsSetup::InitializeAds();
    AdsSetup::InitializeRandomAdBonuses();
    hooks.Run(hooks.InitializeSupercharging);
    if (GameSettings::Instance().HeroEnabled)
        hooks.Run(hooks.InitializeHero);

    if (firstVisit && world != "world1" && hooks.FillBoardWithLowestMerger)
        hooks.FillBoardWithLowestMerger();

    hooks.Run(hooks.InitializeWindows);
    hooks.Run(hooks.TryStartOpeningTutorial);
    if (auto* rewards = RewardHandlers::TryInstance(); rewards && global.TutorialCompleted)
        rewards->RegisterDefaultHandlers();
    if (GameSettings::Instance().EventsEnabled)
        hooks.Run(hooks.InitializeEvents);

    TimeAway::CheckEarnings(true, TimeSinceLastPlay);

    if (global.TutorialCompleted) {
        hooks.Run(hooks.ForceOpenChangeLog);
    } else {
        global.LastViewedChangeLog = AppVersion();
        auto* lifeCycle = GameLifeCycle::TryInstance();
        if (lifeCycle && lifeCycle->IsLoggedIn()) {
            Services::Backend().GetTitleNews(
                1,
                [](const std::vector<TitleNewsItem>& items) {
                    if (!items.empty())
                        Player::GlobalData.LastViewedChangeLogTimestamp = items.front().Timestamp;
                },
                [](const BackendError&) {});
        }
    }
    initted = true;
}

void Game::Update(float) {
    if (initted)
        GameFrame(Time::DeltaTime());
}

void Game::GameFrame(float dt) {
    auto& hooks = GameHooks::Get();
    Player::GlobalData.TotalPlayTime += dt;
    if (auto* pause = GamePause::TryInstance())
        pause->UpdatePause(hooks.IsMergerSelected && hooks.IsMergerSelected());
    hooks.RunFrame(hooks.UpdateBoard, dt);
    if (GameSettings::Instance().HeroEnabled)
        hooks.RunFrame(hooks.UpdateHero, dt);
    hooks.RunFrame(hooks.VisualUpdateMergers, dt);
    hooks.Run(hooks.UpdateUi);
    hooks.RunFrame(hooks.UpdateEnemies, dt);
    AdsSetup::UpdateAdBonusDisplays();
    hooks.RunFrame(hooks.Autoplay, dt);
    hooks.RunFrame(hooks.TrackRounds, dt);
    hooks.RunFrame(hooks.UpdateWindows, dt);
    UpdateRewardWindows();
    if (auto* modifiers = Modifiers::TryInstance())
        modifiers->UpdateModifiers(dt);
    hooks.Run(hooks.UpdateEvents);
    UpdateTutorials();

    CurAutosaveCooldown += dt;
    if (CurAutosaveCooldown >= AutosaveCooldown) {
        CurAutosaveCooldown -= AutosaveCooldown;
        DoGlobalSave();
    }

    FormattedActiveCurrency = Vx::FormatDouble(Player::ActiveCurrency().Amount, 4, 2, "", false);
}

void Game::UpdateTutorials() {
    using Chapter = GameHooks::Chapter;
    auto& hooks = GameHooks::Get();
    auto& global = Player::GlobalData;
    const auto& settings = GameSettings::Instance();
    const int round = Player::WorldData->RoundNumber;
    auto start = [&hooks](Chapter chapter) {
        if (hooks.StartTutorial)
            hooks.StartTutorial(chapter);
    };
    auto ask = [](const std::function<int()>& query) { return query ? query() : 0; };

    if (!global.HeroTutorialCompleted && settings.HeroEnabled) {
        if (round >= HeroTutorialWave)
            start(Chapter::Hero);
    } else if (!global.ShopTutorialCompleted) {
        int unlockAt = 0;
        for (const auto& merger : Config::Mergers)
            if (merger.ShopUnlockMerger > 0) {
                unlockAt = merger.ShopUnlockMerger;
                break;
            }
        double secondCost = hooks.ShopCost && Config::Mergers.size() > 1 ? hooks.ShopCost(1) : 0.0;
        if (ask(hooks.CurrentHighestMerger) >= unlockAt && double(Player::ActiveCurrency().Amount) > secondCost &&
            round >= ShopTutorialWave && ask(hooks.EmptyTileCount) >= 3)
            start(Chapter::Shop);
    } else if (!global.DailyRewardsTutorialCompleted) {
        if (round >= DailyRewardsTutorialWave)
            start(Chapter::DailyRewards);
    } else if (settings.PurchasePlots && !global.PlotPurchaseTutorialCompleted) {
        int tiles = ask(hooks.GroundTileCount);
        auto rows = Config::GroundTiles.find(CurrentWorld->Id);
        if (rows != Config::GroundTiles.end() && tiles < int(rows->second.size()) &&
            double(Player::ActiveCurrency().Amount) >= rows->second[size_t(tiles)].Cost)
            start(Chapter::PlotPurchase);
    } else if (!global.BoostsTutorialCompleted) {
        if (round >= BoostsTutorialWave)
            start(Chapter::Boosts);
    } else if (!global.PrestigeTutorialCompleted) {
        if (round >= PrestigeTutorialWave)
            start(Chapter::Prestige);
    } else if (!global.PrestigeShopTutorialCompleted) {
        start(Chapter::PrestigeShop);
    } else if (!global.WorldsTutorialCompleted) {
        if (const WorldDefinition* next = CurrentWorld->UnlocksWorldDefinition) {
            if (Player::CanAffordMoney(next->UnlockCost, CurrentWorld->Currency))
                start(Chapter::Worlds);
        } else {
            global.WorldsTutorialCompleted = true;
            GameHooks::Run(hooks.UnlockWorldButton);
        }
    } else {
        GameHooks::Run(hooks.CheckEventTutorial);
    }

    if (!global.UnlockedWorldButton && round >= WorldsTutorialWave) {
        global.UnlockedWorldButton = true;
        GameHooks::Run(hooks.UnlockWorldButton);
        auto* lifeCycle = GameLifeCycle::TryInstance();
        if (lifeCycle && lifeCycle->IsLoggedIn()) {
            Services::Backend().UpdatePlayerStatistics(
                {{"WorldButtonUnlocked", 1}}, [] { Vx::Log("User statistics updated"); },
                [](const BackendError& error) { Vx::LogError(error.GenerateErrorReport()); });
        }
    }
}

void Game::DoGlobalSave() {
    if (!Player::GlobalData.TutorialCompleted)
        return;
    if (auto* lifeCycle = GameLifeCycle::TryInstance(); lifeCycle && lifeCycle->IsSwitching)
        return;
    if (auto* modifiers = Modifiers::TryInstance())
        modifiers->SaveModifiers();
    auto& hooks = GameHooks::Get();
    hooks.Run(hooks.PrestigeBeforeSave);
    hooks.Run(hooks.BoardBeforeSave);
    Simulator::Save();
    Player::Save();
}

void Game::OnApplicationPause(bool paused) {
    if (!initted)
        return;
    if (paused) {
        MultiTaskTime = LocalDateTime::Now();
        // Time away starts now: boosts that run out while away must not count in the simulation.
        SimulatedModifiers::Instance().TakeSnapshot();
        DoGlobalSave();
        ScheduleReminderNotifications();
        return;
    }
    float away = float(LocalDateTime::Now().ToUtcSeconds() - MultiTaskTime.ToUtcSeconds());
    TimeAway::CheckEarnings(true, away);
}

std::vector<LocalNotification> Game::ReminderNotifications(double earnings12Hours, double earnings36Hours,
                                                           const std::optional<OfflineRun>& away) {
    auto money = [](double amount) { return Vx::FormatDouble(amount, 4, 2); };
    std::vector<LocalNotification> reminders = {
        {1, 43200, "\U0001F4B0 Idle Earnings \U0001F4B0",
         "You've earned $" + money(earnings12Hours) + " while you were away! Log in now to collect it!"},
        {2, 129600, "\U0001F911 Rags to Riches \U0001F4B8",
         "You've earned $" + money(earnings36Hours) + " while you were away! Collect it now!"},
        {3, 604800, "\U0001F494 You're being overwhelmed!",
         "Your enemy is getting the better of you! Come show them who's boss! \U0001F4AA"}};
    if (!away)
        return reminders;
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
    if (GameSettings::Instance().EnableIdleProgress)
        away = TimeAway::SimulateAway(ReminderSimulationSeconds);
    for (const LocalNotification& reminder :
         ReminderNotifications(IdleEarnings::CalculateEarnings(43200, false, false),
                               IdleEarnings::CalculateEarnings(129600, false, false), away))
        Services::Notifications().Schedule(reminder);
}

} // namespace quorrel
