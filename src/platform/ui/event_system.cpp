/*
 * Turns a pointer state into events on nodes. Process raycasts once, updates the hover, then
 * handles down, drag and up in that order, so a press and release reported in the same call still
 * work as a tap. The targets found on down are remembered in members until the release, and
 * FillData copies them into the event data whenever they change before a send. Handlers are looked
 * up from the hit node towards the root, so a child graphic can receive the pointer on behalf of
 * its parent.
 */
#include "platform/ui/event_system.h"

#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace quorrel {

namespace {

// VisitGraphics starts at the canvas node and checks groups from there down, so this starts at the
// parent to cover the rest.
bool StopsRaycasts(const Node* canvasNode) {
    // Groups above the canvas node also count.
    return canvasNode->Parent() && !CanvasGroup::BlocksRaycastsAt(canvasNode->Parent());
}

// Finds the nearest node at or above `from` with a live handler of this kind; a press on a
// button's label reaches the button this way.
template <class Handler> Node* FindHandler(Node* from) {
    for (Node* n = from; n; n = n->Parent()) {
        for (Component* c : n->Components())
            if (dynamic_cast<Handler*>(c) && c->IsActiveAndEnabled() && !c->IsDestroying())
                return n;
    }
    return nullptr;
}

template <class Handler, class Call> void Send(Node* node, Call call) {
    if (!node)
        return;
    // Copy: a handler may add or remove components.
    std::vector<Component*> components = node->Components();
    // The state is tested just before each call, since an earlier handler may have disabled a
    // later component.
    for (Component* c : components)
        if (auto* h = dynamic_cast<Handler*>(c); h && c->IsActiveAndEnabled() && !c->IsDestroying())
            call(*h);
}

std::vector<Node*> Chain(Node* node) {
    std::vector<Node*> out;
    for (Node* n = node; n; n = n->Parent())
        out.push_back(n);
    return out;
}

} // namespace

EventSystem& EventSystem::Get() {
    static EventSystem system;
    return system;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<Graphic*> hits;
    for (Canvas* canvas : Canvas::Sorted()) {
        const Node* node = canvas->GetNode();
        if (!node || StopsRaycasts(node))
            continue;
        canvas->VisitGraphics(
            [&](Graphic* g) {
                if (g->RaycastTarget && g->Rect() && g->Rect()->ContainsScreenPoint(screen))
                    hits.push_back(g);
            },
            [](const Node* n) {
                const CanvasGroup* group = n->GetComponent<CanvasGroup>();
                return !group || !group->Enabled() || group->BlocksRaycasts;
            });
    }
    // The walk yields the bottom element first; reversing puts the topmost at the front, where
    // Raycast takes it.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Node* EventSystem::Raycast(Vector2 screen) const {
    std::vector<Graphic*> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front()->GetNode();
}

void EventSystem::Reset() {
    overUi = false;
    dragging = false;
    eligibleForClick = false;
    hovered = nullptr;
    press = nullptr;
    clickTarget = nullptr;
    dragTarget = nullptr;
}

void EventSystem::FillData(PointerEventData& data) const {
    data.PressPosition = pressPosition;
    data.PointerPress = press.Get();
    data.PointerClick = clickTarget.Get();
    data.PointerDrag = dragTarget.Get();
    data.Dragging = dragging;
}

void EventSystem::SetHover(Node* target, PointerEventData& data) {
    Node* old = hovered.Get();
    if (old == target)
        return;
    // Both chains run from the node up to the root. Moving from one child of a panel to another
    // sends an exit to the first and an enter to the second, while the panel itself hears nothing.
    const std::vector<Node*> oldChain = Chain(old), newChain = Chain(target);
    // Set before anything is sent, so a handler that asks Hovered() gets the new target.
    hovered = target;
    // Exits from the deepest up, then enters from the top down, skipping the ancestors both share.
    for (Node* n : oldChain)
        if (std::find(newChain.begin(), newChain.end(), n) == newChain.end())
            Send<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (std::find(oldChain.begin(), oldChain.end(), *it) == oldChain.end())
            Send<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::Process() {
    Process(Input::PointerPosition(), Input::HasPointer(), Input::GetPointerDown(), Input::GetPointerUp(),
            Input::GetPointerHeld());
}

void EventSystem::Process(Vector2 position, bool present, bool down, bool up, bool held) {
    PointerEventData data;
    data.Position = position;
    data.Delta = position - lastPosition;
    if (!Enabled || !present) {
        overUi = false;
        if (hovered)
            SetHover(nullptr, data);
        // Kept current here too, so Delta does not jump when the pointer is processed again.
        lastPosition = position;
        return;
    }
    Node* hit = Raycast(position);
    data.Hit = hit;
    overUi = hit != nullptr;
    FillData(data);

    // With ExitOnRelease a lifted pointer does not start a hover. Testing down as well as held
    // gives an enter to a tap that begins and ends in one call.
    if (!ExitOnRelease || held || down)
        SetHover(hit, data);

    if (down) {
        pressPosition = position;
        clickTarget = FindHandler<IPointerClickHandler>(hit);
        Node* downTarget = FindHandler<IPointerDownHandler>(hit);
        // An element that takes clicks but has no down handler above it still counts as pressed,
        // and gets the up event if it handles one.
        press = downTarget ? downTarget : clickTarget.Get();
        dragTarget = FindHandler<IDragHandler>(hit);
        dragging = false;
        eligibleForClick = true;
        FillData(data);
        Send<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    }

    // Distance is measured from the press point, so slow movement adds up. With a threshold of 10,
    // a press at (100, 100) becomes a drag at (106, 108). Starting a drag gives up the click.
    if ((held || down) && dragTarget && !dragging && (position - pressPosition).Magnitude() >= DragThreshold) {
        dragging = true;
        eligibleForClick = false;
        FillData(data);
        Send<IBeginDragHandler>(dragTarget.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    if (dragging && dragTarget && data.Delta.SqrMagnitude() > 0)
        Send<IDragHandler>(dragTarget.Get(), [&](IDragHandler& h) { h.OnDrag(data); });

    if (up) {
        FillData(data);
        Send<IPointerUpHandler>(press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        Node* clicked = clickTarget.Get();
        // The release must resolve to the same click handler as the press, not to the same
        // graphic: pressing a button's label and releasing on its icon still clicks.
        if (eligibleForClick && clicked && FindHandler<IPointerClickHandler>(hit) == clicked)
            Send<IPointerClickHandler>(clicked, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        if (dragging && dragTarget)
            Send<IEndDragHandler>(dragTarget.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        // Cleared after the up, click and end drag events, so their handlers can still read
        // Pressed() and Dragging().
        press = nullptr;
        clickTarget = nullptr;
        dragTarget = nullptr;
        dragging = false;
        eligibleForClick = false;
        if (ExitOnRelease)
            SetHover(nullptr, data);
    }
    lastPosition = position;
}

} // namespace quorrel
