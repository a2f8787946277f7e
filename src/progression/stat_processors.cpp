#include "progression/stat_processors.h"

#include <algorithm>

#include "config/definitions.h"
#include "config/game_settings.h"
#include "foundation/vx_time.h"
#include "progression/idle_estimate.h"
#include "progression/player.h"

namespace quorrel {

float PrestigeBonusFactor(float startValue, int purchased) {
    const float count = static_cast<float>(purchased);
    if (startValue > 1.0f) {
        return 1.0f + (startValue - 1.0f) * count;
    }
    // Past 1/(1-StartValue) purchases a shrinking bonus would turn prices or damage negative.
    return std::max(MinPrestigeFactor, 1.0f - (1.0f - startValue) * count);
}

double ProcessPrestigeBonuses(const std::vector<PrestigeBonus>& bonuses, Stat stat, double value) {
    for (const PrestigeBonus& bonus : bonuses) {
        if (bonus.Purchased > 0 && bonus.Stat == stat) {
            value *= PrestigeBonusFactor(bonus.StartValue, bonus.Purchased);
        }
    }
    return value;
}

void PrestigeBonusFactors(const std::vector<PrestigeBonus>& bonuses, Stat stat, std::vector<double>& factors) {
    for (const PrestigeBonus& bonus : bonuses) {
        if (bonus.Purchased > 0 && bonus.Stat == stat) {
            factors.push_back(PrestigeBonusFactor(bonus.StartValue, bonus.Purchased));
        }
    }
}

double ProcessActiveBoosts(Stat stat, double value) {
    for (const ActiveBoost& active : Player::GlobalData.ActiveBoosts) {
        if (active.Boost.Stat == stat) {
            value *= active.Boost.Multiplier;
        }
    }
    return value;
}

double ProcessBatteryCharge(Stat stat, double value) {
    if (stat != Stat::MONEY) {
        return value;
    }
    // A charge reaching further than any charge can (the clock was set back) is cut to what a full battery
    // holds from now, so double money never runs without limit.
    const double now = VxTime::GetTime();
    Battery::ClampExpiry(Player::GlobalData, now, GameSettings::Instance());
    return Player::GlobalData.BatteryChargeExpiryTime - now > 0 ? value * 2 : value;
}

void BatteryChargeFactors(Stat stat, std::vector<double>& factors) {
    if (ProcessBatteryCharge(stat, 1.0) == 2.0)
        factors.push_back(2.0);
}

} // namespace quorrel
