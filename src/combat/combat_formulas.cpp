#include "combat/combat_formulas.h"

#include <cmath>

namespace quorrel::CombatFormulas {

namespace {
// The hero's shot at level 1, the unit of the shop's damage texts.
constexpr double HeroLevelOneDamage = 6.787094;
} // namespace

float HeroBaseShotDamage(int heroLevel) {
    float b = std::pow(2.0f, static_cast<float>(heroLevel) / 10.0f + 1.0f);
    return (b * 4.0f + 5.0f) * 0.5f;
}

double HeroDamageRatio(int heroLevel) {
    return (std::pow(2.0, heroLevel / 10.0 + 1) * 4 + 5) * 0.5 / HeroLevelOneDamage;
}

double HeroUpgradeCost(double worldScaling, double worldMultiplier, int heroLevel) {
    return std::pow(worldScaling, heroLevel) * worldMultiplier * 5;
}

} // namespace quorrel::CombatFormulas
