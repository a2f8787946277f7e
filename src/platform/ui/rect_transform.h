#pragma once
// The rectangle of an interface element inside its parent's rectangle.
//
// Anchors (0..1 in the parent's rectangle) fix the element's reference point and how its size follows the
// parent: size = SizeDelta + parent size x (AnchorMax - AnchorMin). The pivot (0..1 in the element) is the
// point that sits at the anchored position, and the point that scales and turns. The node's local position
// mirrors the anchored position in the parent's units, so node moves and tweens move the element too: whichever
// was written last wins, and the anchored position is kept when the parent changes size.
// Before the element is first laid out, a local position already on its node counts as its anchored position.
// A parent node without a rectangle (and without a canvas) counts as an empty rectangle at its origin.
#include "foundation/vector_types.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"

#include <array>

namespace quorrel {

class Canvas;

class RectTransform final : public Component {
public:
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 SizeDelta{100, 100};

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    void SetAnchors(Vector2 min, Vector2 max) {
        AnchorMin = min;
        AnchorMax = max;
    }
    // Fills the parent, inset by nothing.
    void Stretch();

    // Width and height in the element's units.
    Vector2 Size() const;
    // Sets SizeDelta so that the size becomes `size`.
    void SetSize(Vector2 size);
    // The rectangle around the pivot in the node's local units: min corner and max corner.
    Vector2 LocalMin() const;
    Vector2 LocalMax() const;

    // Corners on screen in pixels (bottom-left, top-left, top-right, bottom-right of the element), after
    // every scale and turn above it.
    std::array<Vector2, 4> ScreenCorners() const;
    // Bounding box of the corners.
    ScreenRect ScreenBounds() const;
    // Inside the element's turned and scaled rectangle.
    bool ContainsScreenPoint(Vector2 screen) const;
    // The pivot on screen.
    Vector2 ScreenPosition() const;

    Canvas* GetCanvas() const { return Canvas::Of(GetNode()); }

    // Brings the node's local position in line with the anchored position (and adopts a node move).
    void Refresh() const;
    // Refreshes every rectangle from the top of the tree down to this one.
    void RefreshChain() const;

private:
    struct ParentRect {
        Vector2 size;
        Vector2 pivot{0.5f, 0.5f};
    };
    ParentRect Parent() const;
    Vector2 AnchorReference(const ParentRect& parent) const;

    mutable Vector2 anchored;
    mutable Vector2 lastWritten;
    mutable bool synced = false;
};

} // namespace quorrel
