/*
 * Builds candidate vertical shifts in two tiers and runs each through one test for screen bounds
 * and overlap. The first tier with a working shift ends the search, so clearing the panel wins
 * even over a smaller shift beside a control.
 */
#include "ui/keep_clear.h"

#include <cmath>

namespace quorrel {

bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
    // The comparisons are strict, so rectangles that only touch at an edge do not overlap.
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

float ShiftClear(const ScreenRect& element, const std::vector<ScreenRect>& keepClear, const ScreenRect& around,
                 float screenHeight, float margin) {
    auto clearAt = [&](float dy) {
        ScreenRect moved = element;
        moved.Y += dy;
        if (moved.Y < 0 || moved.Y + moved.Height > screenHeight)
            return false;
        for (const ScreenRect& r : keepClear)
            if (Overlaps(moved, r))
                return false;
        return true;
    };
    if (clearAt(0))
        return 0;
    // For an element at Y 100, height 50, and a rectangle at Y 120, height 40, margin 10 gives -40
    // above and 70 below.
    auto aboveOf = [&](const ScreenRect& r) { return r.Y - margin - (element.Y + element.Height); };
    auto belowOf = [&](const ScreenRect& r) { return r.Y + r.Height + margin - element.Y; };

    // Off the panel altogether reads best; next to the control itself is the fallback.
    std::vector<std::vector<float>> tiers = {{aboveOf(around), belowOf(around)}, {}};
    for (const ScreenRect& r : keepClear) {
        tiers[1].push_back(aboveOf(r));
        tiers[1].push_back(belowOf(r));
    }
    for (const auto& tier : tiers) {
        bool found = false;
        float best = 0;
        for (float dy : tier)
            if (clearAt(dy) && (!found || std::fabs(dy) < std::fabs(best))) {
                best = dy;
                found = true;
            }
        if (found)
            return best;
    }
    return 0;
}

} // namespace quorrel
