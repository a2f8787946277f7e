#pragma once
// A solid shape drawn at its node: the game's turrets, enemies, tiles and props are built from these. Size is
// in the node's local units (x width, y height, z depth); flat kinds lie in the node's x-z plane. An optional
// label (a turret's level number) is drawn over it, so levels can be told apart without colour.
#include "platform/render/world_visual.h"

#include <string>

namespace quorrel {

enum class ShapeKind {
    Box,
    Cylinder,
    Sphere,
    Capsule,
    Circle,
    Ring,
    Diamond,
    Triangle,
    Hexagon,
    Pentagon,
    Star,
    Cross,
    Quad
};

const char* ShapeKindName(ShapeKind kind);

struct ShapeOutline {
    bool Enabled = false;
    Color Colour = Color::Black();
    // In the node's local units.
    float Width = 0.05f;
};

class ShapeRenderer final : public WorldVisual {
public:
    ShapeKind Shape = ShapeKind::Box;
    Vector3 Size = Vector3::One();
    // Corners of a star, sides of a polygon kind that has a choice.
    int Points = 5;
    ShapeOutline Outline;

    std::string Label;
    Color LabelColour = Color::White();
    // Height of the label's characters in local units.
    float LabelSize = 0.4f;
    // Where the label sits, from the node's origin in its local units.
    Vector3 LabelOffset{0, 0.75f, 0};
};

} // namespace quorrel
