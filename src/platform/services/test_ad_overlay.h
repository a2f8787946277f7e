#pragma once
// The local test ad as a person sees it in the window: a full-screen card with a countdown, a close button and
// a choice to finish or abandon. The window driver draws it from here; every pointer press goes through
// FeedPointer first, so while a test ad waits for its viewer the game underneath never sees the press.
#include <string>

#include "foundation/vector_types.h"
#include "platform/screen.h"

namespace quorrel {

class LocalAdMediation;

namespace TestAdOverlay {

struct Layout {
    ScreenRect Card;
    ScreenRect Finish;
    ScreenRect Abandon;
    ScreenRect Close; // abandons while the countdown runs, finishes once it has run out
};

// What the overlay shows this frame.
struct View {
    bool Shown = false;
    std::string Title; // "Test ad" / "Test interstitial" / "Test offer wall"
    std::string Placement;
    std::string Countdown; // "Reward in 3 s", "Reward ready"; empty for ads without a reward
    bool CountdownOver = false;
};

// The installed local test-ad service when a test ad on screen waits for its viewer; else null.
LocalAdMediation* Waiting();
View Current();
// Placed on a screen of the given logical size.
Layout LayoutFor(int width, int height);
// A pointer press or release at a logical position: true when the overlay took it (the game must not see it).
bool FeedPointer(Vector2 logical, bool down);

} // namespace TestAdOverlay
} // namespace quorrel
