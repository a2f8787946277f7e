#pragma once
// Damage and price figures of turrets, the hero and the shop as plain functions, before any stat is applied.
namespace quorrel::CombatFormulas {

// (2^index * 4 + 5) * 0.5: 4.5 for level 0, 6.5 for level 1, 66.5 for level 5.
double DamagePerShot(int index);

// The hero's shot before the DAMAGE stat, in single precision: (2^(level / 10 + 1) * 4 + 5) * 0.5.
float HeroBaseShotDamage(int heroLevel);

// The hero's damage relative to level 1, as the shop shows it (1 at level 1).
double HeroDamageRatio(int heroLevel);

// Price of a turret level before SHOP_PRICE_MODIFIER.
double ShopPrice(double shopCost, double worldMultiplier, double globalMultiplier, double worldScaling,
                 double coefficientModifier, int numPurchased);

// Money price of the next hero level.
double HeroUpgradeCost(double worldScaling, double worldMultiplier, int heroLevel);

// Degrees between two z rotations given as angles, in [0, 180].
float AngleBetweenDegrees(float a, float b);

} // namespace quorrel::CombatFormulas
