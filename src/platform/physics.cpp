/*
 * Casts rays against box colliders, which list themselves in the engine's state while they exist.
 * A cast walks that list in creation order, drops colliders by activity and layer, and runs a slab
 * test in each remaining box's local space. Hits are then inserted by distance into the caller's
 * buffer, so the cast needs no storage of its own.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine_state.h"

namespace quorrel {

Node* RaycastHit::GetNode() const {
    return Collider ? Collider->GetNode() : nullptr;
}

BoxCollider::BoxCollider() {
    if (Engine* e = Engine::TryCurrent())
        e->State().Colliders.push_back(this);
}

BoxCollider::~BoxCollider() {
    if (Engine* e = Engine::TryCurrent())
        std::erase(e->State().Colliders, this);
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Node* n = GetNode();
    if (!n)
        return false;
    Matrix4x4 toLocal = n->WorldToLocalMatrix();
    Vector3 o = toLocal.MultiplyPoint(ray.Origin);
    Vector3 d = toLocal.MultiplyVector(ray.Direction);
    Vector3 lo = Center - Size * 0.5f, hi = Center + Size * 0.5f;
    float origin[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
    float low[3] = {lo.x, lo.y, lo.z}, high[3] = {hi.x, hi.y, hi.z};
    // The local parameter equals the world distance: the world direction has unit length.
    float tMin = -Physics::Infinity, tMax = Physics::Infinity;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these two faces never crosses them, so it only has to start between
        // them; this also avoids dividing by zero.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < low[i] || origin[i] > high[i])
                return false;
            continue;
        }
        // For a unit box at the origin with node scale 2, a ray from z = -5 along +z has local
        // origin -2.5 and direction 0.5: t1 = (-0.5 + 2.5) / 0.5 = 4, the world distance to the
        // face at z = -1.
        float t1 = (low[i] - origin[i]) / dir[i], t2 = (high[i] - origin[i]) / dir[i];
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tMin) {
            tMin = t1;
            // The last plane entered is the face that is hit; its sign is -1 for a low face and 1
            // for a high one.
            axis = i;
            sign = s;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax)
            return false;
    }
    if (tMax < 0)
        return false;
    float distance = std::max(tMin, 0.0f);
    if (distance > maxDistance)
        return false;
    hit.Collider = const_cast<BoxCollider*>(this);
    hit.Distance = distance;
    hit.Point = ray.GetPoint(distance);
    // The ray starts inside the box and enters no face, so the normal points back along the ray.
    if (tMin < 0 || axis < 0) {
        hit.Normal = -ray.Direction;
    } else {
        // Normals go through the inverse transpose so that scaled boxes keep them perpendicular.
        hit.Normal = Vector3(toLocal.m[0][axis], toLocal.m[1][axis], toLocal.m[2][axis]) * sign;
        hit.Normal = hit.Normal.Normalized();
    }
    return true;
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> hits, float maxDistance, int layerMask) {
    Engine* e = Engine::TryCurrent();
    if (!e || hits.empty())
        return 0;
    int count = 0;
    const int capacity = int(hits.size());
    RaycastHit hit;
    for (BoxCollider* c : e->State().Colliders) {
        const Node* n = c->GetNode();
        // The layer range is tested before the shift, which is undefined outside 0..31.
        if (!n || !c->IsActiveAndEnabled() || c->IsDestroying() || n->Layer < 0 || n->Layer > 31 ||
            !(unsigned(layerMask) & (1u << unsigned(n->Layer))))
            continue;
        if (!c->IntersectRay(ray, maxDistance, hit))
            continue;
        if (count == capacity && hit.Distance >= hits[count - 1].Distance)
            continue;
        // Insert in distance order; equal distances keep the order of the colliders' creation.
        int at = count < capacity ? count : capacity - 1;
        // A full buffer loses its farthest hit: with 3 and 7 stored in two places, a hit at 5
        // replaces the 7.
        while (at > 0 && hits[at - 1].Distance > hit.Distance) {
            if (at < capacity)
                hits[at] = hits[at - 1];
            --at;
        }
        hits[at] = hit;
        if (count < capacity)
            ++count;
    }
    return count;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    // A miss leaves the caller's hit unchanged.
    return RaycastNonAlloc(ray, std::span<RaycastHit>(&hit, 1), maxDistance, layerMask) == 1;
}

} // namespace quorrel
