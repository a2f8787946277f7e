/*
 * Works out where an interface element sits from its anchors, pivot and parent rectangle, and
 * keeps the node's local position in step. Size recurses through Parent until it meets a canvas or
 * a node without a rectangle. Refresh reconciles the anchored position with the node, using the
 * value it last wrote to tell a node move from its own write. The screen queries run RefreshChain
 * before they read node transforms, then map through the canvas.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <vector>

namespace quorrel {

namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vector2 Mix(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

} // namespace

RectTransform::ParentRect RectTransform::Parent() const {
    Node* parent = GetNode() ? GetNode()->Parent() : nullptr;
    if (!parent)
        return {};
    if (Canvas* canvas = parent->GetComponent<Canvas>())
        return {canvas->Size(), {0.5f, 0.5f}};
    if (RectTransform* rect = parent->GetComponent<RectTransform>())
        return {rect->Size(), rect->Pivot};
    return {};
}

// In a parent 200 wide with pivot 0.5 the left edge is at -100, so both anchors at 1 give -100 +
// 200 = 100, the right edge. When the anchors differ, the element's own pivot picks the point
// between them.
Vector2 RectTransform::AnchorReference(const ParentRect& parent) const {
    Vector2 parentMin = Mul(parent.pivot, parent.size) * -1.0f;
    return parentMin + Mul(parent.size, Mix(AnchorMin, AnchorMax, Pivot));
}

void RectTransform::Refresh() const {
    Node* node = GetNode();
    if (!node)
        return;
    const Vector2 reference = AnchorReference(Parent());
    const Vector3 local = node->LocalPosition();
    const Vector2 at{local.x, local.y};
    // The first refresh takes the node's position as the anchored one without subtracting the
    // reference.
    if (!synced) {
        anchored = at;
        synced = true;
    } else if (at != lastWritten) {
        // Moved (or re-parented) as a node: its place now is the truth.
        anchored = at - reference;
    }
    // When only the parent's size changed, the node follows: with anchored at -20, a reference
    // going from 100 to 150 moves it from 80 to 130.
    const Vector2 want = reference + anchored;
    if (want != at)
        node->SetLocalPosition({want.x, want.y, local.z});
    lastWritten = want;
}

void RectTransform::RefreshChain() const {
    // Top-down, so each refresh sees its parents already in place.
    std::vector<const RectTransform*> chain;
    for (const Node* n = GetNode(); n; n = n->Parent()) {
        if (n->GetComponent<Canvas>())
            break;
        if (const RectTransform* r = n->GetComponent<RectTransform>())
            chain.push_back(r);
    }
    for (size_t i = chain.size(); i-- > 0;)
        chain[i]->Refresh();
}

Vector2 RectTransform::AnchoredPosition() const {
    Refresh();
    return anchored;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    // Settles the first sync or a pending node move; otherwise the second Refresh would adopt the
    // node's old place over the new position.
    Refresh();
    anchored = position;
    Refresh();
}

void RectTransform::Stretch() {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    SizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

// Stretched across a parent 400 wide, a SizeDelta of -20 gives 380.
Vector2 RectTransform::Size() const {
    Vector2 parent = Parent().size;
    return SizeDelta + Mul(parent, AnchorMax - AnchorMin);
}

void RectTransform::SetSize(Vector2 size) {
    Vector2 parent = Parent().size;
    SizeDelta = size - Mul(parent, AnchorMax - AnchorMin);
}

Vector2 RectTransform::LocalMin() const {
    return Mul(Pivot, Size()) * -1.0f;
}
Vector2 RectTransform::LocalMax() const {
    return Mul(Vector2(1, 1) - Pivot, Size());
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
    RefreshChain();
    std::array<Vector2, 4> out{};
    Node* node = GetNode();
    Canvas* canvas = GetCanvas();
    // Without a node or canvas the four corners are identical, so ContainsScreenPoint is false.
    if (!node || !canvas)
        return out;
    const Vector2 lo = LocalMin(), hi = LocalMax();
    const Vector3 corners[4] = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
    const Matrix4x4& toWorld = node->LocalToWorldMatrix();
    const Matrix4x4 toCanvas = canvas->GetNode()->WorldToLocalMatrix();
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = canvas->LocalToScreen(toCanvas.MultiplyPoint(toWorld.MultiplyPoint(corners[i])));
    return out;
}

ScreenRect RectTransform::ScreenBounds() const {
    auto c = ScreenCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
    auto c = ScreenCorners();
    bool anyPositive = false, anyNegative = false;
    for (size_t i = 0; i < 4; ++i) {
        // The corners follow the outline, so a point inside is on the same side of all four edges,
        // whichever way round they run on screen. A point on an edge gives 0 there and still
        // counts as inside.
        float side = Cross(c[(i + 1) % 4] - c[i], p - c[i]);
        anyPositive |= side > 0;
        anyNegative |= side < 0;
    }
    // A flat rectangle (scale 0) has every side 0 and holds nothing.
    return (anyPositive || anyNegative) && !(anyPositive && anyNegative);
}

Vector2 RectTransform::ScreenPosition() const {
    RefreshChain();
    Canvas* canvas = GetCanvas();
    Node* node = GetNode();
    if (!node || !canvas)
        return {};
    return canvas->LocalToScreen(canvas->GetNode()->InverseTransformPoint(node->Position()));
}

} // namespace quorrel
