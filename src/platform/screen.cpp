/*
 * Keeps one process-wide record of the screen's size, density and safe area, which the static
 * methods read or replace. Sizes that are not positive become 1 and such densities become the
 * default, so readers can divide by them.
 */
#include "platform/screen.h"

namespace quorrel {

namespace {
struct ScreenState {
    int Width = Screen::DefaultWidth;
    int Height = Screen::DefaultHeight;
    float Dpi = Screen::DefaultDpi;
    bool SafeAreaSet = false;
    ScreenRect SafeArea;
};
ScreenState screen;
} // namespace

int Screen::Width() {
    return screen.Width;
}
int Screen::Height() {
    return screen.Height;
}
float Screen::Dpi() {
    return screen.Dpi;
}
ScreenRect Screen::SafeArea() {
    return screen.SafeAreaSet ? screen.SafeArea : ScreenRect{0, 0, float(screen.Width), float(screen.Height)};
}
void Screen::SetSize(int width, int height) {
    screen.Width = width > 0 ? width : 1;
    screen.Height = height > 0 ? height : 1;
}
void Screen::SetDpi(float dpi) {
    screen.Dpi = dpi > 0 ? dpi : DefaultDpi;
}
void Screen::SetSafeArea(ScreenRect area) {
    screen.SafeArea = area;
    screen.SafeAreaSet = true;
}
void Screen::Reset() {
    // Also clears the safe-area flag, so SafeArea returns the whole default screen again.
    screen = ScreenState{};
}

} // namespace quorrel
