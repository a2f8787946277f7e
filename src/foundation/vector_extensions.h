/*
 * Stateless helpers that take vectors by value and return a new one or a number, so the caller's
 * vector changes only if the result is assigned back. XZ puts z into the y of its Vector2, which
 * the 2-vector overloads then treat as y.
 */
#pragma once
// Small conveniences on the 2- and 3-vectors: directions, distances, ground-plane projection, one-component edits.
#include "foundation/vector_types.h"

namespace quorrel {

class VectorExtensions {
public:
    // Normalised (b - a); zero when a == b.
    static Vector3 GetDirectionTo(Vector3 a, Vector3 b) {
        Vector3 d = b - a;
        float m = d.Magnitude();
        // Testing the length first avoids dividing zero by zero for coincident points; a NaN
        // length also fails the test and gives zero.
        return m > 0 ? d / m : Vector3{};
    }
    static Vector2 GetDirectionTo(Vector2 a, Vector2 b) {
        Vector2 d = b - a;
        float m = d.Magnitude();
        return m > 0 ? d / m : Vector2{};
    }
    // The result is in squared units, so compare it with a squared limit: points 5 apart give 25.
    static float GetSqrDistanceTo(Vector3 a, Vector3 b) { return (b - a).SqrMagnitude(); }
    static float GetSqrDistanceTo(Vector2 a, Vector2 b) { return (b - a).SqrMagnitude(); }
    static float GetDistanceTo(Vector3 a, Vector3 b) { return (b - a).Magnitude(); }
    static float GetDistanceTo(Vector2 a, Vector2 b) { return (b - a).Magnitude(); }

    // The ground-plane position (x, z).
    static Vector2 XZ(Vector3 v) { return {v.x, v.z}; }

    static Vector3 SetX(Vector3 v, float x) { return {x, v.y, v.z}; }
    static Vector3 SetY(Vector3 v, float y) { return {v.x, y, v.z}; }
    static Vector3 SetZ(Vector3 v, float z) { return {v.x, v.y, z}; }
    static Vector2 SetX(Vector2 v, float x) { return {x, v.y}; }
    static Vector2 SetY(Vector2 v, float y) { return {v.x, y}; }

    // Offsets one component and keeps the others: AddX of (1, 2, 3) by 5 gives (6, 2, 3).
    static Vector3 AddX(Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
    static Vector3 AddY(Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
    static Vector3 AddZ(Vector3 v, float z) { return {v.x, v.y, v.z + z}; }
    static Vector2 AddX(Vector2 v, float x) { return {v.x + x, v.y}; }
    static Vector2 AddY(Vector2 v, float y) { return {v.x, v.y + y}; }

    // Divides component by component, so (6, 8) by (2, 4) gives (3, 2) in the 2-vector form.
    static Vector3 Divide(Vector3 a, Vector3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
    static Vector2 Divide(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
};

} // namespace quorrel
