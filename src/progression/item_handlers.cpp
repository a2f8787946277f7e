/*
 * Grants rewards by writing to Player::GlobalData, directly or through Player::EarnGems. Provide
 * registers one factory per handler type, and a handler's HandlePurchase returns false when
 * nothing was granted. None of the handlers calls Player::Save, so a grant stays in memory until
 * the next save.
 */
#include "progression/item_handlers.h"

#include <memory>

#include "config/config.h"
#include "config/csv.h"
#include "foundation/vx.h"
#include "platform/services/services.h"
#include "progression/player.h"

namespace quorrel {

bool GemPurchaseHandler::HandlePurchase(const std::string& handlerData, const std::string& productId) {
    int32_t gems = 0;
    if (!CSV::TryParseInt32(handlerData, gems)) {
        Vx::LogError("Failed to parse int from handler data " + handlerData);
        return false;
    }
    // EarnGems refuses a negative amount, so data such as "-5" parses but still makes the purchase
    // return false.
    return Player::EarnGems(gems, true, "Purchase", productId);
}

bool BadgeHandler::HandlePurchase(const std::string&, const std::string& productId) {
    for (Badge& badge : Player::GlobalData.Badges) {
        if (badge.BadgeId == productId) {
            badge.CurrentLevel += 1;
            return true;
        }
    }
    // The first grant stores the badge at level 1; a third grant of the same id finds that entry
    // and takes it to 3.
    Player::GlobalData.Badges.push_back({productId, 1});
    return true;
}

bool BoostsHandler::HandlePurchase(const std::string&, const std::string& productId) {
    auto found = Config::Items.find(productId);
    if (found == Config::Items.end()) {
        Vx::LogError("Couldn't find item IN HANDLER. THIS SHOULD NOT HAPPEN. productId: %", productId);
        return false;
    }
    const ItemDefinition& item = found->second;
    if (item.HandlerType != HandlerType::BOOST) {
        Vx::LogError("Got into BoostHandler for item that wasn't a boost: %", item.Id);
        return false;
    }
    // BoostData is optional and is dereferenced below, so an item without it has to stop here.
    if (!item.BoostData) {
        Vx::LogError("No boost data on something with handlertype BOOST. Item: %", item.Id);
        return false;
    }
    Boost boost;
    boost.Stat = item.BoostData->Stat;
    boost.Multiplier = item.BoostData->Multiplier;
    // The config counts minutes and the boost counts seconds: 30 minutes become 1800.
    boost.Duration = item.BoostData->TimeInMinutes * 60.0;
    boost.ProductId = productId;
    Player::GlobalData.BoostInventory.push_back(boost);
    return true;
}

bool RemoveAdsHandler::HandlePurchase(const std::string&, const std::string&) {
    Player::GlobalData.AdsRemoved = true;
    // The flag alone would leave a banner that is already up on the screen.
    Services::Ads().HideBanner();
    return true;
}

namespace ItemHandlers {

void Provide() {
    const std::string provider = "player items";
    RewardHandlers::Provide(HandlerType::REMOVE_ADS, provider, [] { return std::make_unique<RemoveAdsHandler>(); });
    RewardHandlers::Provide(HandlerType::GEMS, provider, [] { return std::make_unique<GemPurchaseHandler>(); });
    RewardHandlers::Provide(HandlerType::BADGE, provider, [] { return std::make_unique<BadgeHandler>(); });
    RewardHandlers::Provide(HandlerType::BOOST, provider, [] { return std::make_unique<BoostsHandler>(); });
}

} // namespace ItemHandlers

} // namespace quorrel
