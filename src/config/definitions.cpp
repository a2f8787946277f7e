/*
 * Works out the derived values of the definition records: damage, prices, ids and the display of a
 * stat. Prices grow by a power of the purchase count, so with nothing bought yet the power is 1.
 */
#include "config/definitions.h"

#include <cmath>

#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/collections.h"

namespace quorrel {

double MergerDefinition::DamagePerShot() const {
    return (std::pow(2.0, Index) * 4.0 + 5.0) * 0.5;
}

double MergerDefinition::ShopCostBeforeModifiers(const WorldDefinition& world, const GameSettings& settings,
                                                 int numPurchasedInShop) const {
    double scaling = static_cast<double>(world.ShopCostScaling) + settings.GlobalShopCostCoefficientModifier;
    return ShopCost * world.ShopCostMultiplier * settings.GlobalShopCostMultiplier *
           std::pow(scaling, numPurchasedInShop);
}

const StatDisplay& SingleStatBonus::GetStatDisplay() const {
    // The kept pointer leads into StatDisplays and is copied along with the bonus, so that
    // collection must not move or drop its entries afterwards.
    if (!statDisplay)
        statDisplay = &Get(
            Config::Instance().StatDisplays, [](const quorrel::StatDisplay& d) { return d.Stat; }, Stat);
    return *statDisplay;
}

double PrestigeBonus::Cost() const {
    return static_cast<double>(StartPrice) * std::pow(static_cast<double>(Coefficient), Purchased);
}

std::string DailyReward::ID() const {
    return "DailyReward-" + std::to_string(Day);
}

} // namespace quorrel
