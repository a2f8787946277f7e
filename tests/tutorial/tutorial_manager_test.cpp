/*
 * Tests the tutorial's dialogs, pointers and waiting routines on a scene small enough to control
 * frame by frame. A test calls the manager, then lets time pass with Frames or Seconds and looks
 * at the nodes it left behind. Two collections carry the pointer state: ActivePointers holds a
 * pointer until it is hidden, DraggingPointers holds the routine that moves it and can lose its
 * entry earlier. Dialogs share one text root, whose active flag tells whether something is being
 * said.
 */
#include "foundation/vx.h"
#include "platform/input.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas_group.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_scene.h"
#include "ui/ui_kit.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"

namespace quorrel::testing {
namespace {

class TutorialManagerTest : public PieceFixture {
protected:
    // Builds the real tutorial scene under an empty root and takes the manager from it. The two
    // targets lie two units apart along x, which the drag test relies on to see movement.
    void SetUp() override {
        PieceFixture::SetUp();
        Node* root = Node::Create("Interface");
        manager = BuildTutorial(*root)->GetComponent<TutorialManager>();
        from = Node::Create("From");
        to = Node::Create("To");
        to->SetPosition({2, 0, 0});
    }

    // The sprite sits somewhere below the node called Finger, so the lookup goes by name first and
    // then down through the children.
    SpriteRenderer* Finger(Node* pointer) {
        return pointer->FindDeep("Finger")->GetComponentInChildren<SpriteRenderer>(true);
    }

