/*
 * Checks where interface rectangles end up on the screen, in which order they are drawn, and how
 * they react to resizing, reparenting and tweens. Anchored positions count upwards from the
 * anchors, while screen rectangles count downwards from the top left, so the expected numbers flip
 * y. The canvas is scaled from a 720 by 1280 reference by the smaller of the two ratios. Bounds
 * are read straight after a change, with no frame in between.
 */
#include "ui_fixture.h"

#include "platform/tween/node_tweens.h"
#include "platform/tween/visual_tweens.h"

#include <functional>

namespace quorrel::testing {
namespace {

using RectLayoutTest = UiFixture;

TEST_F(RectLayoutTest, ScreenRectangles) {
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        std::function<RectTransform*(Node* canvas)> build;
        ScreenRect expected;
    };
    // Anchors come before the position, because the position is measured from them.
    auto element = [](Node* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 pos) {
        Node* node = parent->CreateChild("e");
        auto* r = node->AddComponent<RectTransform>();
        r->SetAnchors(anchorMin, anchorMax);
        r->Pivot = pivot;
        r->SizeDelta = size;
        r->SetAnchoredPosition(pos);
        return r;
    };
    const Vector2 mid{0.5f, 0.5f};
    const std::vector<Case> cases = {
        {"centred",
         720,
         1280,
         [&](Node* c) {
             // Half of what is left over on each axis: (720 - 100) / 2 = 310 and (1280 - 100) / 2
             // = 590.
             return element(c, mid, mid, mid, {100, 100}, {0, 0});
         },
         {310, 590, 100, 100}},
        {"top-left corner",
         720,
         1280,
         [&](Node* c) {
             // The -20 points down from the top edge and so becomes 20 on the screen.
             return element(c, {0, 1}, {0, 1}, {0, 1}, {50, 30}, {10, -20});
         },
         {10, 20, 50, 30}},
        {"stretched",
         720,
         1280,
         [&](Node* c) {
             return element(c, {0, 0}, {1, 1}, mid, {0, 0}, {0, 0});
         },
         {0, 0, 720, 1280}},
        {"stretched with inset",
         720,
         1280,
         [&](Node* c) {
             // With stretched anchors the size is added to the parent's: 720 - 40 = 680, which
             // leaves 20 on each side. The lower edge is 10 above the bottom, so the top is at
             // 1280 - 10 - 200 = 1070.
             return element(c, {0, 0}, {1, 0}, {0.5f, 0}, {-40, 200}, {0, 10});
         },
         {20, 1070, 680, 200}},
        {"twice the reference",
         1440,
         2560,
         [&](Node* c) {
             return element(c, mid, mid, mid, {100, 100}, {0, 0});
         },
         {620, 1180, 200, 200}},
        {"landscape fits the height",
         1280,
         720,
         [&](Node* c) {
             // The ratios are 1280 / 720 and 720 / 1280. The smaller, 0.5625, turns 160 units into
             // 90 pixels.
             return element(c, mid, mid, mid, {160, 160}, {0, 0});
         },
         {595, 315, 90, 90}},
        {"bottom-right in landscape",
         1280,
         720,
         [&](Node* c) {
             return element(c, {1, 0}, {1, 0}, {1, 0}, {160, 160}, {0, 0});
         },
         {1190, 630, 90, 90}},
        {"child of a scaled parent",
         720,
         1280,
         [&](Node* c) {
             // Scaled by 2, the parent is 400 wide around (460, 640), so its lower left corner is
             // (260, 840). The child of 10 becomes 20 and reaches up from there to 820.
             RectTransform* parent = element(c, mid, mid, mid, {200, 200}, {100, 0});
             parent->GetNode()->SetLocalScale(2);
             return element(parent->GetNode(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 0});
         },
         {260, 820, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the canvas is made, so each case is laid out for its own screen.
        Screen::SetSize(c.screenWidth, c.screenHeight);
        Canvas* canvas = MakeCanvas("Canvas");
        ScreenRect r = c.build(canvas->GetNode())->ScreenBounds();
        EXPECT_NEAR(r.X, c.expected.X, 0.01f);
        EXPECT_NEAR(r.Y, c.expected.Y, 0.01f);
        EXPECT_NEAR(r.Width, c.expected.Width, 0.01f);
        EXPECT_NEAR(r.Height, c.expected.Height, 0.01f);
        Destroy(canvas->GetNode());
        Frames();
    }
}

TEST_F(RectLayoutTest, AnchoredPositionHoldsWhenTheScreenChangesAndNodeMovesAreAdopted) {
    Canvas* canvas = MakeCanvas("Canvas");
    Node* node = canvas->GetNode()->CreateChild("TopBar");
    auto* rect = node->AddComponent<RectTransform>();
    // Anchor and pivot both sit on the top edge, so the anchored y is simply the gap below it.
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->Pivot = {0.5f, 1};
    rect->SizeDelta = {100, 50};
    rect->SetAnchoredPosition({0, -10});
    EXPECT_NEAR(rect->ScreenBounds().Y, 10, 0.01f);

    Screen::SetSize(720, 1600); // a taller phone: still 10 px under the top
    EXPECT_NEAR(rect->ScreenBounds().Y, 10, 0.01f);
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(0, -10));

    node->SetLocalPosition(node->LocalPosition() + Vector3(0, -30, 0)); // moved as a node
    // Moving the node directly changes the anchored position too: -10 and -30 give -40.
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(0, -40));
    EXPECT_NEAR(rect->ScreenBounds().Y, 40, 0.01f);
}

TEST_F(RectLayoutTest, ReparentingKeepsTheScreenPlace) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* target = MakeImage(canvas->GetNode(), "Target", {100, 200}, {50, 50});
    Node* group = canvas->GetNode()->CreateChild("Group");
    auto* groupRect = group->AddComponent<RectTransform>();
    // Anchored to a corner, unlike the two images, so keeping the local numbers on reparenting
    // would shift the pointer.
    groupRect->SetAnchors({0, 0}, {0, 0});
    groupRect->SizeDelta = {300, 300};
    groupRect->SetAnchoredPosition({200, 200});
    Image* pointer = MakeImage(canvas->GetNode(), "Pointer", {0, 0}, {50, 50});
    pointer->GetNode()->SetPosition(target->GetNode()->Position());
    // The true asks to keep the place in the world while the parent changes.
    pointer->GetNode()->SetParent(group, true);
    const ScreenRect a = target->Rect()->ScreenBounds(), b = pointer->Rect()->ScreenBounds();
    EXPECT_NEAR(a.X, b.X, 0.01f);
    EXPECT_NEAR(a.Y, b.Y, 0.01f);
}

