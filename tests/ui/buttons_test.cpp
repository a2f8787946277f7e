/*
 * Drives buttons both by calling Press and by feeding a pointer through the input, so the direct
 * route and the hit-tested one are held to the same rules. Two buttons sit left and right of the
 * canvas centre and append themselves to a shared click list, which shows who was clicked and in
 * what order. ForcePress is static and applies to both of them. Pointer input takes effect with
 * the next frame, so a frame follows each change of it.
 */
#include "platform/input.h"
#include "ui/ui_kit.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"

namespace quorrel::testing {
namespace {

class ButtonTest : public PieceFixture {
protected:
    void SetUp() override {
        PieceFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        forced = MakeButton("Forced", {-200, 0});
        other = MakeButton("Other", {200, 0});
    }
    // ForcePress outlives the fixture. Left set, it could block buttons in a later test.
    void TearDown() override {
        VxButton::ForcePress = WeakRef<VxButton>();
        PieceFixture::TearDown();
    }
    VxButton* MakeButton(const char* name, Vector2 at) {
        VxButton* button =
            UiKit::MakeButton(canvas->GetNode(), name, UiKit::Centre, at, {200, 100}, "Panel", Color::White(), "Coin");
        // The button is captured by value so that the listener records which one it belongs to.
        button->OnClick.AddListener([this, button] { clicks.push_back(button); });
        return button;
    }
    // A tap at a point of the canvas (centre origin, y up).
    void Tap(Vector2 at) {
        // The canvas centre is (360, 640) on screen and screen y runs down: a tap at (200, 0)
        // lands on (560, 640). Press and release get a frame each, because a change undone within
        // one frame could go unseen.
        Vector2 screen{360 + at.x, 640 - at.y};
        Input::FeedPointer(screen, true);
        Frames(1);
        Input::FeedPointer(screen, false);
        Frames(1);
    }

    Canvas* canvas = nullptr;
    VxButton* forced = nullptr;
    VxButton* other = nullptr;
    std::vector<VxButton*> clicks;
};

TEST_F(ButtonTest, WhileForcePressNamesAButtonEveryOtherIgnoresClicks) {
    VxButton::ForcePress = WeakRef<VxButton>(forced);
    LogCapture log;
    other->Press();
    Tap({200, 0});
    EXPECT_TRUE(clicks.empty());
    // One warning for the direct Press and one for the tap, so both routes pass the same check.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ForcePress is active: Canvas/Forced"));
    Tap({-200, 0});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], forced);
    // An empty reference lifts the restriction, and the other button works again without further
    // setup.
    VxButton::ForcePress = WeakRef<VxButton>();
    other->Press();
    EXPECT_EQ(clicks.back(), other);
}

// The override takes the place of the OnClick listeners, but the bookkeeping still runs: the press
// is counted once and its game time stored.
TEST_F(ButtonTest, AClickOverrideReplacesTheClickAndTheTimeIsKept) {
    int overridden = 0;
    other->ClickOverride = [&] { ++overridden; };
    // Moves game time on, so that a press time left at zero would fail the comparison below.
    Seconds(1);
    other->Press();
    EXPECT_EQ(overridden, 1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_NEAR(other->TimeLastPressed, Time::GameTime(), 1e-4);
    EXPECT_EQ(other->PressCount, 1);
}

TEST_F(ButtonTest, HeldButtonsSinkOrScaleAndComeBack) {
    auto* rect = other->GetComponent<RectTransform>();
    Vector2 rest = rect->AnchoredPosition();
    // The screen point of the right-hand button's centre; (160, 640) further down is the left-hand
    // one's.
    Input::FeedPointer({560, 640}, true);
    Frames(1);
    EXPECT_TRUE(other->IsDown);
    EXPECT_EQ(rect->AnchoredPosition(), rest - Vector2(0, other->Pressiness));
    Input::FeedPointer({560, 640}, false);
    Frames(1);
    EXPECT_FALSE(other->IsDown);
    EXPECT_EQ(rect->AnchoredPosition(), rest);

    forced->PressType = ButtonPressType::Scale;
    forced->Pressiness = 0.9f;
    Input::FeedPointer({160, 640}, true);
    // Scaling is animated, so it gets 0.2 seconds to settle, where the sinking button above was
    // checked after one frame.
    Seconds(0.2);
    EXPECT_NEAR(forced->GetNode()->LocalScale().x, 0.9f, 1e-4f);
    Input::FeedPointer({160, 640}, false);
    Seconds(0.2);
    EXPECT_NEAR(forced->GetNode()->LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(ButtonTest, WaitForPressEndsOnTheNextClickAndReportsAMissingButton) {
    RoutineHandle wait = engine->StartRoutine(VxButton::WaitForPress(WeakRef<VxButton>(other)));
    Frames(3);
    EXPECT_FALSE(wait.IsDone());
    other->Press();
    Frames(1);
    EXPECT_TRUE(wait.IsDone());

    LogCapture log;
    RoutineHandle gone = engine->StartRoutine(VxButton::WaitForPress(WeakRef<VxButton>(other)));
    // The button disappears while the routine waits for it. The wait must end with an error in the
    // log, or whatever follows it would be stuck for good.
    Destroy(other->GetNode());
    Frames(2);
    EXPECT_TRUE(gone.IsDone());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "WaitForPress() called on null button."));
}

TEST_F(ButtonTest, APressyButtonShrinksAndSinksWhileHeld) {
    auto* pressy = other->GetNode()->AddComponent<PressyButton>();
    pressy->ShrinkOnPress = true;
    pressy->Pressiness = 10;
    auto* rect = other->GetComponent<RectTransform>();
    Vector2 size = rect->Size();
    // Switches off the button's own sinking, so the movement measured here is the PressyButton's
    // alone.
    other->Pressiness = 0;
    Input::FeedPointer({560, 640}, true);
    Frames(1);
    // Height drops by 10 and the position by half of that. With a centred pivot the bottom edge
    // stays put: before 0 - 50, while held -5 - 45.
    EXPECT_EQ(rect->Size(), size - Vector2(0, 10));
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(200, -5));
    Input::FeedPointer({560, 640}, false);
    Frames(1);
    EXPECT_EQ(rect->Size(), size);
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(200, 0));
}

} // namespace
} // namespace quorrel::testing
