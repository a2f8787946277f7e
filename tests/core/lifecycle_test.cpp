/*
 * Runs the real start-up and world switches on a host and watches them from outside through the
 * life cycle's events, its loading group, the scene list and the log. A switch returns a handle
 * that is done once the new world is in place, and the tests step the host until then. Booting
 * without an argument takes the path of a failed login that goes on offline; the tests that need
 * the backend to answer boot with false instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game.h"
#include "core/game_life_cycle.h"
#include "core_test_support.h"
#include "platform/scene.h"
#include "platform/services/services.h"
#include "progression/player.h"

namespace quorrel {
namespace {

using testing::BootedGame;

// Records every loading line in the order it was shown.
std::vector<std::string> RunStartupRecordingLines(BootedGame& game) {
    std::vector<std::string> lines;
    // Subscribed before start-up runs, or the first lines would be missed. The result of
    // RunStartup is not returned, so callers look at FatalError to learn whether it succeeded.
    game.Host->LifeCycle()->OnLoadingText.Subscribe([&](const std::string& line) { lines.push_back(line); });
    game.Host->RunStartup(6000);
    return lines;
}

TEST(LifeCycle, StartUpNarratesItsStepsInOrderAndEntersWorld1) {
    BootedGame game;
    auto lines = RunStartupRecordingLines(game);
    auto* lifeCycle = game.Host->LifeCycle();
    // Checked first, so that a failed start-up reports its own reason instead of a puzzling
    // difference between two lists.
    ASSERT_TRUE(lifeCycle->FatalError.empty()) << lifeCycle->FatalError;
    // A failed login is an ordinary step here, not an error that ends start-up. The player data
    // line is shown twice, and the exact comparison requires both.
    const std::vector<std::string> expected = {"Loading...",
                                               "Connecting to social backend...",
                                               "Getting Saved Login Method...",
                                               "Failed to login, Starting Offline...",
                                               "Loading Game Settings...",
                                               "Initializing Configurations...",
                                               "Loading player data...",
                                               "Loading player data...",
                                               "Loading scene...",
                                               "Initializing libraries...",
                                               "Done!"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lifeCycle->VersionText, std::string("Version: ") + QUORREL_VERSION);
    ASSERT_NE(Game::TryInstance(), nullptr);
    EXPECT_EQ(Game::Instance()->CurrentWorld->Id, "world1");
    EXPECT_TRUE(Game::Instance()->initted);
    EXPECT_FALSE(lifeCycle->IsSwitching);
}

TEST(LifeCycle, StartUpShowsNoFadeButLaterSwitchesFadeIn) {
    BootedGame game;
    ASSERT_TRUE(game.Host->RunStartup(6000));
    auto* lifeCycle = game.Host->LifeCycle();
    // The fade-out that ends the start-up switch runs 0.35 s.
    game.Host->RunUntil([&] { return lifeCycle->LoadingGroup.Alpha == 0.0f; }, 60);
    // The group must be fully faded out here, because the frames counted below measure a fade-in
    // that starts from 0.
    EXPECT_EQ(lifeCycle->LoadingGroup.Alpha, 0.0f);

    // Stays at -1 until the event fires, then holds the value the frame counter had at that
    // moment.
    int switchedFrame = -1;
    int frame = 0;
    lifeCycle->OnWorldSwitched.Subscribe([&] { switchedFrame = frame; });
    auto handle = lifeCycle->SwitchToWorld("world1", false);
    EXPECT_FALSE(handle.IsDone());
    // Input is blocked by the call itself, before any frame has run.
    EXPECT_TRUE(lifeCycle->LoadingGroup.BlocksRaycasts);
    // A second request while one runs is dropped.
    EXPECT_TRUE(lifeCycle->SwitchToWorld("world1", false).IsDone());

    // Taken while the old game is still alive; that it is empty at the end proves the switch
    // destroyed that game instead of using it again.
    WeakRef<Game> oldGame(Game::Instance());
    // Fading in takes 0.35 s before the old scene goes: about 21 frames at 60 per second.
    int framesUntilUnload = 0;
    // The bound of 100 makes a scene that never unloads fail the checks below instead of looping
    // forever.
    while (SceneManager::IsLoaded("Main") && framesUntilUnload < 100) {
        game.Host->Step();
        ++framesUntilUnload;
    }
    // 0.35 s at 60 frames per second is 21 frames; the range allows for rounding and for the
    // frames in which the steps are chained.
    EXPECT_GE(framesUntilUnload, 20);
    EXPECT_LE(framesUntilUnload, 24);

    for (; frame < 300 && switchedFrame < 0; ++frame) {
        game.Host->Step();
        // Looked at inside the loop because the state in the very frame of the event is what
        // counts: controls are free again while the screen is still almost fully covered.
        if (switchedFrame >= 0) {
            // Released in the same frame as the event.
            EXPECT_FALSE(lifeCycle->LoadingGroup.BlocksRaycasts);
            EXPECT_FALSE(lifeCycle->LoadingGroup.Interactable);
            EXPECT_GT(lifeCycle->LoadingGroup.Alpha, 0.9f);
        }
    }
    // Also proves that the checks inside the loop were reached.
    ASSERT_GE(switchedFrame, 0);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_FALSE(oldGame);
    EXPECT_NE(Game::TryInstance(), nullptr);
}

TEST(LifeCycle, UnknownOrMissingLastWorldStartsWorld1) {
    BootedGame game;
    LogCapture log;
    ASSERT_TRUE(game.Host->RunStartup(6000));
    auto* lifeCycle = game.Host->LifeCycle();
    // An unknown id does not fail the switch. It is logged as an error, the handle still
    // completes, and world1 is loaded in its place.
    auto handle = lifeCycle->SwitchToWorld("no-such-world", false);
    game.Host->RunUntil([&] { return handle.IsDone(); }, 600);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldn't find world no-such-world"));
    EXPECT_EQ(Game::Instance()->CurrentWorld->Id, "world1");
}

TEST(LifeCycle, GameInitializeRunsOncePerSwitch) {
    BootedGame game;
    LogCapture log;
    ASSERT_TRUE(game.Host->RunStartup(6000));
    // Counts afresh in the whole log on each call, so the numbers below are totals since before
    // start-up.
    auto count = [&] {
        auto entries = log.Entries();
        return std::count_if(entries.begin(), entries.end(), [](auto& e) { return e.Text == "GAME INITIALIZE()"; });
    };
    EXPECT_EQ(count(), 1);
    auto handle = game.Host->LifeCycle()->SwitchToWorld("world1", false);
    game.Host->RunUntil([&] { return handle.IsDone(); }, 600);
    // The condition is never true, so this simply runs on for a while and gives a late second
    // initialization the chance to show itself.
    game.Host->RunUntil([] { return false; }, 30);
    // One from start-up and one from the switch.
    EXPECT_EQ(count(), 2);
}

TEST(LifeCycle, EveryBackendRequestWritesItsTimingLineToTheLog) {
    BootedGame game(false);
    // The capture has to exist before start-up, since that is when these requests are made.
    LogCapture log;
    ASSERT_TRUE(game.Host->RunStartup(6000));
    auto entries = log.Entries();
    auto timing = std::find_if(entries.begin(), entries.end(), [](const LogEntry& e) {
        return e.Text.starts_with("=== PlayFab Timing Event: {\nEndPoint: /Client/");
    });
    // Must hold before the iterator is used below.
    ASSERT_NE(timing, entries.end());
    EXPECT_EQ(timing->Level, LogLevel::Info);
    EXPECT_NE(timing->Text.find("\nWorkerMs: "), std::string::npos) << timing->Text;
    // The timing event is a single log entry that spans several lines, with the closing brace on
    // the last one.
    EXPECT_TRUE(timing->Text.ends_with("\n}")) << timing->Text;
}

TEST(LifeCycle, PushRegistrationLogsTheBackendsAnswer) {
    struct Case {
        std::string platform;
        std::string answer; // empty: nothing is sent
    };
    // IPhonePlayer is sent to the backend as "iOS", while Android keeps its name. On any other
    // platform, such as LinuxPlayer, registration sends nothing and logs no error.
    const std::vector<Case> cases = {
        {"Android", R"(Success!: {"DeviceToken":"token-1","Platform":"Android"})"},
        {"IPhonePlayer", R"(Success!: {"DeviceToken":"token-1","Platform":"iOS"})"},
        {"LinuxPlayer", ""},
    };
    BootedGame game(false);
    ASSERT_TRUE(game.Host->RunStartup(6000));
    for (const auto& c : cases) {
        // A new capture for each case, so that the answer to an earlier platform cannot satisfy a
        // later check.
        LogCapture log;
        GameLifeCycle::RegisterForPush(Services::Backend(), c.platform, "token-1");
        // Gives the backend's answer a few frames to arrive.
        game.Host->RunUntil([] { return false; }, 3);
        EXPECT_EQ(log.Contains(LogLevel::Info, "Calling playfab register"), !c.answer.empty()) << c.platform;
        if (!c.answer.empty()) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, c.answer)) << c.platform;
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << c.platform;
    }
}

} // namespace
} // namespace quorrel
