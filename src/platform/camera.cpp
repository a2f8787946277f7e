/*
 * Converts between world points and screen pixels for an orthographic view, and finds the camera
 * in use. Cameras join the running engine's list on construction and leave it on destruction, and
 * Main searches that list. The conversions measure along the node's own axes in units of half the
 * view size; ScreenPointToRay reverses the x and y of WorldToScreenPoint, and ScreenToWorld
 * follows its ray to the ground.
 */
#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine_state.h"
#include "platform/screen.h"

namespace quorrel {

// Distance uses the member Normal, which is declared first and so already has unit length. An
// upward plane through height 2 gets Distance -2.
Plane::Plane(Vector3 normal, Vector3 point) : Normal(normal.Normalized()), Distance(-Dot(Normal, point)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float denom = Dot(ray.Direction, Normal);
    float dist = -Dot(ray.Origin, Normal) - Distance;
    if (std::fabs(denom) < 1e-7f) {
        enter = 0;
        return false;
    }
    // This solves Dot(Origin + enter * Direction, Normal) + Distance = 0. A plane behind the ray
    // gives a negative value, which is still written to enter.
    enter = dist / denom;
    return enter > 0;
}

Camera::Camera() {
    if (Engine* e = Engine::TryCurrent())
        e->State().Cameras.push_back(this);
}

Camera::~Camera() {
    if (Engine* e = Engine::TryCurrent())
        std::erase(e->State().Cameras, this);
}

Camera* Camera::Main() {
    Engine* e = Engine::TryCurrent();
    if (!e)
        return nullptr;
    for (Camera* c : e->State().Cameras)
        if (c->IsMain && c->GetNode() && c->IsActiveAndEnabled() && !c->IsDestroying())
            return c;
    return nullptr;
}

void Camera::SetPixelSize(int width, int height) {
    pixelWidth = std::max(0, width);
    pixelHeight = std::max(0, height);
}

int Camera::PixelWidth() const {
    return pixelWidth > 0 ? pixelWidth : Screen::Width();
}
int Camera::PixelHeight() const {
    return pixelHeight > 0 ? pixelHeight : Screen::Height();
}
float Camera::Aspect() const {
    return float(PixelWidth()) / float(std::max(1, PixelHeight()));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Node* n = GetNode();
    Quaternion rot = n->Rotation();
    Vector3 d = world - n->Position();
    float halfH = OrthographicSize, halfW = OrthographicSize * Aspect();
    float x = Dot(d, rot * Vector3::Right()) / halfW;
    float y = Dot(d, rot * Vector3::Up()) / halfH;
    // x and y run from -1 to 1 with y up, so y is flipped for pixels: in an 800 by 600 view, x =
    // 0.5 and y = 0.5 land on (600, 150).
    return {(x + 1) * 0.5f * float(PixelWidth()), (1 - y) * 0.5f * float(PixelHeight()),
            Dot(d, rot * Vector3::Forward())};
}

Vector2 Camera::WorldToScreen(Vector3 world) const {
    Vector3 p = WorldToScreenPoint(world);
    return {p.x, p.y};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Node* n = GetNode();
    Quaternion rot = n->Rotation();
    float x = screen.x / float(PixelWidth()) * 2 - 1;
    float y = 1 - screen.y / float(PixelHeight()) * 2;
    Vector3 origin = n->Position() + rot * Vector3::Right() * (x * OrthographicSize * Aspect()) +
                     rot * Vector3::Up() * (y * OrthographicSize);
    return Ray(origin, rot * Vector3::Forward());
}

Vector3 Camera::ScreenToWorld(Vector2 screen, float groundHeight) const {
    Ray ray = ScreenPointToRay(screen);
    Plane ground(Vector3::Up(), {0, groundHeight, 0});
    float enter = 0;
    float denom = Dot(ray.Direction, ground.Normal);
    if (std::fabs(denom) < 1e-7f)
        return ray.Origin;
    // Behind or in front: the ground point under the screen point either way.
    enter = (-Dot(ray.Origin, ground.Normal) - ground.Distance) / denom;
    return ray.GetPoint(enter);
}

} // namespace quorrel
