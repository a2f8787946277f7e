/*
 * Boots a whole game and drives its controller, either by calling Game directly or by stepping the
 * host, then checks saves, pausing, reminders, tutorial choice, the world button and the order of
 * a frame's steps. Game, Player, GameSettings, GamePause and CallTrace are reached as process-wide
 * state, so a test runs start-up first and only then sets the fields it depends on. Effects are
 * read back from three places: counters on the save, captured log lines, and the call trace, which
 * names caller and callee for each recorded step.
 */
#include <gtest/gtest.h>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "core/game.h"
#include "core/game_life_cycle.h"
#include "core_test_support.h"
#include "outlets/call_trace.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/services/notifications.h"
#include "platform/services/services.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "sim/idle_earnings.h"
#include "ui/game_ui.h"

namespace quorrel {
namespace {

using testing::BootedGame;

// A game past start-up and past the tutorial, which DoGlobalSave requires before it saves. The
// save count and the autosave cooldown are zeroed last, so that nothing start-up did counts
// towards a test. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
// constructor; a failed start-up is reported and the test body still runs.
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
    // Frame times add up until they reach 30 s, then one save happens and 30 is taken off. For
    // example 10 + 20.5 = 30.5 gives one save and leaves 0.5; setting the cooldown to zero instead
    // would lose that half second. Exactly 30.0 already saves, 29.9 does not.
    const std::vector<Case> cases = {
        {{29.9f}, 0, 29.9f},
        {{30.0f}, 1, 0.0f},
        {{10.0f, 20.5f}, 1, 0.5f},
        {{30.0f, 30.0f}, 2, 0.0f},
    };
    StartedGame game;
    Game* controller = Game::Instance();
    for (auto& c : cases) {
        // One game serves all cases, so both counters go back to zero before each.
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
    // Calling DoGlobalSave directly leaves the cooldown out of it, so the tutorial flag alone
    // explains the zero.
    controller->DoGlobalSave();
    EXPECT_EQ(game.Save->Saves, 0);

    Player::GlobalData.TutorialCompleted = true;
    game.Host->LifeCycle()->IsSwitching = true;
    controller->DoGlobalSave();
    EXPECT_EQ(game.Save->Saves, 0);
    game.Host->LifeCycle()->IsSwitching = false;
    // With both conditions lifted the same call saves, which shows that the two zeros above came
    // from the flags and not from a save that never works.
    controller->DoGlobalSave();
    EXPECT_EQ(game.Save->Saves, 1);
}

TEST(Game, APausedFrameRunsWithZeroTime) {
    StartedGame game;
    Game* controller = Game::Instance();
    // The address of the local game is the key of this request; the same address has to be given
    // to remove it.
    GamePause::Instance()->PauseRequest(&game);
    // The time scale turns to 0 inside this frame, after its frame time was taken.
    game.Host->Step();
    // Sampled after that step, which may still have added real time. From here on 120 frames must
    // add nothing at all.
    float playTime = Player::GlobalData.TotalPlayTime;
    for (int i = 0; i < 120; ++i)
        game.Host->Step();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(Player::GlobalData.TotalPlayTime, playTime);
    float cooldown = controller->CurAutosaveCooldown;
    GamePause::Instance()->RemovePauseRequest(&game);
    // Two steps are needed: the first turns the time scale back on after its own frame time was
    // taken, so the second is the first to carry time into the cooldown.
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
    // The second request with the same key is not stacked: a single removal further down is enough
    // to unpause.
    pause->PauseRequest(&key);
    // The message ends with the type of the requester, here int because the key is a pointer to an
    // int.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tried to request pause, but there is already one for int"));
    EXPECT_TRUE(pause->Paused);
    pause->RemovePauseRequest(&key);
    EXPECT_FALSE(pause->Paused);
    pause->RemovePauseRequest(&key);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tried to remove pause request, but there was no request for int"));
    log.Clear();
    // Passing true silences the complaint about a request that is not there. The log was cleared
    // just before, so the count covers this call alone.
    pause->RemovePauseRequest(&key, true);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(Game, RemindersOfTheTimeAway) {
    struct Case {
        // No value means there was no offline run. Otherwise the number is the waves defeated and
        // the flag says whether a boss is waiting, which replaces the wave text: 4 with the flag
        // set gives the boss line, 4 without it gives "4 waves".
        std::optional<OfflineRun> away;
        std::vector<int> ids;
        // Left empty where reminder 7 is not expected; the comparison of the ids already proves
        // that it is absent.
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
        // The first argument comes back in reminder 1 as money: 43200 reads $43.20K.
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
    // Reminders 1 to 3 have to be scheduled with idle progress off as well as on.
    for (bool idleProgress : {false, true}) {
        BootedGame game(false);
        ASSERT_TRUE(game.Host->RunStartup(6000));
        // The list of scheduled reminders belongs to the concrete class, hence the cast; the
        // ASSERT ends the test before a null result could be used.
        auto* notifications = dynamic_cast<LocalNotifications*>(&Services::Notifications());
        ASSERT_NE(notifications, nullptr);
        GameSettings::Instance().EnableIdleProgress = idleProgress;
        Game::Instance()->OnApplicationPause(true);
        std::vector<int> ids;
        for (auto& s : notifications->Scheduled()) {
            ids.push_back(s.Notification.Id);
            if (s.Notification.Id == 1) {
                // rfind with position 0 tests for a prefix. The amount depends on the state of the
                // game, so just the start of the text is fixed.
                EXPECT_EQ(s.Notification.Text.rfind("You've earned $", 0), 0u) << s.Notification.Text;
            }
        }
        std::sort(ids.begin(), ids.end());
        // Drops further reminders after sorting, so {1, 2, 3, 7} becomes {1, 2, 3}. The min keeps
        // resize from growing a short list: {1, 2} would otherwise be padded with a 0.
        ids.resize(std::min<size_t>(ids.size(), 3));
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3})) << idleProgress;
    }
}

} // namespace
} // namespace quorrel

