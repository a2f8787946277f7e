/*
 * Keeps the set of enabled visuals and turns it into the draw list. Enabling a visual puts it in a
 * shared registry, disabling or destroying it takes it out, and CollectDrawn filters what is left
 * and sorts it. The serial given at the first enable settles ties, so equal visuals do not swap
 * places from frame to frame.
 */
#include "platform/render/world_visual.h"

#include "platform/render/component_registry.h"
#include "platform/render/shape_renderer.h"

#include <algorithm>

namespace quorrel {

using Visuals = ComponentRegistry<WorldVisual>;

WorldVisual::~WorldVisual() {
    Visuals::Remove(this);
}

void WorldVisual::OnEnable() {
    // Zero means never enabled, as serials start at 1. A visual switched off and on keeps its
    // number, although it moves to the end of the registry.
    if (serial == 0)
        serial = Visuals::NextSerial();
    Visuals::Add(this);
}

void WorldVisual::OnDisable() {
    Visuals::Remove(this);
}

bool WorldVisual::IsDrawn() const {
    return IsActiveAndEnabled() && !IsDestroying() && Colour.a > 0;
}

void WorldVisual::CollectDrawn(std::vector<WorldVisual*>& out) {
    out.clear();
    for (WorldVisual* v : Visuals::All())
        if (v->IsDrawn())
            out.push_back(v);
    // Heights are read once per visual, so the comparisons work on stored values. Orders 0, 0, 1
    // with heights 2, 1, 0 come out as second, first, third.
    std::vector<std::pair<float, WorldVisual*>> keyed;
    keyed.reserve(out.size());
    for (WorldVisual* v : out)
        keyed.emplace_back(v->GetNode()->Position().y, v);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->SortingOrder != b.second->SortingOrder)
            return a.second->SortingOrder < b.second->SortingOrder;
        if (a.first != b.first)
            return a.first < b.first;
        return a.second->Serial() < b.second->Serial();
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        out[i] = keyed[i].second;
}

const char* ShapeKindName(ShapeKind kind) {
    switch (kind) {
    case ShapeKind::Box:
        return "Box";
    case ShapeKind::Cylinder:
        return "Cylinder";
    case ShapeKind::Sphere:
        return "Sphere";
    case ShapeKind::Capsule:
        return "Capsule";
    case ShapeKind::Circle:
        return "Circle";
    case ShapeKind::Ring:
        return "Ring";
    case ShapeKind::Diamond:
        return "Diamond";
    case ShapeKind::Triangle:
        return "Triangle";
    case ShapeKind::Hexagon:
        return "Hexagon";
    case ShapeKind::Pentagon:
        return "Pentagon";
    case ShapeKind::Star:
        return "Star";
    case ShapeKind::Cross:
        return "Cross";
    case ShapeKind::Quad:
        return "Quad";
    }
    return "Box";
}

} // namespace quorrel
