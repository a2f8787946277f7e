#pragma once
// Each frame, the EventSystem finds the interface element under the pointer and delivers enter, exit, down,
// up, click and drag events (see pointer_events.h). Topmost first: canvases by sort order, then the order of the
// tree (a later sibling is drawn, and hit, above an earlier one). An element is hit when it is a Graphic with
// RaycastTarget, enabled in an active node, no canvas group above it stops raycasts, and the pointer is inside
// its rectangle. It runs as a pre-frame hook, so IsPointerOverUI is fresh when components update.
//
// With ExitOnRelease (the default, as on a touch screen) the pointer hovers only while pressed, and releasing it
// exits whatever it was over; otherwise it hovers like a mouse.
#include "foundation/vector_types.h"
#include "platform/node.h"
#include "platform/ui/pointer_events.h"

#include <vector>

namespace quorrel {

class Graphic;

class EventSystem {
public:
    static EventSystem& Get();

    bool Enabled = true;
    bool ExitOnRelease = true;
    // Pixels the pointer must move while pressed before a drag begins.
    float DragThreshold = 10;

    // One frame of pointer events from Input.
    void Process();
    // One frame of pointer events from the given pointer state (tests and tools).
    void Process(Vector2 position, bool present, bool down, bool up, bool held);

    // The last processed pointer was over an element that catches it.
    bool IsPointerOverUI() const { return overUi; }
    // Would the pointer at `screen` hit an element?
    bool IsPointerOverUI(Vector2 screen) const { return Raycast(screen) != nullptr; }

    // The node of the topmost element at `screen`, or null.
    Node* Raycast(Vector2 screen) const;
    // Every element at `screen`, topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screen) const;

    Node* Hovered() const { return hovered.Get(); }
    Node* Pressed() const { return press.Get(); }
    bool Dragging() const { return dragging; }

    // Forgets the pointer's hover, press and drag without sending anything.
    void Reset();

private:
    void SetHover(Node* target, PointerEventData& data);
    void FillData(PointerEventData& data) const;

    bool overUi = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Vector2 lastPosition;
    Vector2 pressPosition;
    WeakRef<Node> hovered;
    WeakRef<Node> press;
    WeakRef<Node> clickTarget;
    WeakRef<Node> dragTarget;
};

} // namespace quorrel
