#pragma once
// The stat processors other parts of the game register with Modifiers. Each multiplies the value it is given.
#include <vector>

#include "config/game_enums.h"

namespace quorrel {

struct PrestigeBonus;

// The smallest factor a shrinking prestige bonus reaches.
inline constexpr float MinPrestigeFactor = 0.01f;

// In single precision: bonuses above 1 grow linearly with purchases, bonuses below 1 shrink linearly down to
// MinPrestigeFactor.
float PrestigeBonusFactor(float startValue, int purchased);

// Multiplies by the factor of every bought bonus of the stat.
double ProcessPrestigeBonuses(const std::vector<PrestigeBonus>& bonuses, Stat stat, double value);

// Multiplies by every running boost of the stat; expiry is the boosts' own business.
double ProcessActiveBoosts(Stat stat, double value);

// Doubles MONEY while the battery charge has not run out.
double ProcessBatteryCharge(Stat stat, double value);

// The factors the processors above multiply by, appended in their order.
void PrestigeBonusFactors(const std::vector<PrestigeBonus>& bonuses, Stat stat, std::vector<double>& factors);
void BatteryChargeFactors(Stat stat, std::vector<double>& factors);

} // namespace quorrel
