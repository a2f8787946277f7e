// The booted game played by its own autoplayer, headless and offline: the bot loop drives the rounds and the
// autoplayer merges, buys and presses the box button through the game's frame.
#include <gtest/gtest.h>

#include "board/game_board.h"
#include "combat/round_tracking.h"
#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "progression/player.h"
#include "scenarios/autoplay_host.h"
#include "sim/autoplayer.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

TEST(AutoplayInTheGame, TheAutoplayerPlaysWorldOneThroughTheGamesFrame) {
    TempFolder saves("autoplay");
    LogStream::Get().SetEcho(false, true);
    {
        GameOptions options = AutoplayOptions(saves.Path().string(), 3);
        options.Offline = true;
        GameHost host(options);
        ASSERT_TRUE(StartPastTheOpening(host));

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

// With the embedded test ads the autoplayer takes every offer; a rewarded present then shows its dialog, which
// pauses the game until its button is pressed. The autoplayer presses it, so the game plays on.
TEST(AutoplayInTheGame, AfterARewardedAdTheGamePlaysOn) {
    const auto saves = std::filesystem::temp_directory_path() / ("quorrel-autoplay-ads-" + std::to_string(::getpid()));
    std::filesystem::remove_all(saves);
    LogStream::Get().SetEcho(false, true);
    {
        GameOptions options = AutoplayOptions(saves.string(), 1);
        options.StartTime = 1767225600;
        options.Autoplayer.AdWatchChance = 1;
        GameHost host(options);
        ASSERT_TRUE(StartPastTheOpening(host));
        ASSERT_TRUE(host.RunUntil([] { return Autoplayer::Instance()->AdsWatched > 0; }, 10 * 60 * 60));
        const int round = Player::WorldData->RoundNumber;
        host.RunUntil([] { return false; }, 3 * 60 * 60);
        Autoplayer* autoplayer = Autoplayer::Instance();
        EXPECT_GE(autoplayer->DialogsClosed, 1);
        EXPECT_GT(int(Player::WorldData->RoundNumber), round) << "the game is not left paused";
        host.Quit();
    }
    std::filesystem::remove_all(saves);
}

} // namespace
} // namespace quorrel::testing