namespace quorrel {
namespace {

// The chapters the tutorial check started, from the call trace.
std::vector<std::string> StartedChapters() {
    std::vector<std::string> started;
    // Keeps the calls that start a chapter and cuts off the caller, so "Game.UpdateTutorials ->
    // LeadTutorial.StartHeroTutorial" yields "LeadTutorial.StartHeroTutorial". Calls that merely
    // check a chapter do not match the prefix.
    for (const std::string& call : CallTrace::Sequence())
        if (call.rfind("Game.UpdateTutorials -> LeadTutorial.Start", 0) == 0)
            started.push_back(call.substr(call.find("LeadTutorial.")));
    return started;
}

TEST(Game, TutorialCheckConsidersOneChapterAtATime) {
    struct Case {
        bool heroEnabled;
        int round;
        bool heroDone;
        std::vector<std::string> started;
    };
    // At round 2 the hero chapter starts if the hero is on, and nothing starts if it is off, so
    // the shop chapter needs a later round. At round 3 it starts once the hero chapter is done or
    // does not apply.
    const std::vector<Case> cases = {
        {true, 1, false, {}},
        {true, 2, false, {"LeadTutorial.StartHeroTutorial"}},
        // With the hero off the shop chapter is the one considered, and its conditions hold here.
        {false, 3, false, {"LeadTutorial.StartShopTutorial"}},
        {false, 2, false, {}},
        {true, 3, true, {"LeadTutorial.StartShopTutorial"}},
    };
    for (auto& c : cases) {
        StartedGame game;
        GameBoard* board = GameBoard::Instance();
        // A high merger, free ground tiles from index 3 on and plenty of currency meet the other
        // conditions in advance, leaving the hero setting, the finished hero chapter and the round
        // to decide.
        board->CurrentHighestMerger = 99;
        for (size_t i = 3; i < board->GroundTiles.size(); ++i)
            board->GroundTiles[i]->ClearOccupant();
        Player::ActiveCurrency().Amount = 1e12;
        GameSettings::Instance().HeroEnabled = c.heroEnabled;
        Player::GlobalData.HeroTutorialCompleted = c.heroDone;
        Player::GlobalData.ShopTutorialCompleted = false;
        Player::WorldData->RoundNumber = c.round;
        // Recording starts after the preparation, so the sequence holds what UpdateTutorials
        // itself sets off.
        CallTrace::StartSequence(1000);
        Game::Instance()->UpdateTutorials();
        EXPECT_EQ(StartedChapters(), c.started) << "hero " << c.heroEnabled << " round " << c.round;
    }
}

TEST(Game, RoundThirtyUnlocksTheWorldButtonOnceAndTellsTheBackendOnce) {
    BootedGame game(false);
    ASSERT_TRUE(game.Host->RunStartup(6000));
    LogCapture log;
    Player::GlobalData.UnlockedWorldButton = false;
    Player::WorldData->RoundNumber = 30;
    // Hidden first, so that finding it active later proves the frames switched it on.
    GameUI::Instance()->WorldButtonRoot->SetActive(false);
    // Ten frames with the condition still true: an unlock repeated each frame would show up as
    // more than one log line.
    for (int i = 0; i < 10; ++i)
        game.Host->Step();
    EXPECT_TRUE(Player::GlobalData.UnlockedWorldButton);
    EXPECT_TRUE(GameUI::Instance()->WorldButtonRoot->ActiveSelf());
    auto entries = log.Entries();
    EXPECT_EQ(
        std::count_if(entries.begin(), entries.end(), [](auto& e) { return e.Text == "User statistics updated"; }), 1);
}

} // namespace
} // namespace quorrel

