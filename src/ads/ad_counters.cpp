/*
 * Keeps a single process-wide set of counts and writes it out as JSON. Reset assigns fresh values
 * to that same object, so references obtained from Get stay valid.
 */
#include "ads/ad_counters.h"

namespace quorrel {

AdCounters& AdCounters::Get() {
    static AdCounters counters;
    return counters;
}

void AdCounters::Reset() {
    Get() = AdCounters{};
}

nlohmann::json AdCounters::ToJson() const {
    nlohmann::json json;
    json["ads_shown"] = RewardedShown;
    json["ads_rewarded"] = RewardedEarned;
    json["ads_not_rewarded"] = RewardedNotEarned;
    json["ads_unavailable"] = RewardedUnavailable;
    json["interstitials_shown"] = InterstitialsShown;
    json["offerwall_gems"] = OfferwallGems;
    json["streak_gems"] = StreakGems;
    // Created up front, so that a run without rewards writes an empty object and not a missing
    // key.
    json["ads_rewarded_by_source"] = nlohmann::json::object();
    for (const auto& [source, count] : EarnedBySource)
        json["ads_rewarded_by_source"][source] = count;
    return json;
}

} // namespace quorrel