    TutorialManager* manager = nullptr;
    Node* from = nullptr;
    Node* to = nullptr;
};

TEST_F(TutorialManagerTest, TheTypewriterShowsFourCharactersEveryTenthOfASecond) {
    manager->ShowDialog("abcdefghijklmnopqrstuvwxy");
    ASSERT_EQ(manager->DialogText->CharacterCount(), 25);
    struct Step {
        double Seconds;
        int Visible;
    };
    // The waits add up, so the checks fall at 0, 0.5, 1 and 2 seconds after the dialog opened. One
    // character of leeway covers where a frame happens to fall.
    const std::vector<Step> steps = {{0.0, 0}, {0.5, 12}, {0.5, 25}, {1.0, 25}};
    for (const Step& step : steps) {
        Seconds(step.Seconds);
        EXPECT_NEAR(manager->DialogText->MaxVisibleCharacters, step.Visible, 1) << step.Seconds;
    }
    // Checked without leeway: once finished, the count must equal the text's 25 characters and not
    // run past them.
    EXPECT_EQ(manager->DialogText->MaxVisibleCharacters, 25);
}

TEST_F(TutorialManagerTest, TheDialogStandsLowForTheBreachGroupOnly) {
    for (auto group : {BreachTestGroup::Control, BreachTestGroup::BreachGameplay}) {
        // The group is read when a dialog is shown, so it is set before each call. The same
        // manager must move its dialog between the middle and the bottom place without being
        // rebuilt.
        Player::GlobalData.BreachTestGroup = group;
        manager->ShowDialog("where?");
        Node* place = group == BreachTestGroup::BreachGameplay ? manager->BottomPosition : manager->MiddlePosition;
        EXPECT_EQ(manager->DialogTextRoot->Position(), place->Position());
        // A plain dialog has no next button; the tap dialog is the one that brings it.
        EXPECT_FALSE(manager->NextButton->GetNode()->ActiveSelf());
    }
}

// A duration of zero is refused by an assertion at the call itself, before any routine has run.
TEST_F(TutorialManagerTest, ATimedDialogOfNoTimeFails) {
    EXPECT_THROW(manager->ShowTimedDialog("no time", 0), VxAssertionFailure);
}

TEST_F(TutorialManagerTest, ATimedDialogFillsOnGameTimeAndHides) {
    RoutineHandle dialog = manager->ShowTimedDialog("soon", 1.0f);
    // Half of the one second has passed, so the fill should stand near 0.5; the tolerance allows
    // for whole frames.
    Seconds(0.5);
    EXPECT_NEAR(manager->TimedDialogFill->FillAmount, 0.5f, 0.03f);
    // Two seconds with the scale at zero add nothing to the dialog's clock. After the scale is
    // back, 0.6 seconds cover the remaining 0.5 and the dialog closes. A timer on real time would
    // have closed it during the stop.
    Time::SetTimeScale(0);
    Seconds(2);
    EXPECT_TRUE(manager->DialogTextRoot->ActiveSelf()) << "game time stands still";
    Time::SetTimeScale(1);
    Seconds(0.6);
    EXPECT_TRUE(dialog.IsDone());
    EXPECT_FALSE(manager->DialogTextRoot->ActiveSelf());
}

TEST_F(TutorialManagerTest, ATapDialogHidesWhenNextIsPressed) {
    RoutineHandle dialog = manager->ShowTapDialog("tap next");
    EXPECT_TRUE(manager->NextButton->GetNode()->ActiveSelf());
    // Frames alone must not end it: the routine waits for the button, however long that takes.
    Frames(5);
    EXPECT_FALSE(dialog.IsDone());
    manager->NextButton->Press();
    Frames(2);
    EXPECT_TRUE(dialog.IsDone());
    EXPECT_FALSE(manager->DialogTextRoot->ActiveSelf());
}

// Two repeats with a peak opacity of 0.8. When the repeats are used up the pointer stays in place,
// invisible, and remains the caller's to hide.
TEST_F(TutorialManagerTest, ADragPointerWithTwoRepeatsStopsTransparentAtItsStart) {
    Node* pointer = manager->ShowPointerDrag(from, to, 2, 1, 0.8f);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->Parent(), nullptr);
    bool moved = false;
    float brightest = 0;
    // Gives up after 600 frames if the routine does not finish. Position and opacity are sampled
    // each frame because both are back at their start values by the end and would show nothing
    // then.
    for (int i = 0; i < 60 * 10 && manager->DraggingPointers.contains(pointer); ++i) {
        Frames(1);
        // Past x = 1 means more than halfway from 0 to the target at 2.
        moved = moved || pointer->Position().x > 1;
        brightest = std::max(brightest, Finger(pointer)->Colour.a);
    }
    EXPECT_FALSE(manager->DraggingPointers.contains(pointer));
    EXPECT_TRUE(moved);
    EXPECT_NEAR(brightest, 0.8f, 1e-4f);
    EXPECT_EQ(pointer->Position(), from->Position());
    EXPECT_EQ(Finger(pointer)->Colour.a, 0.0f);
    EXPECT_TRUE(manager->ActivePointers.contains(pointer)) << "it stays until hidden";
    manager->HidePointer(pointer);
    EXPECT_FALSE(manager->ActivePointers.contains(pointer));
}

TEST_F(TutorialManagerTest, HidingADragPointerStopsItAtOnceAndALostTargetEndsIt) {
    // The tests use -1 for a drag with no set end; it runs until it is hidden or loses a target.
    Node* hidden = manager->ShowPointerDrag(from, to, -1, 1, 1);
    // The handle is taken out of the map before hiding, so the test can still ask for its state
    // afterwards. It must be done with no frame in between, or the routine could move a pointer
    // that is already gone.
    RoutineHandle routine = manager->DraggingPointers.at(hidden);
    Frames(3);
    manager->HidePointer(hidden);
    EXPECT_TRUE(routine.IsDone());
    Frames(1);

    Node* orphan = manager->ShowPointerDrag(from, to, -1, 1, 1);
    Frames(3);
    // Losing the target ends the movement but not the pointer: the drag entry goes, the active
    // entry stays, and hiding it is still up to the caller.
    Destroy(to);
    Frames(2);
    EXPECT_FALSE(manager->DraggingPointers.contains(orphan));
    EXPECT_TRUE(manager->ActivePointers.contains(orphan));
}

TEST_F(TutorialManagerTest, PointersGoToTheReceiversTargetAndInterfacePointersToTheirGroup) {
    Node* mark = Node::Create("Mark");
    mark->SetPosition({5, 0, 1});
    // A receiver redirects the pointer. The caller names the node From, yet the pointer becomes a
    // child of the mark and stands at the mark's position.
    from->AddComponent<TutorialPointerReceiver>()->PointerTarget = mark;
    Node* pointer = manager->ShowPointer(from);
    EXPECT_EQ(pointer->Parent(), mark);
    EXPECT_EQ(pointer->Position(), mark->Position());

    Canvas* canvas = MakeCanvas("Canvas");
    Node* panel = UiKit::Stretched(canvas->GetNode(), "Panel");
    // An interface pointer is parented to the panel carrying the CanvasGroup and not to the
    // button, although it is placed at the button.
    panel->AddComponent<CanvasGroup>();
    VxButton* button = UiKit::MakeButton(panel, "Button", UiKit::Centre, {100, 50}, {80, 80}, "Panel", Color::White());
    Node* uiPointer = manager->ShowUiPointer(button->GetNode());
    EXPECT_EQ(uiPointer->Parent(), panel);
    Vector2 at = uiPointer->GetComponent<RectTransform>()->ScreenPosition();
    // The canvas centre is screen point (360, 640) and screen y runs downwards, so the button at
    // (100, 50) lies at 360 + 100 = 460 and 640 - 50 = 590.
    EXPECT_NEAR(at.x, 460, 0.5f);
    EXPECT_NEAR(at.y, 590, 0.5f);
    EXPECT_TRUE(manager->ActivePointers.contains(uiPointer));
}

// The pointer is a child of its target and dies with it. HidePointer then gets the address of a
// node that no longer exists, so it may drop the entry but must not touch the node.
TEST_F(TutorialManagerTest, APointerThatWentWithItsTargetIsOnlyForgotten) {
    Node* chest = Node::Create("Chest");
    Node* pointer = manager->ShowPointer(chest);
    Destroy(chest);
    Frames(1);
    manager->HidePointer(pointer);
    EXPECT_FALSE(manager->ActivePointers.contains(pointer));
    Node* next = manager->ShowPointer(from);
    // One entry shows that the forgotten pointer did not linger beside the new one.
    EXPECT_EQ(manager->ActivePointers.size(), 1u);
    manager->HidePointer(next);
    EXPECT_TRUE(manager->ActivePointers.empty());
}

TEST_F(TutorialManagerTest, TappingLoopsUntilStopped) {
    Node* pointer = manager->ShowPointer(from);
    Pointer parts = manager->TapFinger(pointer);
    Seconds(1.5);
    // Taken in mid-animation. If the scale is unchanged half a second after StopTapping, no
    // animation is still running on the finger.
    float scale = parts.Finger->LocalScale().x;
    EXPECT_GT(parts.ClickCircle->LocalScale().x, 0.0f);
    manager->StopTapping(parts);
    Seconds(0.5);
    EXPECT_EQ(parts.Finger->LocalScale().x, scale);
    // Hiding the same pointer twice, or hiding null, has to be harmless, so callers need not keep
    // track.
    manager->HidePointer(pointer);
    manager->HidePointer(pointer);
    manager->HidePointer(nullptr);
}

TEST_F(TutorialManagerTest, WaitForTapEndsOnATouchAndWaitUntilChecksAtOnce) {
    RoutineHandle tap = engine->StartRoutine(manager->WaitForTap());
    // True before a frame has passed: starting the routine runs it up to its first wait, so text
    // and blocker are up at once.
    EXPECT_TRUE(manager->TapToContinueTextRoot->ActiveSelf());
    EXPECT_TRUE(manager->TapToContinueBlocker->RaycastTarget);
    Frames(3);
    EXPECT_FALSE(tap.IsDone());
    Input::FeedPointer({100, 100}, true);
    Frames(1);
    EXPECT_TRUE(tap.IsDone());
    EXPECT_FALSE(manager->TapToContinueTextRoot->ActiveSelf());
    EXPECT_FALSE(manager->TapToContinueBlocker->RaycastTarget);

    std::function<bool()> yes = [] { return true; };
    // A condition that already holds must cost no frame; the routine is finished when StartRoutine
    // returns.
    EXPECT_TRUE(engine->StartRoutine(TutorialManager::WaitUntil(yes)).IsDone());
}

} // namespace
} // namespace quorrel::testing
