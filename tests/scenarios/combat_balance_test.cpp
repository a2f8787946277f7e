#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "combat_world.h"

namespace quorrel::scenario {
namespace {

struct RoundMark {
    double Minute;
    int Round;
};

// Plays world1 from round 1 with the packaged content for half an hour of game time: the simple player must
// win its way past round 20, and bosses must push back at least once before they fall.
TEST(CombatBalance, SimplePlayerPassesRoundTwentyOfTheFirstWorldWithinHalfAnHour) {
    CombatWorld world("world1");
    ScriptedPlayer player(world);
    player.StartAfterTutorial();
    std::vector<RoundMark> curve;
    int lastRound = Player::WorldData->RoundNumber;
    int bossLosses = 0;
    int bossWins = 0;
    int firstBossWinAfterLoss = 0;
    const int framesPerAction = 30;
    const int64_t totalFrames = 30LL * 60 * 60;
    for (int64_t frame = 0; frame < totalFrames; ++frame) {
        if (frame % framesPerAction == 0)
            player.Act();
        world.runner.Step();
        int round = Player::WorldData->RoundNumber;
        if (round == lastRound)
            continue;
        if (round < lastRound)
            ++bossLosses;
        else if (world.enemies->IsBossRound(lastRound)) {
            ++bossWins;
            if (bossLosses > 0 && firstBossWinAfterLoss == 0)
                firstBossWinAfterLoss = lastRound;
        }
        curve.push_back({Time::GameTime() / 60.0, round});
        lastRound = round;
    }

    std::printf("round curve (game minute: round):");
    for (const RoundMark& mark : curve)
        std::printf(" %.1f:%d", mark.Minute, mark.Round);
    std::printf("\nboss losses %d, boss wins %d, merges %d, purchases %d, turrets %zu, dps %.0f\n", bossLosses,
                bossWins, player.Merges, player.Purchases, world.board->Mergers.size(), world.board->GetCurrentDps());

    EXPECT_GE(Player::WorldData->HighestRoundAchieved, 20);
    EXPECT_GE(bossLosses, 1) << "bosses should be a real obstacle";
    EXPECT_GE(bossWins, 1);
}

} // namespace
} // namespace quorrel::scenario
