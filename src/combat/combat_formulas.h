#pragma once
// Damage and price figures of the hero as plain functions, before any stat is applied.
namespace quorrel::CombatFormulas {

// The hero's shot before the DAMAGE stat, in single precision: (2^(level / 10 + 1) * 4 + 5) * 0.5.
float HeroBaseShotDamage(int heroLevel);

// The hero's damage relative to level 1, as the shop shows it (1 at level 1).
double HeroDamageRatio(int heroLevel);

// Money price of the next hero level.
double HeroUpgradeCost(double worldScaling, double worldMultiplier, int heroLevel);

} // namespace quorrel::CombatFormulas
