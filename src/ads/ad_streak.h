#pragma once
// The ad streak: every watched ad counts, and each full streak of NumAdsInAdStreak ads pays NumGemsForAdStreak
// gems. Holds the texts the ad-bonus window shows for it.
#include <string>

namespace quorrel {

class AdStreakUI {
public:
    std::string GemsIcon = "Gem";
    float ProgressBarFill = 0; // horizontal scale of the bar, 0..1
    std::string ProgressNumbers;
    std::string GemsAmount;
    std::string WatchAdsText;

    // Counts one watched ad; pays the streak's gems when it is full.
    void AdWatched();
    void Refresh();
    // The number's colour for ad i of n: white blended towards (253, 242, 133), as RRGGBB.
    static std::string NumberColour(int i, int n);
};

} // namespace quorrel
