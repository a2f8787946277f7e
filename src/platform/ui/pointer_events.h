#pragma once
// Pointer events of the interface, delivered by the EventSystem to components that implement these
// interfaces. An event goes to the first node, from the element under the pointer up through its parents,
// that has an enabled component handling it.
#include "foundation/vector_types.h"
#include "platform/node.h"

namespace quorrel {

struct PointerEventData {
    // Screen pixels, top-left origin, y down.
    Vector2 Position;
    Vector2 PressPosition;
    // Movement since the last frame.
    Vector2 Delta;
    // The topmost element under the pointer (the graphic's node), if any.
    Node* Hit = nullptr;
    // The node that took the press, the one that may get the click, and the one being dragged.
    Node* PointerPress = nullptr;
    Node* PointerClick = nullptr;
    Node* PointerDrag = nullptr;
    bool Dragging = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

// Goes to the node that took the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

// A press and release on the same element, with no drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

} // namespace quorrel
