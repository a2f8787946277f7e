#include <gtest/gtest.h>

#include "core/game.h"
#include "core/game_hooks.h"
#include "core/game_life_cycle.h"
#include "core_test_support.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/services/notifications.h"
#include "platform/services/services.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "sim/idle_earnings.h"

namespace quorrel {
namespace {

using testing::BootedGame;

struct StartedGame : BootedGame {
    StartedGame() {
        EXPECT_TRUE(Host->RunStartup(6000));
        Player::GlobalData.TutorialCompleted = true;
        Save->Saves = 0;
        Game::Instance()->CurAutosaveCooldown = 0;
    }
};

TEST(Game, AutosaveEveryThirtySecondsOfPlayKeepingTheRemainder) {
    struct Case {
        std::vector<float> frames;
        int saves;
        float left;
    };
    const std::vector<Case> cases = {
        {{29.9f}, 0, 29.9f},
        {{30.0f}, 1, 0.0f},
        {{10.0f, 20.5f}, 1, 0.5f},
        {{30.0f, 30.0f}, 2, 0.0f},
    };
    StartedGame game;
    Game* controller = Game::Instance();
    for (auto& c : cases) {
        game.Save->Saves = 0;
        controller->CurAutosaveCooldown = 0;
        for (float dt : c.frames)
            controller->GameFrame(dt);
        EXPECT_EQ(game.Save->Saves, c.saves);
        EXPECT_NEAR(controller->CurAutosaveCooldown, c.left, 1e-4);
    }
}

TEST(Game, NothingIsSavedBeforeTheTutorialOrDuringASwitch) {
    StartedGame game;
    Game* controller = Game::Instance();
    Player::GlobalData.TutorialCompleted = false;
    controller->DoGlobalSave();
    EXPECT_EQ(game.Save->Saves, 0);

    Player::GlobalData.TutorialCompleted = true;
    game.Host->LifeCycle()->IsSwitching = true;
    controller->DoGlobalSave();
    EXPECT_EQ(game.Save->Saves, 0);
    game.Host->LifeCycle()->IsSwitching = false;
    controller->DoGlobalSave();
    EXPECT_EQ(game.Save->Saves, 1);
}

TEST(Game, APausedFrameRunsWithZeroTime) {
    StartedGame game;
    Game* controller = Game::Instance();
    GamePause::Instance()->PauseRequest(&game);
    // The time scale turns to 0 inside this frame, after its frame time was taken.
    game.Host->Step();
    float playTime = Player::GlobalData.TotalPlayTime;
    for (int i = 0; i < 120; ++i)
        game.Host->Step();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(Player::GlobalData.TotalPlayTime, playTime);
    float cooldown = controller->CurAutosaveCooldown;
    GamePause::Instance()->RemovePauseRequest(&game);
    game.Host->Step();
    game.Host->Step();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_GT(controller->CurAutosaveCooldown, cooldown);
}

TEST(GamePause, DuplicateRequestsAndMissingRemovalsOnlyLog) {
    StartedGame game;
    LogCapture log;
    GamePause* pause = GamePause::Instance();
    int key = 0;
    pause->PauseRequest(&key);
    pause->PauseRequest(&key);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tried to request pause, but there is already one for int"));
    EXPECT_TRUE(pause->Paused);
    pause->RemovePauseRequest(&key);
    EXPECT_FALSE(pause->Paused);
    pause->RemovePauseRequest(&key);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tried to remove pause request, but there was no request for int"));
    log.Clear();
    pause->RemovePauseRequest(&key, true);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(Game, RemindersOfTheTimeAway) {
    struct Case {
        std::optional<OfflineRun> away;
        std::vector<int> ids;
        std::string textOf7;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {1, 2, 3}, ""},
        {OfflineRun{0, false}, {1, 2, 3}, ""},
        {OfflineRun{1, false}, {1, 2, 3, 7}, "defeated 1 wave while away"},
        {OfflineRun{4, false}, {1, 2, 3, 7}, "defeated 4 waves while away"},
        {OfflineRun{4, true}, {1, 2, 3, 7}, "Come back and defeat the Boss"},
    };
    for (auto& c : cases) {
        std::vector<int> ids;
        std::string text7;
        for (auto& reminder : Game::ReminderNotifications(43200, 129600, c.away)) {
            ids.push_back(reminder.Id);
            if (reminder.Id == 7) {
                EXPECT_EQ(reminder.DelaySeconds, 10800);
                text7 = reminder.Text;
            } else if (reminder.Id == 1) {
                EXPECT_EQ(reminder.Text, "You've earned $43.20K while you were away! Log in now to collect it!");
            }
        }
        EXPECT_EQ(ids, c.ids);
        if (!c.textOf7.empty()) {
            EXPECT_NE(text7.find(c.textOf7), std::string::npos) << text7;
        }
    }
}

TEST(Game, GoingToTheBackgroundSchedulesTheReminders) {
    for (bool idleProgress : {false, true}) {
        BootedGame game(false);
        ASSERT_TRUE(game.Host->RunStartup(6000));
        auto* notifications = dynamic_cast<LocalNotifications*>(&Services::Notifications());
        ASSERT_NE(notifications, nullptr);
        GameSettings::Instance().EnableIdleProgress = idleProgress;
        Game::Instance()->OnApplicationPause(true);
        std::vector<int> ids;
        for (auto& s : notifications->Scheduled()) {
            ids.push_back(s.Notification.Id);
            if (s.Notification.Id == 1) {
                EXPECT_EQ(s.Notification.Text.rfind("You've earned $", 0), 0u) << s.Notification.Text;
            }
        }
        std::sort(ids.begin(), ids.end());
        ids.resize(std::min<size_t>(ids.size(), 3));
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3})) << idleProgress;
    }
}

} // namespace
} // namespace quorrel

