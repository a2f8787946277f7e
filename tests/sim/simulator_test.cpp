#include <gtest/gtest.h>

#include "sim/sim_world.h"

namespace quorrel {
namespace {

using testing::SimWorld;

// The round the board first loses from `start` on, found by trying every round in turn.
int FirstLostRound(int start, int last) {
    for (int round = start; round <= last; ++round)
        if (!Simulator::SimulateRound(round, 0).Won)
            return round;
    return last + 1;
}

TEST(Simulator, NoTimeAwayOrAClockSetBackEarnsNothing) {
    SimWorld sim(12, 11);
    for (double seconds : {0.0, -1.0, -86400.0})
        EXPECT_EQ(Simulator::Simulate(seconds), SimulationResult{}) << seconds;
}

TEST(Simulator, AShortAbsenceOrTheWallRoundEarnsAtTheCurrentRoundsRate) {
    struct Case {
        int round;
        double seconds;
        bool wall;
    };
    for (const Case& c : std::vector<Case>{{11, 300, false}, {40, 3600, true}, {20, 100, true}}) {
        SimWorld sim(14, c.round);
        SimulationResult result = Simulator::Simulate(c.seconds);
        EXPECT_EQ(result.RoundsAdvanced, 0) << c.round;
        EXPECT_EQ(result.ReachedBossWall, c.wall) << c.round;
        EXPECT_EQ(result.Gems, 0);
        SimulatedRound round = Simulator::SimulateRound(c.round, c.seconds);
        ASSERT_TRUE(round.Won) << c.round;
        EXPECT_NEAR(result.Money, c.seconds * round.Money / round.Time, 1e-6 * result.Money) << c.round;
    }
}

TEST(Simulator, ABoardThatCannotWinEarnsOnlyItsPartialKills) {
    SimWorld sim(0, 30, 6);
    ASSERT_FALSE(Simulator::SimulateRound(30, 0).Won);
    SimulationResult result = Simulator::Simulate(3600);
    EXPECT_EQ(result.RoundsAdvanced, 0);
    EXPECT_FALSE(result.ReachedBossWall);
    EXPECT_GE(result.Money, 0);
    EXPECT_EQ(result.Gems, 0);
}

TEST(Simulator, ProgressStopsBeforeTheWallAndOnlyACutCountStandsAtABoss) {
    struct Case {
        int round;
        double seconds;
        int advanced;
        bool wall;
    };
    const std::vector<Case> cases = {
        // Time for 10 rounds from 35: cut to 4, round 39 won, so 5 rounds and the boss of round 40 ahead.
        {35, 3300, 5, true},
        // Time for 3 rounds from 21, far from the wall: all of them and no boss.
        {21, 1000, 4, false},
        // One round short of the wall.
        {39, 3300, 1, true},
    };
    for (const Case& c : cases) {
        SimWorld sim(24, c.round);
        ASSERT_EQ(FirstLostRound(c.round, 40), 41) << "the board must win every round here";
        SimulationResult result = Simulator::Simulate(c.seconds);
        EXPECT_EQ(result.RoundsAdvanced, c.advanced) << c.round;
        EXPECT_EQ(result.ReachedBossWall, c.wall) << c.round;
        EXPECT_GT(result.Money, 0);
    }
}

TEST(Simulator, TheSearchEndsBetweenAKnownWinAndAKnownLoss) {
    // Boards that win their start but lose before the wall. Where the rounds won and lost form one run each the
    // answer is the first lost round; elsewhere the round reached is still one the board was seen to win, followed
    // by one it was seen to lose, never a round the search left untried.
    struct Case {
        int tiles, level, start;
    };
    const std::vector<Case> cases = {{6, 4, 1},  {6, 4, 11},  {20, 4, 21}, {6, 6, 21},
                                     {6, 6, 23}, {12, 6, 21}, {12, 4, 11}, {6, 8, 21}};
    int oneRun = 0;
    for (const Case& c : cases) {
        SimWorld sim(c.level, c.start, c.tiles);
        const int wall = (c.start / Simulator::BossWall + 1) * Simulator::BossWall;
        std::vector<bool> won;
        for (int round = c.start; round < wall; ++round)
            won.push_back(Simulator::SimulateRound(round, 0).Won);
        // A board that wins the last round before the wall goes straight to it; that is another test.
        if (!won.front() || won.back())
            continue;
        SimulationResult result = Simulator::Simulate(20 * 3600);
        const int reached = c.start + result.RoundsAdvanced;
        EXPECT_FALSE(result.ReachedBossWall);
        ASSERT_LT(reached, wall);
        EXPECT_TRUE(won[size_t(reached - 1 - c.start)]) << c.tiles << " " << c.level << " " << c.start;
        EXPECT_FALSE(won[size_t(reached - c.start)]) << c.tiles << " " << c.level << " " << c.start;
        if (std::is_partitioned(won.begin(), won.end(), [](bool w) { return w; })) {
            EXPECT_EQ(reached, FirstLostRound(c.start, wall - 1)) << c.tiles << " " << c.level << " " << c.start;
            ++oneRun;
        }
    }
    EXPECT_GE(oneRun, 3);
}

TEST(Simulator, EachRoundWonChargesItsAverageTimeAndTheRestEarnsAtTheNextRoundsRate) {
    SimWorld sim(24, 21);
    const double two = Simulator::GetRoundRewards(21).Money + Simulator::GetRoundRewards(22).Money;
    EXPECT_NEAR(Simulator::GetRewardsUntil(23, 70).Money, two, 1e-9 * two);
    SimulatedRound next = Simulator::SimulateRound(23, 30);
    EXPECT_NEAR(Simulator::GetRewardsUntil(23, 100).Money, two + 30 * next.Money / next.Time, 1e-6 * two);
}

TEST(Simulator, TheRoundOverrideIsPutBackAndNothingElseChanges) {
    SimWorld sim(14, 12);
    Enemies& spawner = *sim.world.enemies;
    spawner.CurrentRoundOverride = 0;
    const double money = Player::ActiveCurrency().Amount;
    Simulator::Simulate(10800);
    EXPECT_EQ(spawner.CurrentRoundOverride, 0);
    EXPECT_EQ(int(Player::WorldData->RoundNumber), 12);
    EXPECT_EQ(double(Player::ActiveCurrency().Amount), money);
    // A non-stop run keeps its own override.
    spawner.CurrentRoundOverride = 7;
    Simulator::SimulateRound(15, 0);
    EXPECT_EQ(spawner.CurrentRoundOverride, 7);
    spawner.CurrentRoundOverride = 0;
}

TEST(Simulator, LaterRoundsArePricedAtTheirOwnHealth) {
    SimWorld sim(14, 11);
    // Rounds 12 and 13 share a level; on the original path health grows with the round itself, so a kill of
    // round 13 pays more, although the world is still at round 11.
    Enemies& spawner = *sim.world.enemies;
    const double twelve = Simulator::GetRoundRewards(12).Money / spawner.CalculateEnemyCount(12);
    const double thirteen = Simulator::GetRoundRewards(13).Money / spawner.CalculateEnemyCount(13);
    EXPECT_GT(thirteen, twelve);
}

TEST(SimulatedModifiers, BoostsRunOutOnSimulatedTime) {
    SimWorld sim(14, 11);
    const double now = VxTime::GetTime();
    Player::GlobalData.ActiveBoosts = {ActiveBoost{Boost{Stat::DAMAGE, 3, 100, "boost"}, now - 40},
                                       ActiveBoost{Boost{Stat::DAMAGE, 5, 100, "gone"}, now - 200}};
    SimulatedModifiers& modifiers = SimulatedModifiers::Instance();
    modifiers.Initialize();
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), 3);
    modifiers.UpdateModifiers(59);
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), 3);
    modifiers.UpdateModifiers(1);
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), 1);
    modifiers.SetOffsetTime(0);
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), 3);
    // The snapshot stays with the world until the welcome-back reward resets it.
    Player::GlobalData.ActiveBoosts.clear();
    Simulator::Save();
    modifiers.Initialize();
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), 3);
    Simulator::Reset();
    Simulator::Save();
    modifiers.Initialize();
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), 1);
}

TEST(SimulatedModifiers, StatsAboveAttackSpeedAreNotApplied) {
    SimulatedModifiers modifiers;
    LogCapture log;
    modifiers.Apply(Stat::GAME_SPEED, "x", 10, 2, false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Simulator] Unhandled stat GAME_SPEED"));
    modifiers.Apply(Stat::DAMAGE, "x", 10, 2, false);
    modifiers.Apply(Stat::DAMAGE, "x", 5, 9, false);
    EXPECT_EQ(modifiers.GetTimeRemaining(Stat::DAMAGE, "x"), 15);
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), 2);
}

} // namespace
} // namespace quorrel
