#pragma once
// What the ads did in this run, for the headless summaries and the tests: ads shown, rewards earned, ads that
// could not be had, interstitials, and the gems the offer wall and the streak paid. Kept across world switches;
// a new boot starts them at zero.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace quorrel {

struct AdCounters {
    int RewardedShown = 0;
    int RewardedEarned = 0;
    // Closed without the reward, or failed to show.
    int RewardedNotEarned = 0;
    // Asked for while none was ready ("reward-ad-unavailable").
    int RewardedUnavailable = 0;
    int InterstitialsShown = 0;
    int OfferwallGems = 0;
    int StreakGems = 0;
    // Rewards earned per analytics source ("MergerPurchase", "AdBonus-kickstart", ...).
    std::map<std::string, int> EarnedBySource;

    static AdCounters& Get();
    static void Reset();
    nlohmann::json ToJson() const;
};

} // namespace quorrel
