/*
 * Counts watched ads towards a gem payout and builds the texts that show the progress. AdWatched
 * changes the saved count and then calls Refresh, which derives the bar and labels from that count
 * and the settings, so Refresh can be repeated freely.
 */
#include "ads/ad_streak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/ad_counters.h"
#include "config/game_settings.h"
#include "outlets/combat_outlets.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"

namespace quorrel {

// The blend is (i - 1) / n, so ad 1 is pure white and the last ad stops short of the full tint:
// for n = 5, i = 5, t is 0.8 and the result is FDF59D.
std::string AdStreakUI::NumberColour(int i, int n) {
    float t = n > 0 ? float(i - 1) / float(n) : 0;
    auto blend = [t](int to) { return int(std::lround(255 + (to - 255) * t)); };
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", blend(253), blend(242), blend(133));
    return hex;
}

void AdStreakUI::AdWatched() {
    const GameSettings& settings = GameSettings::Instance();
    auto& watched = Player::GlobalData.NumAdsWatchedInAdStreak;
    watched = int(watched) + 1;
    // At or past the length, so a streak shortened by a settings change still pays (and a length of 0 pays
    // every ad) instead of never paying again.
    if (int(watched) >= settings.NumAdsInAdStreak) {
        // Reset to zero rather than reduced by the length, so a surplus is dropped: 7 watched with
        // a length of 5 pays once.
        watched = 0;
        int gems = settings.NumGemsForAdStreak;
        Player::EarnGems(gems, true, "ad-streak", "");
        AdCounters::Get().StreakGems += gems;
        DisplayReward("Ad Streak Reward", std::to_string(gems) + " Gems", GemsIcon, HandlerType::GEMS);
    }
    Refresh();
}

void AdStreakUI::Refresh() {
    const GameSettings& settings = GameSettings::Instance();
    int n = settings.NumAdsInAdStreak;
    int watched = int(Player::GlobalData.NumAdsWatchedInAdStreak);
    // The count can exceed a shortened length, hence the clamp; a length of 0 shows a full bar and
    // avoids dividing by zero.
    ProgressBarFill = n > 0 ? std::clamp(float(watched) / float(n), 0.0f, 1.0f) : 1.0f;
    ProgressNumbers = "  ";
    for (int i = 1; i <= n; ++i)
        ProgressNumbers += "<color=#" + NumberColour(i, n) + ">" + std::to_string(i) + " ";
    GemsAmount = "+" + std::to_string(settings.NumGemsForAdStreak) + " Gems!";
    WatchAdsText = "Watch " + std::to_string(n) + " Ads and get:";
}

} // namespace quorrel
