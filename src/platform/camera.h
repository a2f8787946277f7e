#pragma once
// An orthographic camera looking over the ground plane (x, z). Its node's world position and rotation place
// the view; OrthographicSize is half the view height in world units, and the width follows the screen's aspect.
// Screen points are pixels, top-left origin, y down (as Input gives them).
#include "foundation/vector_types.h"
#include "platform/node.h"

namespace quorrel {

struct Ray {
    Vector3 Origin;
    Vector3 Direction; // unit length
    Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : Origin(origin), Direction(direction.Normalized()) {}
    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

struct Plane {
    Vector3 Normal = Vector3::Up(); // unit length
    float Distance = 0;             // Dot(Normal, p) + Distance == 0 for points p on the plane
    Plane() = default;
    Plane(Vector3 normal, Vector3 point);
    float GetDistanceToPoint(Vector3 p) const { return Dot(Normal, p) + Distance; }
    // The distance along the ray to the plane; false when the ray is parallel or the plane lies behind it.
    bool Raycast(const Ray& ray, float& enter) const;
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float OrthographicSize = 5;
    // Candidates for Main(); the first in creation order that is enabled and active wins.
    bool IsMain = true;

    static Camera* Main();

    // Pixel size of the view: the screen's unless set (0 follows the screen again).
    void SetPixelSize(int width, int height);
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // x, y in pixels; z the depth in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector2 WorldToScreen(Vector3 world) const;
    // From the camera's plane through the screen point along the view direction.
    Ray ScreenPointToRay(Vector2 screen) const;
    // The point of the horizontal plane y = groundHeight under the screen point; the ray's origin when the
    // camera looks parallel to the plane.
    Vector3 ScreenToWorld(Vector2 screen, float groundHeight = 0) const;

private:
    int pixelWidth = 0, pixelHeight = 0;
};

} // namespace quorrel
