#pragma once
// The reward handlers that only touch the player's records: gems, badges, boosts and ad removal.
#include <string>

#include "progression/reward_handlers.h"

namespace quorrel {

// GEMS: data is the gem count (an integer).
class GemPurchaseHandler : public IRewardHandler {
public:
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
};

// BADGE: the product id is the badge id; every grant raises its level by one.
class BadgeHandler : public IRewardHandler {
public:
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
};

// BOOST: the item's parsed boost data goes into the boost inventory until the player starts it.
class BoostsHandler : public IRewardHandler {
public:
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
};

// REMOVE_ADS: no more banner.
class RemoveAdsHandler : public IRewardHandler {
public:
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
};

namespace ItemHandlers {
// Provides GEMS, BADGE, BOOST and REMOVE_ADS to RewardHandlers.
void Provide();
} // namespace ItemHandlers

} // namespace quorrel
