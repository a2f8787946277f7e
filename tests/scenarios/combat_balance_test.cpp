#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "combat_world.h"
#include "sim/test_player.h"

namespace quorrel::scenario {
namespace {

struct RoundMark {
    double Minute;
    int Round;
};

// Plays world1 in the bare combat world (no game controller) from round 1 with the packaged content for half an
// hour of game time: the test player must win its way past round 20, and bosses must push back before they fall.
TEST(CombatBalance, TestPlayerPassesRoundTwentyOfTheFirstWorldWithinHalfAnHour) {
    CombatWorld world("world1");
    TestPlayer player;
    player.StartAfterTutorial();
    std::vector<RoundMark> curve;
    int lastRound = Player::WorldData->RoundNumber;
    const int64_t totalFrames = 30LL * 60 * 60;
    for (int64_t frame = 0; frame < totalFrames; ++frame) {
        player.Frame();
        world.runner.Step();
        if (int round = Player::WorldData->RoundNumber; round != lastRound) {
            curve.push_back({Time::GameTime() / 60.0, round});
            lastRound = round;
        }
    }

    std::printf("round curve (game minute: round):");
    for (const RoundMark& mark : curve)
        std::printf(" %.1f:%d", mark.Minute, mark.Round);
    std::printf("\nboss losses %d, boss wins %d, merges %d, purchases %d, turrets %zu, dps %.0f\n",
                player.Score.BossesLost, player.Score.BossesWon, player.Merges, player.Purchases,
                world.board->Mergers.size(), world.board->GetCurrentDps());

    EXPECT_GE(Player::WorldData->HighestRoundAchieved, 20);
    EXPECT_GE(player.Score.BossesLost, 1) << "bosses should be a real obstacle";
    EXPECT_GE(player.Score.BossesWon, 1);
}

} // namespace
} // namespace quorrel::scenario
