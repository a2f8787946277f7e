#pragma once
// Finding room on screen for an element that is drawn above others, so it never sits on a control the player
// has to reach.
#include <vector>

#include "platform/screen.h"

namespace quorrel {

// Whether two screen rectangles share any area.
bool Overlaps(const ScreenRect& a, const ScreenRect& b);

// The vertical shift in screen pixels (down is positive) that takes `element` off every rectangle of `keepClear`,
// staying on a screen `screenHeight` pixels tall with `margin` pixels to spare. It tries just above and just below
// `around` first (the panel the controls sit on), then just above and below each rectangle to keep clear; the
// smallest shift that works wins. 0 when nothing overlaps, or when no shift works.
float ShiftClear(const ScreenRect& element, const std::vector<ScreenRect>& keepClear, const ScreenRect& around,
                 float screenHeight, float margin);

} // namespace quorrel
