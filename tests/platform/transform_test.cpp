/*
 * Checks rotation maths and the way world places follow from a chain of parents. Expected values
 * are worked out by hand or rebuilt from the local parts of each node, then compared with what the
 * nodes report. World results are kept between reads, so the order of moves and reads matters: a
 * read fills what the next move has to make stale. Further tests cover the version number that
 * tells a holder its place may have changed, what survives a change of parent, and lookups through
 * the tree.
 */
#include <cmath>
#include <functional>
#include <vector>

#include "engine_fixture.h"
#include "platform/node.h"

namespace quorrel::testing {
namespace {

// Compares each axis on its own, so a failure shows which one is off; the text names the case.
void ExpectNear(Vector3 a, Vector3 b, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

using TransformTest = EngineTest;

TEST(Quaternion, EulerRoundTripsAndRotatesAsExpected) {
    struct Case {
        Vector3 Euler;
        Vector3 ForwardBecomes;
    };
    // Turning about y by 90 takes forward from z to x, and about x by 90 takes it to -y. For (30,
    // 45, 0), y is -sin 30 = -0.5, and x and z are each cos 30 * 0.7071 = 0.6124. The turn about z
    // comes first and leaves forward alone, so the 300 in the last row does not affect the result.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},
        {{0, 180, 0}, {0, 0, -1}},
        {{90, 0, 0}, {0, -1, 0}},
        {{30, 45, 0}, {0.6124f, -0.5f, 0.6124f}},
        {{10, 200, 300}, {-0.3368f, -0.1736f, -0.9254f}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::Euler(c.Euler);
        ExpectNear(q * Vector3::Forward(), c.ForwardBecomes, "forward");
        // Different angle triples can describe the same rotation, so the two rotations are
        // compared rather than the angles.
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Angle(q, back), 0.1f) << c.Euler.x << "," << c.Euler.y << "," << c.Euler.z;
    }
    // The direction is not of unit length; only where it points counts, halfway between z and x.
    Quaternion look = Quaternion::LookRotation({1, 0, 1});
    ExpectNear(look.EulerAngles(), {0, 45, 0}, "look");
}

TEST_F(TransformTest, ChildrenFollowTheirParent) {
    Node* parent = Node::Create("Parent");
    Node* child = parent->CreateChild("Child");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale(2);
    // Scale, turn and move apply in that order: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then
    // (12, 0, 0).
    child->SetLocalPosition({0, 0, 1});
    ExpectNear(child->Position(), {12, 0, 0}, "scaled, turned and moved");
    // Still of length 1, although the parent scales by 2.
    ExpectNear(child->Forward(), {1, 0, 0}, "turned with the parent");

    parent->SetLocalPosition({0, 5, 0}); // moving the parent again must reach the cached child
    ExpectNear(child->Position(), {2, 5, 0}, "after the parent moved");
    // Runs the chain backwards: less the parent's position it is (0, 0, 4), turned back (-4, 0,
    // 0), halved (-2, 0, 0).
    child->SetPosition({0, 5, 4});
    ExpectNear(child->LocalPosition(), {-2, 0, 0}, "world position set through the parent");
    ExpectNear(parent->InverseTransformPoint(child->Position()), child->LocalPosition(), "inverse");
}

// The world matrices and their inverses are kept between reads: every kind of move anywhere up the chain must
// reach them, including moves back onto the identity and writes of the value a node already has.
TEST_F(TransformTest, KeptMatricesFollowEveryMoveUpTheChain) {
    Node* top = Node::Create("Top");
    Node* middle = top->CreateChild("Middle");
    Node* leaf = middle->CreateChild("Leaf");
    leaf->SetLocalPosition({1, 2, 3});
    struct Step {
        const char* What;
        std::function<void()> Move;
    };
    // The steps build on each other, so their order is part of the test. The checks after each one
    // also read world values, which fills the kept matrices that the next step must refresh.
    const std::vector<Step> steps = {
        {"all at the identity", [] {}},
        {"top moved",
         [&] {
             top->SetLocalPosition({5, 0, -2});
         }},
        {"middle turned",
         [&] {
             middle->SetLocalEulerAngles({0, 90, 0});
         }},
        {"top scaled", [&] { top->SetLocalScale(2); }},
        {"same position again",
         [&] {
             top->SetLocalPosition({5, 0, -2});
         }},
        {"middle turned and moved",
         [&] {
             middle->SetLocalPositionAndRotation({0, 1, 0}, Quaternion::Euler(30, 0, 0));
         }},
        {"top back to the identity",
         [&] {
             top->SetLocalPosition({});
             top->SetLocalScale(1);
         }},
        {"middle back to the identity", [&] { middle->SetLocalPositionAndRotation({}, Quaternion::Identity()); }},
        {"leaf placed in the world",
         [&] {
             leaf->SetPosition({-4, 0, 7});
         }},
    };
    for (const Step& step : steps) {
        step.Move();
        // Uses only local values, so a stale kept matrix cannot leak into the expected result. The
        // outermost parent stands leftmost, as the leaf's own transform applies first.
        Matrix4x4 expected = Matrix4x4::TRS(top->LocalPosition(), top->LocalRotation(), top->LocalScale()) *
                             Matrix4x4::TRS(middle->LocalPosition(), middle->LocalRotation(), middle->LocalScale()) *
                             Matrix4x4::TRS(leaf->LocalPosition(), leaf->LocalRotation(), leaf->LocalScale());
        ExpectNear(leaf->Position(), expected.Translation(), step.What);
        ExpectNear(middle->InverseTransformPoint(leaf->Position()), leaf->LocalPosition(), step.What);
        // A node's own position, seen from its own space, is the origin, whatever its parents do.
        ExpectNear(leaf->InverseTransformPoint(leaf->Position()), {}, step.What);
    }
    // The last step already put the leaf here, so this is a repeated write. With both parents at
    // the identity, local and world positions agree.
    leaf->SetPosition({-4, 0, 7});
    ExpectNear(leaf->LocalPosition(), {-4, 0, 7}, "under parents at the identity");
}

TEST_F(TransformTest, TransformVersionChangesWhenTheWorldPlaceMayHaveChanged) {
    Node* top = Node::Create("Top");
    Node* leaf = top->CreateChild("Leaf");
    Node* other = Node::Create("Other");
    // Versions differ between nodes too, even when both sit at the identity.
    EXPECT_NE(leaf->TransformVersion(), other->TransformVersion());
    struct Step {
        const char* What;
        std::function<void()> Act;
        bool Changes;
    };
    // The first three rows run while the nodes are still at the identity, so writing the world
    // place back gives exactly the same local value. Under a turned or scaled parent, rounding
    // could make it differ.
    const std::vector<Step> steps = {
        {"reading", [&] { leaf->Position(); }, false},
        {"moving to where it is", [&] { leaf->SetLocalPosition(leaf->LocalPosition()); }, false},
        {"placing at its world place", [&] { leaf->SetPosition(leaf->Position()); }, false},
        {"moving itself",
         [&] {
             leaf->SetLocalPosition({1, 0, 0});
         },
         true},
        {"turning itself",
         [&] {
             leaf->SetLocalEulerAngles({0, 30, 0});
         },
         true},
        {"the parent moving",
         [&] {
             top->SetLocalPosition({0, 2, 0});
         },
         true},
        {"the parent scaling", [&] { top->SetLocalScale(3); }, true},
        {"another node moving",
         [&] {
             // Has no effect on the leaf only because the leaf still hangs under top; the next
             // step moves it under this node.
             other->SetLocalPosition({5, 5, 5});
         },
         false},
        {"a new parent", [&] { leaf->SetParent(other, false); }, true},
    };
    for (const Step& step : steps) {
        leaf->Position(); // a holder reads the place, then keeps the version
        uint64_t kept = leaf->TransformVersion();
        step.Act();
        // Only inequality counts; the version is not required to rise.
        EXPECT_EQ(leaf->TransformVersion() != kept, step.Changes) << step.What;
    }
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPlace) {
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    Node* item = Node::Create("Item");
    a->SetLocalPosition({1, 0, 0});
    b->SetLocalPosition({0, 0, 5});
    b->SetLocalEulerAngles({0, 90, 0});
    item->SetLocalPosition({3, 0, 0});
    // The world place is kept by default, so the local position becomes 3 - 1 = 2 on x.
    item->SetParent(a);
    ExpectNear(item->Position(), {3, 0, 0}, "world position stays");
    // With false the local (2, 0, 0) is kept instead. The turn of 90 about y takes it to (0, 0,
    // -2), and b's position brings it to (0, 0, 3).
    item->SetParent(b, false);
    ExpectNear(item->LocalPosition(), {2, 0, 0}, "local kept");
    ExpectNear(item->Position(), {0, 0, 3}, "local (2,0,0) under a turned parent");
    // The child is created before SetParent runs, so the item is asked to go under its own
    // descendant. The request is refused and the old parent stays.
    item->SetParent(item->CreateChild("Below"));
    EXPECT_EQ(item->Parent(), b) << "a node cannot go under its own child";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot parent node Item"));
    item->SetParent(nullptr);
    EXPECT_EQ(item->Parent(), nullptr);
    ExpectNear(item->Position(), {0, 0, 3}, "back to the root, in place");
}

TEST_F(TransformTest, FindAndComponentsInChildren) {
    struct Tag : Component {};
    Node* root = Node::Create("Root");
    Node* panel = root->CreateChild("Panel");
    Node* button = panel->CreateChild("Button");
    Node* hidden = root->CreateChild("Hidden");
    button->AddComponent<Tag>();
    hidden->AddComponent<Tag>();
    // Component searches skip inactive nodes unless true is passed, hence 1 and then 2.
    hidden->SetActive(false);
    EXPECT_EQ(root->Find("Panel/Button"), button);
    EXPECT_EQ(root->Find("Panel/Missing"), nullptr);
    // Find follows a path from the node, while FindDeep finds a bare name further down.
    EXPECT_EQ(root->FindDeep("Button"), button);
    EXPECT_EQ(root->GetComponentsInChildren<Tag>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Tag>(true).size(), 2u);
    EXPECT_EQ(root->GetComponentInChildren<Tag>(), button->GetComponent<Tag>());
    // The search upwards starts at the node itself.
    EXPECT_EQ(button->GetComponentInParent<Tag>(), button->GetComponent<Tag>());
    // Taking index 0 pushes the panel from 0 to 1.
    hidden->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), hidden);
    EXPECT_EQ(panel->SiblingIndex(), 1);
}

} // namespace
} // namespace quorrel::testing
