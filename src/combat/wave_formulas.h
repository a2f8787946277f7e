#pragma once
// The per-round figures of the wave spawner as plain functions of their inputs, so the spawner, the economy
// simulator and the tests all compute rounds the same way.
#include <span>
#include <string>

namespace quorrel {

struct GemReward {
    int Gems = 0;
    std::string Source;
    bool operator==(const GemReward&) const = default;
};

// What one world's health formula reads; filled from the world row, the settings and the map.
struct EnemyHealthInputs {
    int RoundLevel = 1;
    int RoundNumber = 1;
    double EnemyHealthScaling = 1;
    double SettingsHealthMultiplier = 1;
    double WorldHealthMultiplier = 1;
    bool OriginalPath = false;
    bool BreachGameplay = false;
    std::span<const float> RoundLevelHardCoding;
};

namespace WaveFormulas {

// round / step + 1 in integer division; a step of 0 yields level 1.
int RoundLevel(int round, int difficultyStep);

// 3 on level 1 when the count override is on, else 2 * ((round mod step) + 5), a step of 0 counting as round.
int EnemyCount(int round, int difficultyStep, int roundLevel, bool levelOneOverride);

// Turret damage doubles with every merge level while the base health grows mostly linearly with the round level,
// so past the first levels health doubles per level too: later rounds keep asking for stronger boards and,
// in the end, for prestige.
inline constexpr int LastPlainLevel = 3;
inline constexpr double LateLevelHealthGrowth = 2.0;
double LateLevelGrowth(int roundLevel);

double RawEnemyHealth(const EnemyHealthInputs& in);

// round mod period == 0; a period of 0 leaves only round 0 special.
bool IsPeriodRound(int round, int period);

} // namespace WaveFormulas
} // namespace quorrel
