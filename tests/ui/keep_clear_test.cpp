/*
 * Checks the vertical shift ShiftClear gives an element to move it off the controls it must not
 * cover, as plain arithmetic on rectangles.
 */
#include <gtest/gtest.h>

#include "ui/keep_clear.h"

namespace quorrel::testing {
namespace {

// A 720 x 1280 screen, 10 pixels to spare; shifts are screen pixels, down positive.
TEST(KeepClear, ShiftsAnElementOffTheControlsBeneathIt) {
    struct Case {
        const char* name;
        ScreenRect element;
        ScreenRect around;
        std::vector<ScreenRect> keepClear;
        float expected;
    };
    const ScreenRect panel{60, 290, 600, 700};
    const ScreenRect close{586, 300, 64, 64};
    const ScreenRect highPanel{60, 200, 600, 700};
    const ScreenRect highClose{586, 210, 64, 64};
    const ScreenRect wholeScreen{0, 0, 720, 1280};
    // Above the panel, the bottom at 245 + 170 = 415 must rise to 290 - 10 = 280, a shift of -135.
    // Above highPanel the top would be 190 - 220 = -30, off the screen, so it goes below, to 200 +
    // 700 + 10 = 910. Next to the control it starts at 300 + 64 + 10 = 374.
    const std::vector<Case> cases = {
        {"clear already", {30, 1000, 660, 170}, panel, {close}, 0},
        {"nothing to keep clear of", {30, 245, 660, 170}, panel, {}, 0},
        {"above the panel when it fits", {30, 245, 660, 170}, panel, {close}, 290 - 10 - 415},
        {"below the panel when above leaves the screen", {30, 150, 660, 220}, highPanel, {highClose}, 910 - 150},
        {"next to the control when the panel fills the screen", {30, 200, 660, 280}, wholeScreen, {close}, 374 - 200},
        {"no room anywhere", {0, 0, 720, 1280}, wholeScreen, {close}, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ShiftClear(c.element, c.keepClear, c.around, 1280, 10), c.expected) << c.name;
}

} // namespace
} // namespace quorrel::testing
