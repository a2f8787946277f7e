#pragma once
// A named sprite drawn at its node in the world: glows, rings, path strips, pointer fingers.
#include "platform/render/world_visual.h"

#include <string>

namespace quorrel {

class SpriteRenderer final : public WorldVisual {
public:
    std::string Sprite;
    // In the node's local units.
    Vector2 Size = Vector2::One();
    bool FlipX = false;
    bool FlipY = false;
    // Stands upright facing the camera with its bottom edge at the node, mirrored when the node faces left;
    // otherwise it lies in the node's x-y plane.
    bool Billboard = false;
};

} // namespace quorrel
