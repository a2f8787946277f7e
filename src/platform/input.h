#pragma once
// Pointer input (one pointer: mouse or first finger). Positions are screen pixels with the origin at the
// top-left corner, y growing downwards. The driver or a test feeds the pointer at any time; what was fed since
// the last frame becomes the state of the next frame at its start. A press and release fed between two frames
// both show (down and up in the same frame).
#include "foundation/vector_types.h"

namespace quorrel {

class Input {
public:
    static Vector2 PointerPosition();
    static bool GetPointerDown(); // pressed during this frame
    static bool GetPointerUp();   // released during this frame
    static bool GetPointerHeld(); // down at the start of this frame
    // False until the pointer was first fed (a touch screen without a touch).
    static bool HasPointer();

    static void FeedPointer(Vector2 position, bool pressed);

    // Engine use: apply the fed pointer at frame start; clear the frame flags at frame end; reset.
    static void BeginFrame();
    static void EndFrame();
    static void Reset();
};

} // namespace quorrel
