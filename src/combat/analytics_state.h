#pragma once
// The state parameters every analytics event carries (world, round, money, level, test buckets, play time), so
// every event can be segmented the same way. Install makes VxAnalytics add them to every event.
#include <string>

#include "analytics/vx_analytics.h"

namespace quorrel {

class AnalyticsState {
public:
    // Adds every state parameter to `parameters`, overwriting those of the same name.
    static void Fill(AnalyticsParameters& parameters);
    static void Install();
};

} // namespace quorrel
