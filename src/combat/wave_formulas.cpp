/*
 * Derives a round's level, enemy count and enemy health from the arguments alone, keeping no state
 * between calls.
 */
#include "combat/wave_formulas.h"

#include <algorithm>
#include <cmath>

namespace quorrel::WaveFormulas {

namespace {
int ModOrSelf(int value, int period) {
    // A period of 0 would divide by zero.
    return period == 0 ? value : value % period;
}
} // namespace

int RoundLevel(int round, int difficultyStep) {
    if (difficultyStep == 0)
        return 1;
    // With a step of 5, rounds 0 to 4 are level 1 and round 5 starts level 2.
    return round / difficultyStep + 1;
}

int EnemyCount(int round, int difficultyStep, int roundLevel, bool levelOneOverride) {
    if (roundLevel == 1 && levelOneOverride)
        return 3;
    // Round 7 with step 5 gives 2 * (2 + 5) = 14.
    return 2 * (ModOrSelf(round, difficultyStep) + 5);
}

double LateLevelGrowth(int roundLevel) {
    // Levels up to 3 give 1; level 5 gives 2^2 = 4.
    return std::pow(LateLevelHealthGrowth, std::max(0, roundLevel - LastPlainLevel));
}

double RawEnemyHealth(const EnemyHealthInputs& in) {
    double factor = 1;
    const auto& table = in.RoundLevelHardCoding;
    // In breach play, levels beyond the table keep its last factor; otherwise they use 1.
    if (in.BreachGameplay && !table.empty())
        factor = table.back();
    if (in.RoundLevel - 1 >= 0 && static_cast<size_t>(in.RoundLevel - 1) < table.size())
        factor = table[static_cast<size_t>(in.RoundLevel - 1)];

    double base = std::pow(in.EnemyHealthScaling, in.RoundLevel) * 70 - 450 + in.RoundLevel * 660;
    if (in.OriginalPath)
        base += in.RoundNumber * 15;
    double health = factor * base * in.SettingsHealthMultiplier * in.WorldHealthMultiplier * 0.35;
    health *= LateLevelGrowth(in.RoundLevel);
    // Comes after the growth, so the 85 is not multiplied by it.
    if (in.OriginalPath)
        health = health * 1.5 - 85;
    return health;
}

bool IsPeriodRound(int round, int period) {
    return ModOrSelf(round, period) == 0;
}

} // namespace quorrel::WaveFormulas
