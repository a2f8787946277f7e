// The booted game played by its own autoplayer, headless and offline: the bot loop drives the rounds and the
// autoplayer merges, buys and presses the box button through the game's frame.
#include <gtest/gtest.h>

#include "board/game_board.h"
#include "combat/round_tracking.h"
#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "progression/player.h"
#include "sim/autoplayer.h"
#include "sim/test_player.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

TEST(AutoplayInTheGame, TheAutoplayerPlaysWorldOneThroughTheGamesFrame) {
    TempFolder saves("autoplay");
    LogStream::Get().SetEcho(false, true);
    {
        GameOptions options;
        options.DataDir = QUORREL_TEST_DATA_DIR;
        options.SaveDir = saves.Path().string();
        options.Offline = true;
        options.SimulatedClock = true;
        options.AdPlaySeconds = 0;
        options.Seed = 3;
        options.Autoplayer.SwitchedOn = true;
        GameHost host(options);
        host.Boot();
        std::string error;
        ASSERT_TRUE(host.RunStartup(60 * 60, &error)) << error;
        TestPlayer start;
        start.StartAfterTutorial();
        ASSERT_TRUE(host.RunUntil(
            [&] {
                start.Frame();
                return start.Ready();
            },
            60 * 60));

        host.RunUntil([] { return false; }, 5 * 60 * 60); // five game minutes
        Autoplayer* autoplayer = Autoplayer::TryInstance();
        ASSERT_NE(autoplayer, nullptr);
        EXPECT_TRUE(autoplayer->Playing());
        EXPECT_GE(autoplayer->Batches, 5 * 60 / 1); // one batch every ActionDelay (0.5 s) of game time, bar pauses
        EXPECT_GT(autoplayer->Merges, 10);
        EXPECT_GT(autoplayer->Purchases, 0);
        EXPECT_GT(autoplayer->BoxPresses, 0);
        EXPECT_GE(Player::WorldData->RoundNumber, 5);
        EXPECT_EQ(autoplayer->Score.RoundsWon, Player::WorldData->RoundNumber - 1)
            << "the bot loop never sets a round back";
        EXPECT_EQ(int(Player::WorldData->HighestRoundAchieved), 0) << "the bot loop leaves the record alone";
        EXPECT_GE(int(GameBoard::Instance()->CurrentHighestMerger), 4);
        host.Quit();
    }
}

} // namespace
} // namespace quorrel::testing