TEST_F(RectLayoutTest, DrawListFollowsCanvasOrderThenTree) {
    // Created before the back canvas, so creation order would give the wrong list.
    Canvas* front = MakeCanvas("Front", 100);
    Canvas* back = MakeCanvas("Back", 50);
    MakeImage(front->GetNode(), "WindowB", {0, 0}, {10, 10});
    Image* a = MakeImage(back->GetNode(), "HudA", {0, 0}, {10, 10});
    MakeImage(a->GetNode(), "HudChild", {0, 0}, {10, 10});
    // Fully transparent, so it must not appear among the drawn graphics.
    MakeImage(back->GetNode(), "HudC", {0, 0}, {10, 10})->Colour.a = 0;
    Canvas* nested = a->GetNode()->CreateChild("Nested")->AddComponent<Canvas>();
    // A nested canvas sorts by its own order: its popup comes last, after the front canvas,
    // although its parent is drawn first.
    nested->SortOrder = 200;
    MakeImage(nested->GetNode(), "Popup", {0, 0}, {10, 10});
    std::vector<Graphic*> drawn;
    Canvas::CollectDrawn(drawn);
    std::vector<std::string> names;
    for (Graphic* g : drawn)
        names.push_back(g->GetNode()->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"HudA", "HudChild", "WindowB", "Popup"}));
}

TEST_F(RectLayoutTest, TweensMoveElementsBetweenMarkers) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* start = MakeImage(canvas->GetNode(), "Start", {0, -300}, {10, 10});
    Image* middle = MakeImage(canvas->GetNode(), "Middle", {0, 0}, {10, 10});
    Image* message = MakeImage(canvas->GetNode(), "Message", {0, 0}, {10, 10});
    message->GetNode()->SetPosition(start->GetNode()->Position());
    Tweens::Move(message->GetNode(), middle->GetNode()->Position(), 0.25f);
    // Both tweens write x, one towards 0 and one towards 50. The one made later has the last word,
    // while y comes from the move alone.
    Tweens::AnchorPosX(message->Rect(), 50, 0.25f);
    // 20 frames, where 0.25 s needs 15.
    Frames(20);
    EXPECT_EQ(message->Rect()->AnchoredPosition(), Vector2(50, 0));
    EXPECT_NEAR(message->Rect()->ScreenPosition().y, 640, 0.01f);
}

} // namespace
} // namespace quorrel::testing