namespace quorrel {
namespace {

TEST(Game, TutorialCheckConsidersOneChapterAtATime) {
    using Chapter = GameHooks::Chapter;
    struct Case {
        bool heroEnabled;
        int round;
        bool heroDone;
        std::vector<Chapter> started;
    };
    const std::vector<Case> cases = {
        {true, 1, false, {}},
        {true, 2, false, {Chapter::Hero}},
        // With the hero off the shop chapter is the one considered, and its conditions hold here.
        {false, 3, false, {Chapter::Shop}},
        {false, 2, false, {}},
        {true, 3, true, {Chapter::Shop}},
    };
    for (auto& c : cases) {
        StartedGame game;
        auto& hooks = GameHooks::Get();
        std::vector<Chapter> started;
        hooks.StartTutorial = [&](Chapter chapter) { started.push_back(chapter); };
        hooks.CurrentHighestMerger = [] { return 99; };
        hooks.EmptyTileCount = [] { return 5; };
        hooks.ShopCost = [](int) { return 10.0; };
        Player::ActiveCurrency().Amount = 1000.0;
        GameSettings::Instance().HeroEnabled = c.heroEnabled;
        Player::GlobalData.HeroTutorialCompleted = c.heroDone;
        Player::GlobalData.ShopTutorialCompleted = false;
        Player::WorldData->RoundNumber = c.round;
        Game::Instance()->UpdateTutorials();
        EXPECT_EQ(started, c.started) << "hero " << c.heroEnabled << " round " << c.round;
    }
}

TEST(Game, RoundThirtyUnlocksTheWorldButtonOnceAndTellsTheBackendOnce) {
    BootedGame game(false);
    ASSERT_TRUE(game.Host->RunStartup(6000));
    LogCapture log;
    int unlocked = 0;
    GameHooks::Get().UnlockWorldButton = [&] { ++unlocked; };
    Player::GlobalData.UnlockedWorldButton = false;
    Player::WorldData->RoundNumber = 30;
    for (int i = 0; i < 10; ++i)
        game.Host->Step();
    EXPECT_TRUE(Player::GlobalData.UnlockedWorldButton);
    EXPECT_GE(unlocked, 1);
    auto entries = log.Entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](auto& e) { return e.Text == "User statistics updated"; }),
              1);
}

} // namespace
} // namespace quorrel

namespace quorrel {
namespace {

TEST(Game, FrameRunsItsStepsInTheFixedOrder) {
    StartedGame game;
    auto& hooks = GameHooks::Get();
    std::vector<std::string> order;
    auto frame = [&](const char* name) { return [&order, name](float) { order.push_back(name); }; };
    auto call = [&](const char* name) { return [&order, name] { order.push_back(name); }; };
    hooks.IsMergerSelected = [&] {
        order.push_back("pause");
        return false;
    };
    hooks.UpdateBoard = frame("board");
    hooks.UpdateHero = frame("hero");
    hooks.VisualUpdateMergers = frame("tiles");
    hooks.UpdateUi = call("hud");
    // The ad bonus displays are called directly: a timed bonus that has run out by the waves' step is gone by
    // the autoplayer's.
    Modifiers* modifiers = Modifiers::Instance();
    hooks.UpdateEnemies = [&](float) {
        order.push_back("waves");
        modifiers->Apply(Stat::DAMAGE, "ad_spent", 10, 2, false);
        modifiers->AllMultiplers[Stat::DAMAGE]["ad_spent"].CurrentTime = 10;
    };
    hooks.Autoplay = [&](float) {
        if (!modifiers->AllMultiplers[Stat::DAMAGE].contains("ad_spent"))
            order.push_back("ad bonuses");
        order.push_back("autoplayer");
    };
    hooks.TrackRounds = frame("round tracking");
    hooks.UpdateWindows = frame("windows");
    hooks.UpdateEvents = call("events");
    hooks.CheckEventTutorial = call("tutorials");
    Player::GlobalData.HeroTutorialCompleted = Player::GlobalData.ShopTutorialCompleted =
        Player::GlobalData.DailyRewardsTutorialCompleted = Player::GlobalData.BoostsTutorialCompleted =
            Player::GlobalData.PrestigeTutorialCompleted = Player::GlobalData.PrestigeShopTutorialCompleted =
                Player::GlobalData.WorldsTutorialCompleted = true;
    GameSettings::Instance().HeroEnabled = true;
    Game::Instance()->GameFrame(0.016f);
    const std::vector<std::string> expected = {"pause", "board", "hero", "tiles", "hud", "waves", "ad bonuses",
                                               "autoplayer", "round tracking", "windows", "events", "tutorials"};
    EXPECT_EQ(order, expected);
}

} // namespace
} // namespace quorrel