namespace quorrel {
namespace {

TEST(Game, FrameRunsItsStepsInTheFixedOrder) {
    StartedGame game;
    // With these chapters done and the first tutorial finished in StartedGame, the tutorial check
    // starts none of them and goes on to the event chapter, the last entry expected below.
    Player::GlobalData.HeroTutorialCompleted = Player::GlobalData.ShopTutorialCompleted =
        Player::GlobalData.DailyRewardsTutorialCompleted = Player::GlobalData.BoostsTutorialCompleted =
            Player::GlobalData.PrestigeTutorialCompleted = Player::GlobalData.PrestigeShopTutorialCompleted =
                Player::GlobalData.WorldsTutorialCompleted = true;
    GameSettings::Instance().HeroEnabled = true;
    CallTrace::StartSequence(1000);
    // 0.016 s on a cooldown of 0 stays far below 30 s, so no autosave call appears in the
    // sequence.
    Game::Instance()->GameFrame(0.016f);
    const std::vector<std::string> expected = {
        "Game.GameFrame -> GamePause.UpdatePause",
        "Game.GameFrame -> GameBoard.UpdateGameboard",
        "Game.GameFrame -> HeroDude.UpdateHeroDude",
        "Game.GameFrame -> GameBoard.VisualUpdateMergers",
        "Game.GameFrame -> GameUI.UpdateUI",
        "Game.GameFrame -> Enemies.UpdateEnemies",
        "Game.GameFrame -> AdBonusDisplays.UpdateDisplays",
        "Game.GameFrame -> Autoplayer.Play",
        "Game.GameFrame -> RoundTracking.Play",
        "Game.GameFrame -> WindowManager.UpdateWindowManager",
        "Game.GameFrame -> RewardWindows.Update",
        "Game.GameFrame -> Modifiers.UpdateModifiers",
        "Game.GameFrame -> Events.UpdateEvents",
        "Game.UpdateTutorials -> LeadTutorial.CheckEventTutorial",
    };
    std::vector<std::string> order;
    // Keeps calls made by Game itself; whatever its callees call in turn is left out. The whole
    // lists are compared, so an added, dropped or swapped step fails.
    for (const std::string& call : CallTrace::Sequence())
        if (call.rfind("Game.", 0) == 0)
            order.push_back(call);
    EXPECT_EQ(order, expected);
}

} // namespace
} // namespace quorrel
