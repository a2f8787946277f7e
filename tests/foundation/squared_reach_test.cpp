/*
 * Compares SquaredReach, which judges a squared distance against a limit, with the plain square
 * root comparison it stands in for. The two must agree exactly, including at the edges of float:
 * signed zeros, infinity, NaN, negative limits and limits whose square overflows or vanishes.
 */
#include "foundation/squared_reach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace quorrel {
namespace {

constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// The reference answer. A NaN on either side, or a negative limit, makes it false.
bool RootWithin(float squared, float limit) {
    return std::sqrt(squared) <= limit;
}

TEST(SquaredReach, GivesWhatTheRootGivesForEverySquaredDistance) {
    // 1e19 squared is still a finite float, 3e38 squared overflows to infinity, and 1e-30 squared
    // underflows to zero.
    const float limits[] = {0.0f,  -0.0f,   1e-30f, 0.1f,  1.0f,     1.5f,  2.7f, 3.0f,
                            7.25f, 1234.5f, 1e19f,  3e38f, Infinity, -1.0f, NaN};
    std::mt19937 random(7);
    for (float limit : limits) {
        const SquaredReach reach(limit);
        std::vector<float> distances = {
            0.0f, -0.0f, Infinity, NaN, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
        // Each side of the limit's square, ulp by ulp, and a spread around it.
        const float square = limit * limit;
        if (std::isfinite(square)) {
            float below = square, above = square;
            for (int i = 0; i < 40; ++i) {
                distances.push_back(below = std::nextafter(below, -Infinity));
                distances.push_back(above = std::nextafter(above, Infinity));
            }
            std::uniform_real_distribution<float> spread(0, square * 2);
            for (int i = 0; i < 200; ++i)
                distances.push_back(spread(random));
        }
        // For a square of zero the downward steps go negative, and those are skipped because no
        // squared distance is. Writing the test as !(d < 0) lets NaN through.
        for (float d : distances)
            if (!(d < 0)) {
                EXPECT_EQ(reach.Within(d), RootWithin(d, limit)) << "limit " << limit << ", squared " << d;
                // Checked separately because Beyond is not simply the opposite of Within: with a
                // NaN both are false.
                EXPECT_EQ(reach.Beyond(d), std::sqrt(d) > limit) << "limit " << limit << ", squared " << d;
            }
    }
}

TEST(SquaredReach, ANewLimitReplacesTheOldOne) {
    SquaredReach reach(1);
    EXPECT_TRUE(reach.Within(1));
    reach.Set(0.5f);
    // The limit 0.5 squares to 0.25, so 1 is now out and 0.25 lies exactly on the edge, which
    // counts as within.
    EXPECT_FALSE(reach.Within(1));
    EXPECT_TRUE(reach.Within(0.25f));
    reach.Set(NaN);
    EXPECT_FALSE(reach.Within(0));
}

} // namespace
} // namespace quorrel
