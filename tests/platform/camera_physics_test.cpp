/*
 * Checks the conversion between screen points and the ground, ray queries against box colliders,
 * and a ray against a plane. The camera fixture builds on the engine fixture and adds an
 * orthographic camera 20 units up, looking straight down, so expected values can be worked out by
 * hand. Tests place boxes, then query at once without running a frame, so the queries have to see
 * the nodes' present position, rotation, scale and active state.
 */
#include "engine_fixture.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/screen.h"

namespace quorrel::testing {
namespace {

class CameraTest : public EngineTest {
protected:
    // The engine is a member of the base class, so it already exists when this constructor creates
    // its node.
    CameraTest() {
        Node* node = Node::Create("Camera");
        node->SetPosition({0, 20, 0});
        node->SetEulerAngles({90, 0, 0}); // straight down, screen up is world +z
        camera = node->AddComponent<Camera>();
        camera->OrthographicSize = 8;
    }

    // By default a unit cube on layer 0, centred on the node, so its top face lies 0.5 above the
    // given height.
    BoxCollider* Box(const char* name, Vector3 at, int layer = 0, Vector3 size = Vector3::One()) {
        Node* n = Node::Create(name);
        n->SetPosition(at);
        n->Layer = layer;
        auto* box = n->AddComponent<BoxCollider>();
        box->Size = size;
        return box;
    }

    Camera* camera = nullptr;
};

// Screen y grows downwards while world z grows upwards on screen, so the top left corner maps to z
// = 8. For (540, 320): x is 180 / 360 of 4.5, which is 2.25, and z is 320 / 640 of 8, which is 4.
TEST_F(CameraTest, ScreenAndGroundRoundTrip) {
    struct Case {
        Vector2 Screen;
        Vector3 Ground;
    };
    // 720x1280 screen, half height 8: the width spans 9 world units, the height 16.
    const std::vector<Case> cases = {
        {{360, 640}, {0, 0, 0}},
        {{0, 0}, {-4.5f, 0, 8}},
        {{720, 1280}, {4.5f, 0, -8}},
        {{540, 320}, {2.25f, 0, 4}},
    };
    EXPECT_EQ(Camera::Main(), camera);
    for (const Case& c : cases) {
        Vector3 world = camera->ScreenToWorld(c.Screen);
        EXPECT_NEAR(world.x, c.Ground.x, 1e-4f);
        EXPECT_NEAR(world.y, c.Ground.y, 1e-4f);
        EXPECT_NEAR(world.z, c.Ground.z, 1e-4f);
        Vector2 back = camera->WorldToScreen(world);
        EXPECT_NEAR(back.x, c.Screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.Screen.y, 1e-2f);
    }
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 0}).z, 20, 1e-4f) << "depth in front of the camera";
    // The optional height moves the plane the point is projected onto, from the ground to y = 1.5.
    EXPECT_NEAR(camera->ScreenToWorld({360, 640}, 1.5f).y, 1.5f, 1e-5f);
}

// With pitch, yaw, an offset and another resolution, errors that cancel out in the straight-down
// view would show. The points lie at y = 0 because the way back lands on the ground plane.
TEST_F(CameraTest, TiltedCameraStillRoundTrips) {
    camera->GetNode()->SetEulerAngles({55, 30, 0});
    camera->GetNode()->SetPosition({3, 15, -10});
    Screen::SetSize(1080, 1920);
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{2, 0, 5}, Vector3{-3, 0, 1}}) {
        Vector3 back = camera->ScreenToWorld(camera->WorldToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
    }
}

// Top faces met from height 20 give distances of 14.5 for High, 17.5 for Middle, 19.5 for Low and
// 11.5 for OtherLayer. Aside is off the ray. Hidden would be nearest at 9.5 but is inactive.
TEST_F(CameraTest, RayHitsComeNearestFirstWithinLayersAndBuffer) {
    Box("Low", {0, 0, 0});
    Box("High", {0, 5, 0});
    Box("Middle", {0, 2, 0});
    Box("OtherLayer", {0, 8, 0}, 3);
    Box("Aside", {6, 0, 0});
    Box("Hidden", {0, 10, 0})->GetNode()->SetActive(false);

    Ray ray = camera->ScreenPointToRay({360, 640});
    RaycastHit hits[10];
    int n = Physics::RaycastNonAlloc(ray, hits, 9999, LayerBit(0));
    ASSERT_EQ(n, 3);
    EXPECT_EQ(hits[0].GetNode()->Name, "High");
    EXPECT_EQ(hits[1].GetNode()->Name, "Middle");
    EXPECT_EQ(hits[2].GetNode()->Name, "Low");
    EXPECT_NEAR(hits[0].Distance, 14.5f, 1e-4f);
    EXPECT_NEAR(hits[0].Normal.y, 1, 1e-4f);

    // With all layers and room for two, the hits must be the nearest two of four, not the first
    // two found.
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, std::span(hits, 2), 9999, Physics::AllLayers), 2);
    EXPECT_EQ(hits[0].GetNode()->Name, "OtherLayer") << "a full buffer keeps the nearest";
    EXPECT_EQ(hits[1].GetNode()->Name, "High");
    // A limit of 16 lies between High at 14.5 and Middle at 17.5, so one hit remains.
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, hits, 16, LayerBit(0)), 1) << "max distance";
}

// The box reaches 2 units each way along x, so a ray at x = 1.8 hits. Turned by 90 degrees, the
// long side runs along z and x reaches just 0.5. At half scale it reaches 1, short of 1.8.
TEST_F(CameraTest, CollidersTurnAndScaleWithTheirNode) {
    BoxCollider* box = Box("Long", {0, 0, 0}, 0, {4, 1, 1});
    Ray ray({1.8f, 10, 0}, {0, -1, 0});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(ray, hit));
    box->GetNode()->SetEulerAngles({0, 90, 0});
    EXPECT_FALSE(Physics::Raycast(ray, hit)) << "turned away from x";
    EXPECT_TRUE(Physics::Raycast(Ray({0, 10, 1.8f}, {0, -1, 0}), hit));
    box->GetNode()->SetLocalScale(0.5f);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 10, 1.8f}, {0, -1, 0}), hit));
}

// The plane is given by a normal and a point on it, here y = 1, so a ray going down from y = 5
// meets it after 4. Parallel rays and those pointing away report no hit.
TEST(Plane, RayIntersection) {
    Plane ground(Vector3::Up(), {0, 1, 0});
    float enter = 0;
    EXPECT_TRUE(ground.Raycast(Ray({2, 5, 0}, {0, -1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 4);
    EXPECT_FALSE(ground.Raycast(Ray({2, 5, 0}, {1, 0, 0}), enter)) << "parallel";
    EXPECT_FALSE(ground.Raycast(Ray({2, 5, 0}, {0, 1, 0}), enter)) << "pointing away";
}

} // namespace
} // namespace quorrel::testing
