/*
 * Pins the easing curves to exact ends, known values in between, the overshoot of the back curves
 * and the lookup by name. Loops over AllEases cover a curve as soon as it is listed there.
 */
#include "platform/tween/easing.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : AllEases) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(Evaluate(e, 0), 0.0f);
        EXPECT_EQ(Evaluate(e, 1), 1.0f);
        // Times outside 0 to 1 are clamped, also for curves that overshoot in between.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    }
}

TEST(Easing, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at 0.75 its mirror, 1 - 0.125. OutCirc at
    // 0.5 is the root of 1 - 0.25.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::Flash, 1.0f / 3.0f, 1.0f}, // three flashes: up, down, up
        {Ease::Flash, 2.0f / 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f);
    }
}

TEST(Easing, BackCurvesLeaveTheRangeOnTheirSide) {
    // Starting from the normal range, these move only if a curve really leaves it.
    float lowest = 0, highest = 1;
    for (int i = 1; i < 100; ++i) {
        lowest = std::min(lowest, Evaluate(Ease::InBack, i / 100.0f));
        highest = std::max(highest, Evaluate(Ease::OutBack, i / 100.0f));
    }
    EXPECT_NEAR(lowest, -0.1f, 0.01f);
    EXPECT_NEAR(highest, 1.1f, 0.01f);
}

TEST(Easing, NamesRoundTrip) {
    for (Ease e : AllEases) {
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(TryParseEase(EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    Ease unused;
    EXPECT_FALSE(TryParseEase("Wobbly", unused));
}

} // namespace
} // namespace quorrel
