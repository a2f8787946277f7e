#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "balance_play.h"
#include "progression/player.h"

namespace quorrel::testing {
namespace {

constexpr double Minute = 60;
constexpr double PlayedMinutes = 30;
constexpr double CurveStepMinutes = 2;
// A frame cap well above half an hour at 60 frames a second, so a stalled game cannot hang the test.
constexpr int64_t FrameCap = int64_t(PlayedMinutes * Minute * 60 * 1.5);

struct BalanceRun {
    std::vector<int> RoundEveryStep; // round reached at every CurveStepMinutes
    RoundScore Score;
    int HighestRound = 0;
    // Boss rounds that were lost at least once before they were beaten.
    int BossesLostBeforeWon = 0;
    std::string Bosses; // every boss round's outcome in order, as "10L 10W"
};

BalanceRun PlayWorldOne(uint64_t seed) {
    BalanceRun run;
    HostedPlay play(seed);
    if (!play.Started())
        return run;
    double nextMark = CurveStepMinutes * Minute;
    for (int64_t frame = 0; frame < FrameCap && play.PlayedSeconds() < PlayedMinutes * Minute; ++frame) {
        play.Step();
        if (play.PlayedSeconds() >= nextMark) {
            run.RoundEveryStep.push_back(int(Player::WorldData->RoundNumber));
            nextMark += CurveStepMinutes * Minute;
        }
    }
    run.Score = play.Player().Score;
    run.HighestRound = int(Player::WorldData->HighestRoundAchieved);
    std::vector<int> lostBosses;
    for (const PlayedRound& round : play.Player().Rounds) {
        if (!round.Boss)
            continue;
        run.Bosses += std::to_string(round.Round) + (round.Won ? "W " : "L ");
        if (!round.Won)
            lostBosses.push_back(round.Round);
        else if (std::find(lostBosses.begin(), lostBosses.end(), round.Round) != lostBosses.end())
            ++run.BossesLostBeforeWon;
    }
    return run;
}

// World one with the packaged content, played by the test player for half an hour of game time from where the
// opening tutorial leaves a player: it must get past round 20, and bosses must stop it more than once before
// they fall.
TEST(BalanceWorldOne, TestPlayerReachesRoundTwentyAndBossesPushBack) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        BalanceRun run = PlayWorldOne(seed);
        std::printf("seed %llu, round every %.0f game minutes:", static_cast<unsigned long long>(seed),
                    CurveStepMinutes);
        for (int round : run.RoundEveryStep)
            std::printf(" %d", round);
        std::printf("\n  rounds won %d lost %d, bosses won %d lost %d, highest round %d, bosses %s\n",
                    run.Score.RoundsWon, run.Score.RoundsLost, run.Score.BossesWon, run.Score.BossesLost,
                    run.HighestRound, run.Bosses.c_str());
        EXPECT_GE(run.HighestRound, 20);
        EXPECT_GE(run.BossesLostBeforeWon, 2) << "bosses should be a real obstacle, and beaten in the end";
    }
}

} // namespace
} // namespace quorrel::testing
