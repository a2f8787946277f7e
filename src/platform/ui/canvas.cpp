/*
 * Registers enabled canvases, converts between canvas units and screen pixels, and walks the
 * graphics below a canvas in drawing order. ScaleFactor is the base of the screen-space maths:
 * Size divides the screen by it, and the two point conversions use both. Drawing and hit testing
 * share Sorted and VisitGraphics, so what is drawn on top is also what is hit first.
 */
#include "platform/ui/canvas.h"

#include "platform/camera.h"
#include "platform/render/component_registry.h"
#include "platform/screen.h"
#include "platform/ui/graphic.h"

#include <algorithm>

namespace quorrel {

using Canvases = ComponentRegistry<Canvas>;

Canvas::~Canvas() {
    Unregister();
}

void Canvas::OnEnable() {
    // The serial is given once and kept, so disabling and enabling a canvas does not change its
    // place among canvases of equal SortOrder.
    if (serial == 0)
        serial = Canvases::NextSerial();
    Canvases::Add(this);
}

void Canvas::OnDisable() {
    Unregister();
}
void Canvas::OnDestroy() {
    Unregister();
}

// Can run several times for one canvas, from OnDisable, OnDestroy and the destructor, so Remove
// has to accept a canvas that is no longer registered.
void Canvas::Unregister() {
    Canvases::Remove(this);
}

float Canvas::ScaleFactor() const {
    if (RenderMode == CanvasRenderMode::WorldSpace)
        return 1;
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0)
        return 1;
    // The smaller ratio makes the whole reference area fit. A 1080 x 2400 screen with a 720 x 1280
    // reference gives min(1.5, 1.875) = 1.5, and Size then returns 720 x 1600, with the spare
    // height going to the canvas.
    float s = std::min(float(Screen::Width()) / ReferenceResolution.x, float(Screen::Height()) / ReferenceResolution.y);
    // Size and ScreenToLocal divide by this, so a screen with no width or height must not yield 0.
    return s > 0 ? s : 1;
}

Vector2 Canvas::Size() const {
    if (RenderMode == CanvasRenderMode::WorldSpace)
        return WorldSize;
    float s = ScaleFactor();
    return {float(Screen::Width()) / s, float(Screen::Height()) / s};
}

Vector2 Canvas::LocalToScreen(Vector3 local) const {
    if (RenderMode == CanvasRenderMode::WorldSpace) {
        Vector3 world = GetNode()->TransformPoint(local);
        Camera* camera = Camera::Main();
        return camera ? camera->WorldToScreen(world) : Vector2(world.x, world.y);
    }
    Vector2 size = Size();
    float s = ScaleFactor();
    // Moves the origin from the centre to the top left and flips y. With size 720 x 1600 and scale
    // 1.5, local (0, 0) becomes (540, 1200), the middle of a 1080 x 2400 screen.
    return {(local.x + size.x * 0.5f) * s, (size.y * 0.5f - local.y) * s};
}

Vector2 Canvas::ScreenToLocal(Vector2 screen) const {
    if (RenderMode == CanvasRenderMode::WorldSpace) {
        Camera* camera = Camera::Main();
        if (!camera)
            return screen;
        Vector3 world = camera->ScreenToWorld(screen, GetNode()->Position().y);
        Vector3 local = GetNode()->InverseTransformPoint(world);
        return {local.x, local.y};
    }
    Vector2 size = Size();
    float s = ScaleFactor();
    return {screen.x / s - size.x * 0.5f, size.y * 0.5f - screen.y / s};
}

std::vector<Canvas*> Canvas::Sorted() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvases::All())
        if (c->IsActiveAndEnabled() && !c->IsDestroying())
            out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // The serial breaks ties because std::sort does not keep the order of equal elements;
        // otherwise equal canvases could swap places.
        return a->SortOrder != b->SortOrder ? a->SortOrder < b->SortOrder : a->serial < b->serial;
    });
    return out;
}

namespace {

void Visit(const Node* node, const Canvas* canvas, const std::function<void(Graphic*)>& visit,
           const std::function<bool(const Node*)>& enter) {
    if (!node->ActiveInHierarchy() || node->IsDestroying() || (enter && !enter(node)))
        return;
    // A node's own graphics come before those of its children, so a parent lies beneath its
    // children and a later sibling covers an earlier one.
    for (Component* c : node->Components())
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->IsActiveAndEnabled() && !g->IsDestroying())
            visit(g);
    for (const Node* child : node->Children()) {
        const Canvas* own = child->GetComponent<Canvas>();
        if (!own || own == canvas)
            Visit(child, canvas, visit, enter);
    }
}

} // namespace

void Canvas::VisitGraphics(const std::function<void(Graphic*)>& visit,
                           const std::function<bool(const Node*)>& enter) const {
    if (GetNode())
        Visit(GetNode(), this, visit, enter);
}

void Canvas::CollectDrawn(std::vector<Graphic*>& out) {
    // The caller's vector is emptied but usually keeps its capacity, so passing the same one again
    // saves allocations.
    out.clear();
    for (Canvas* canvas : Sorted())
        canvas->VisitGraphics([&out](Graphic* g) {
            if (g->IsDrawn())
                out.push_back(g);
        });
}

Canvas* Canvas::Of(const Node* node) {
    for (const Node* n = node; n; n = n->Parent())
        if (Canvas* c = n->GetComponent<Canvas>())
            return c;
    return nullptr;
}

} // namespace quorrel
