#pragma once
// The root of a tree of interface elements. A screen-space canvas lays its elements out in a reference
// resolution (720 x 1280 portrait by default) scaled to fit the screen: the scale is the smaller of the two
// ratios, and the canvas spans the whole screen in its own units, centred on its node's origin, y up.
// Canvases are drawn and hit in order of SortOrder (then of creation); the higher one is on top.
// A world-space canvas hangs in the scene: its units are its node's local units, seen through the main camera.
#include "foundation/vector_types.h"
#include "platform/node.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quorrel {

class Graphic;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas final : public Component {
public:
    static constexpr Vector2 DefaultReferenceResolution{720, 1280};

    int SortOrder = 0;
    CanvasRenderMode RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Vector2 ReferenceResolution = DefaultReferenceResolution;
    // Size of a world-space canvas in its units; screen-space canvases follow the screen.
    Vector2 WorldSize{100, 100};

    ~Canvas() override;

    // Screen pixels per canvas unit (1 for world-space canvases).
    float ScaleFactor() const;
    // The canvas rectangle in its own units.
    Vector2 Size() const;

    // A point in the canvas node's local space (canvas units) to screen pixels (top-left origin, y down),
    // and back. World-space canvases go through the main camera; without one the point stays as it is.
    Vector2 LocalToScreen(Vector3 local) const;
    Vector2 ScreenToLocal(Vector2 screen) const;

    // Enabled canvases in active nodes, bottom first.
    static std::vector<Canvas*> Sorted();
    // Enabled graphics of this canvas in drawing order (bottom first), depth first through active nodes,
    // leaving out nested canvases (they come in their own order) and subtrees for which `enter` says no.
    void VisitGraphics(const std::function<void(Graphic*)>& visit,
                       const std::function<bool(const Node*)>& enter = nullptr) const;
    // What the driver draws: every drawn graphic of every canvas, bottom first.
    static void CollectDrawn(std::vector<Graphic*>& out);
    // The nearest canvas at or above the node.
    static Canvas* Of(const Node* node);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unregister();
    uint64_t serial = 0;
};

} // namespace quorrel
