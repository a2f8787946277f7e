#pragma once
// Ray casts against box colliders. A collider takes part while it is enabled and its node is active; its layer
// is its node's Layer, matched against the layer mask bit (1 << layer).
#include <limits>
#include <span>

#include "platform/camera.h"
#include "platform/node.h"

namespace quorrel {

class BoxCollider;

struct RaycastHit {
    BoxCollider* Collider = nullptr;
    Vector3 Point;
    Vector3 Normal;
    float Distance = 0;
    Node* GetNode() const;
};

// A box in its node's local space (so it turns and scales with the node).
class BoxCollider : public Component {
public:
    BoxCollider();
    ~BoxCollider() override;

    Vector3 Center;
    Vector3 Size = Vector3::One();

    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const;
};

constexpr int LayerBit(int layer) {
    return int(1u << unsigned(layer));
}

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Fills `hits` with the nearest hits, nearest first, and returns how many; more hits than the buffer holds
    // keep the nearest ones. Allocates nothing. A ray starting inside a box hits it at distance 0.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> hits, float maxDistance = Infinity,
                               int layerMask = AllLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, int layerMask = AllLayers);
};

} // namespace quorrel
