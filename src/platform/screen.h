#pragma once
// The screen the game draws into, in pixels; set by the driver (defaults to a 720x1280 portrait phone).
#include "foundation/vector_types.h"

namespace quorrel {

struct ScreenRect {
    float X = 0, Y = 0, Width = 0, Height = 0; // top-left origin, pixels
    constexpr bool operator==(const ScreenRect&) const = default;
    constexpr bool Contains(Vector2 p) const { return p.x >= X && p.y >= Y && p.x < X + Width && p.y < Y + Height; }
};

class Screen {
public:
    static constexpr int DefaultWidth = 720;
    static constexpr int DefaultHeight = 1280;
    static constexpr float DefaultDpi = 320;

    static int Width();
    static int Height();
    static float Dpi();
    // The part of the screen free of notches and rounded corners; the whole screen unless set.
    static ScreenRect SafeArea();

    // Keeps a safe area that was set explicitly; otherwise it follows the size.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(ScreenRect area);
    static void Reset();
};

} // namespace quorrel
