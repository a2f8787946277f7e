/*
 * Turns pointer samples fed at any time into one steady state per frame: FeedPointer collects
 * edges, BeginFrame publishes them and EndFrame clears the down and up flags.
 */
#include "platform/input.h"

namespace quorrel {

namespace {
struct PointerState {
    // Fed since the last frame.
    Vector2 FedPosition;
    bool FedPressed = false;
    bool SawPress = false;
    bool SawRelease = false;
    bool Fed = false;
    // This frame's.
    Vector2 Position;
    bool Down = false, Up = false, Held = false, Present = false;
};
PointerState pointer;
} // namespace

Vector2 Input::PointerPosition() {
    return pointer.Position;
}
bool Input::GetPointerDown() {
    return pointer.Down;
}
bool Input::GetPointerUp() {
    return pointer.Up;
}
bool Input::GetPointerHeld() {
    return pointer.Held;
}
bool Input::HasPointer() {
    return pointer.Present;
}

void Input::FeedPointer(Vector2 position, bool pressed) {
    // Only a change against the last fed state counts, so feeding pressed twice makes one press.
    if (pressed && !pointer.FedPressed)
        pointer.SawPress = true;
    if (!pressed && pointer.FedPressed)
        pointer.SawRelease = true;
    pointer.FedPressed = pressed;
    pointer.FedPosition = position;
    pointer.Fed = true;
}

void Input::BeginFrame() {
    pointer.Position = pointer.FedPosition;
    pointer.Down = pointer.SawPress;
    pointer.Up = pointer.SawRelease;
    // The fed state is not cleared, so a held pointer stays held through frames without a feed.
    pointer.Held = pointer.FedPressed;
    pointer.Present = pointer.Fed;
    pointer.SawPress = pointer.SawRelease = false;
}

void Input::EndFrame() {
    pointer.Down = pointer.Up = false;
}

void Input::Reset() {
    pointer = PointerState{};
}

} // namespace quorrel
