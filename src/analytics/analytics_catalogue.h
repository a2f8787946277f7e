#pragma once
// Every analytics event the game raises, with its own parameters (the state parameters come on top). Callers
// name events through these so that a typo cannot split a report.
#include <string_view>
#include <vector>

namespace quorrel::AnalyticsCatalogue {

struct EventSpec {
    std::string_view Name;
    std::vector<std::string_view> Parameters;
};

inline constexpr std::string_view RoundWon = "round-won";
inline constexpr std::string_view RoundLoss = "round-loss";
inline constexpr std::string_view RewardAdOffered = "reward-ad-offered";
inline constexpr std::string_view RewardAdStarted = "reward-ad-started";
inline constexpr std::string_view RewardAdUnavailable = "reward-ad-unavailable";
inline constexpr std::string_view RewardAdWatched = "reward-ad-watched";
inline constexpr std::string_view RewardAdRejected = "reward-ad-rejected";
inline constexpr std::string_view RiverCrateSpawned = "river-crate-spawned";
inline constexpr std::string_view InterstitialShown = "interstitial-shown";
inline constexpr std::string_view OpenedOfferwall = "opened-offerwall";
inline constexpr std::string_view MoneySink = "money_sink";
inline constexpr std::string_view EarnGems = "earn-gems";
inline constexpr std::string_view SpendGems = "spend-gems";
inline constexpr std::string_view Prestige = "prestige";
inline constexpr std::string_view PrestigeShopPurchase = "prestige-shop-purchase";
inline constexpr std::string_view PlotPurchased = "plot-purchased";
inline constexpr std::string_view TooFewSpacesNotAddingTile = "too-few-spaces-not-adding-tile";
inline constexpr std::string_view TurretPurchased = "turret-purchased";
inline constexpr std::string_view TurretShopOpened = "turret-shop-opened";
inline constexpr std::string_view HighestTurret = "highest-turret";
inline constexpr std::string_view BoostUsed = "boost-used";
inline constexpr std::string_view BoostOverridden = "boost-overidden";
inline constexpr std::string_view DailyRewardClaimed = "daily-reward-claimed";
inline constexpr std::string_view DailyRewardOpened = "daily-reward-opened";
inline constexpr std::string_view SwitchedWorlds = "switched_worlds";
inline constexpr std::string_view WorldUnlocked = "world_unlocked";
inline constexpr std::string_view BatteryWindowOpened = "battery-window-opened";
inline constexpr std::string_view TutorialStep = "tutorial_step";
inline constexpr std::string_view ReviewResult = "review-result";
inline constexpr std::string_view ClickedNotification = "clicked-notification";
inline constexpr std::string_view CheaterDetected = "cheater-detected";
inline constexpr std::string_view AudioRound = "Audio-Round";

// The catalogue in one list, for checks and tools.
const std::vector<EventSpec>& Events();
// The entry of that name, or null for an event the catalogue does not know.
const EventSpec* Find(std::string_view name);

} // namespace quorrel::AnalyticsCatalogue
