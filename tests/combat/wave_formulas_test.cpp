#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/wave_formulas.h"

namespace quorrel {
namespace {

TEST(WaveFormulas, EnemyCountByRoundWithStepTen) {
    struct Case {
        int round;
        bool levelOneOverride;
        int level;
        int count;
    };
    // With step 10 the level is round / 10 + 1 in whole numbers, and the count is 10 plus twice
    // the remainder: round 19 gives level 2 and 10 + 2 * 9 = 28. The override fixes the count at 3
    // on level 1 only, so round 10 keeps its 10.
    const std::vector<Case> cases = {
        {1, false, 1, 12}, {9, false, 1, 28}, {10, false, 2, 10}, {19, false, 2, 28},
        {1, true, 1, 3},   {9, true, 1, 3},   {10, true, 2, 10},
    };
    for (const auto& c : cases) {
        int level = WaveFormulas::RoundLevel(c.round, 10);
        EXPECT_EQ(level, c.level) << "round " << c.round;
        EXPECT_EQ(WaveFormulas::EnemyCount(c.round, 10, level, c.levelOneOverride), c.count) << "round " << c.round;
    }
}

TEST(WaveFormulas, StepZeroCountsTheRoundItself) {
    EXPECT_EQ(WaveFormulas::RoundLevel(37, 0), 1);
    // Without a step the round itself replaces the remainder: 10 + 2 * 7 = 24.
    EXPECT_EQ(WaveFormulas::EnemyCount(7, 0, 1, false), 24);
}

TEST(WaveFormulas, BossAndMiniBossRhythm) {
    struct Case {
        int round;
        bool boss;
        bool mini;
    };
    // Round 10 is also a multiple of 5, so a boss round has to rule out the mini-boss.
    const std::vector<Case> cases = {{5, false, true}, {10, true, false}, {15, false, true}, {7, false, false}};
    for (const auto& c : cases) {
        bool boss = WaveFormulas::IsPeriodRound(c.round, 10);
        EXPECT_EQ(boss, c.boss) << c.round;
        EXPECT_EQ(!boss && WaveFormulas::IsPeriodRound(c.round, 5), c.mini) << c.round;
    }
    EXPECT_FALSE(WaveFormulas::IsPeriodRound(3, 0));
    EXPECT_TRUE(WaveFormulas::IsPeriodRound(0, 0));
}

TEST(WaveFormulas, RawHealthUsesTableAndOriginalPath) {
    const std::vector<float> table = {2.0f, 3.0f};
    EnemyHealthInputs in;
    in.RoundLevel = 1;
    in.RoundNumber = 4;
    in.EnemyHealthScaling = 2;
    in.RoundLevelHardCoding = table;
    // 2 * (2 * 70 - 450 + 660) * 0.35
    EXPECT_DOUBLE_EQ(WaveFormulas::RawEnemyHealth(in), 2 * 350 * 0.35);

    in.OriginalPath = true;
    EXPECT_DOUBLE_EQ(WaveFormulas::RawEnemyHealth(in), 2 * (350 + 60) * 0.35 * 1.5 - 85);

    in.OriginalPath = false;
    in.RoundLevel = 3; // past the table: factor 1, or the last entry for the breach group
    // The scaling of 2 is raised to the level, 2^3 = 8, which makes the base 560 - 450 + 1980 =
    // 2090.
    double base = 8 * 70 - 450 + 3 * 660;
    EXPECT_DOUBLE_EQ(WaveFormulas::RawEnemyHealth(in), base * 0.35);
    in.BreachGameplay = true;
    EXPECT_DOUBLE_EQ(WaveFormulas::RawEnemyHealth(in), 3 * base * 0.35);
}

// Damage doubles per merge level; from the fourth round level on health doubles per level too, so the rounds a
// board of one strength can clear stay about as many at every level (world one reached round 68 in an hour
// with the plain formula, and stalls near 40 past its prestige round with this growth).
TEST(WaveFormulas, HealthDoublesPerLevelPastTheThird) {
    EnemyHealthInputs in;
    in.EnemyHealthScaling = 1.5;
    auto plain = [&in](int level) { return std::pow(1.5, level) * 70 - 450 + level * 660; };
    struct Case {
        int level;
        double growth;
    };
    for (Case c : std::vector<Case>{{1, 1}, {3, 1}, {4, 2}, {5, 4}, {8, 32}}) {
        in.RoundLevel = c.level;
        EXPECT_DOUBLE_EQ(WaveFormulas::RawEnemyHealth(in), plain(c.level) * 0.35 * c.growth) << c.level;
    }
    // Each level past the third asks for at least the doubled damage of one more merge level.
    for (int level = 4; level < 12; ++level) {
        in.RoundLevel = level;
        double lower = WaveFormulas::RawEnemyHealth(in);
        in.RoundLevel = level + 1;
        EXPECT_GE(WaveFormulas::RawEnemyHealth(in), 2 * lower) << level;
    }
}

} // namespace
} // namespace quorrel
