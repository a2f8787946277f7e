/*
 * Runs tweens on nodes, interface elements and shapes through the engine's own frames and checks
 * values, callbacks and how many tweens remain. A frame from Frames lasts 1/60 s, so durations
 * translate directly into frame counts; the sleeping tests call Step with their own lengths. All
 * tweens live in one global TweenManager. Much of the care goes into ownership: what a tween does
 * when its node is hidden, destroyed or killed by name of the node.
 */
#include "ui_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/frame_time.h"
#include "platform/render/shape_renderer.h"
#include "platform/routine.h"
#include "platform/tween/node_tweens.h"
#include "platform/tween/visual_tweens.h"
#include "platform/ui/canvas_group.h"

namespace quorrel::testing {
namespace {

using NodeTweenTest = UiFixture;

TEST_F(NodeTweenTest, EngineDrivesTweensOnScaledOrRealTime) {
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    Tweens::Move(a, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on real time, so it runs on while the time scale is 0.
    Tweens::Move(b, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0);
    Frames(15);
    EXPECT_EQ(a->Position(), Vector3::Zero());
    // 15 frames are 0.25 s, half of the duration, and a linear ease gives half of the way.
    EXPECT_NEAR(b->Position().x, 0.5f, 1e-4f);
    Time::SetTimeScale(1);
    // The first tween starts only now and needs the full 30 frames.
    Frames(30);
    EXPECT_EQ(a->Position(), Vector3(1, 0, 0));
    EXPECT_EQ(b->Position(), Vector3(1, 0, 0));
}

TEST_F(NodeTweenTest, TweensOfADestroyedNodeStopSafely) {
    Node* node = Node::Create("Doomed");
    bool called = false;
    Tween move = Tweens::Move(node, {5, 0, 0}, 1).OnComplete([&] { called = true; });
    Sequence seq = Tweens::NewSequence();
    seq.Append(Tweens::Scale(node, 3, 1)).AppendCallback([&] { called = true; });
    // Ties the sequence as a whole to the node; its closing callback would otherwise have nothing
    // that ends with the node.
    Tweens::Bind(seq, node, node);
    Frames(10);
    Destroy(node);
    // Two seconds, well past both durations, so a callback that survived would have fired by now.
    Frames(120);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(called);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
    // Made for a node that is already gone: a handle that does nothing.
    EXPECT_FALSE(Tweens::Move(nullptr, {}, 1).IsActive());
}

// A hidden node's look sleeps; shown again, it must stand exactly where its twin that never slept stands.
TEST_F(NodeTweenTest, SleepingLoopCatchesUpWithItsTwinWhenShownAgain) {
    auto bounce = [](Node* node) {
        // One loop is 0.5 s up, 0.5 s down and 1.3 s of rest, 2.3 s in all.
        return Tween(Tweens::NewSequence()
                         .Append(Tweens::LocalMoveY(node, 0.5f, 0.5f))
                         .Append(Tweens::LocalMoveY(node, 0, 0.5f).SetEase(Ease::OutBounce))
                         .AppendInterval(1.3f)
                         .SetLoops(InfiniteLoops));
    };
    Node* shown = Node::Create("Shown");
    Node* twin = Node::Create("Twin");
    Tween sleeping = Tweens::SleepWhileHidden(bounce(shown), shown);
    // Same motion without the sleeping, so it serves as the reference for every shown frame.
    Tween running = bounce(twin);
    // Uneven frames and hidden stretches from a fraction of a loop to many loops.
    const std::vector<std::pair<int, bool>> stretches = {{10, false}, {7, true},  {40, false}, {500, true},
                                                         {3, false},  {1, true},  {90, false}, {2000, true},
                                                         {1, false},  {60, false}};
    int frame = 0;
    for (const auto& [frames, hide] : stretches) {
        shown->SetActive(!hide);
        float hiddenAt = shown->LocalPosition().y;
        for (int i = 0; i < frames; ++i, ++frame) {
            // The step lengths vary, so catching up by frame count would drift from the twin. The
            // comparisons below are exact, not approximate.
            engine->Step(frame % 3 == 0 ? 1 / 60.0f : 1 / 30.0f);
            // The first step after hiding is exempt; from the second on, the position must stand
            // still.
            if (hide && i > 0) {
                ASSERT_EQ(shown->LocalPosition().y, hiddenAt) << "asleep, frame " << frame;
            } else if (!hide) {
                // Checked from the very first shown step, so the catching up has to be finished
                // within that step.
                ASSERT_EQ(shown->LocalPosition(), twin->LocalPosition()) << "frame " << frame;
            }
        }
    }
    EXPECT_EQ(sleeping.CompletedLoops(), running.CompletedLoops());
    // Guards the test itself: 2712 steps averaging 1/36 s are about 75 s, or some 32 loops.
    EXPECT_GT(running.CompletedLoops(), 20);
}

TEST_F(NodeTweenTest, SleepingTweensStillStepWhenSomeoneWouldNotice) {
    struct Case {
        const char* What;
        std::function<Tween(Node*, std::vector<std::string>&)> Make;
        int CallbacksWhileHidden; // of 10 hidden frames of 0.1 s
    };
    auto note = [](std::vector<std::string>& log, const char* what) { return [&log, what] { log.push_back(what); }; };
    const std::vector<Case> cases = {
        {"quiet endless loop",
         [](Node* n, std::vector<std::string>&) { return Tweens::LocalMoveX(n, 1, 1).SetLoops(InfiniteLoops); }, 0},
        {"with an update callback",
         [&](Node* n, std::vector<std::string>& log) {
             // An update callback would be missed on each skipped step, so this tween may not
             // sleep at all: 10 steps, 10 calls.
             return Tweens::LocalMoveX(n, 1, 1).SetLoops(InfiniteLoops).OnUpdate(note(log, "update"));
         },
         10},
        {"sequence with a callback inside",
         [&](Node* n, std::vector<std::string>& log) {
             // The loop lasts 1 s with the callback at 0.5 s. The hidden steps run from 0.05 s to
             // 1.05 s and pass that point once.
             return Tween(Tweens::NewSequence()
                              .Append(Tweens::LocalMoveX(n, 1, 0.5f))
                              .AppendCallback(note(log, "halfway"))
                              .AppendInterval(0.5f)
                              .SetLoops(InfiniteLoops));
         },
         1},
        {"tween ending while hidden",
         [&](Node* n, std::vector<std::string>& log) {
             // Reaches its end about halfway through the hidden second, and completion must be
             // reported then, not when the node is shown again.
             return Tweens::LocalMoveX(n, 1, 0.55f).SetEase(Ease::Linear).OnComplete(note(log, "end"));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Endless tweens of the previous case would otherwise keep running into this one.
        TweenManager::Get().Clear();
        std::vector<std::string> log;
        Node* node = Node::Create(c.What);
        Tween tween = Tweens::SleepWhileHidden(c.Make(node, log), node);
        engine->Step(0.05f); // started while shown
        // Drops what the shown step logged, so only calls made while hidden are counted.
        log.clear();
        node->SetActive(false);
        float before = node->LocalPosition().x;
        for (int i = 0; i < 10; ++i)
            engine->Step(0.1f);
        EXPECT_EQ(int(log.size()), c.CallbacksWhileHidden);
        if (c.CallbacksWhileHidden == 0) {
            EXPECT_EQ(node->LocalPosition().x, before);
            // A callback given while asleep wakes it.
            tween.OnUpdate(note(log, "late"));
            engine->Step(0.1f);
            // The node is still hidden here; the new callback alone makes the tween step again.
            EXPECT_EQ(log, std::vector<std::string>{"late"});
        }
    }
}

TEST_F(NodeTweenTest, SleepingTweenGoesSilentlyWithItsNode) {
    Node* node = Node::Create("Hidden");
    bool killed = false;
    Tweens::SleepWhileHidden(Tweens::LocalMoveX(node, 1, 1).SetLoops(InfiniteLoops).OnKill([&] { killed = true; }),
                             node);
    // Lets the loop start while its node is visible, before it is put to sleep.
    Frames(2);
    node->SetActive(false);
    Frames(10);
    Destroy(node);
    Frames(2);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
    // Losing the node is not a kill: the tween disappears from the manager without its kill
    // callback.
    EXPECT_FALSE(killed);
}

TEST_F(NodeTweenTest, KillByNodeStopsOnlyThatNode) {
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    Tweens::Move(a, {1, 0, 0}, 1);
    Tweens::Scale(a, 2, 1);
    Tween other = Tweens::Move(b, {1, 0, 0}, 1);
    Frames(6);
    // The return value is the number of tweens stopped, here the move and the scale.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(Tweens::IsTweening(b));
    Vector3 stopped = a->Position();
    Frames(6);
    // Killing leaves the node where it was; Complete below jumps to the end value at once, without
    // a frame.
    EXPECT_EQ(a->Position(), stopped);
    EXPECT_EQ(Tweens::Complete(b), 1);
    EXPECT_EQ(b->Position(), Vector3(1, 0, 0));
    EXPECT_FALSE(other.IsActive());
}

TEST_F(NodeTweenTest, RotationsSpinThroughEulerAnglesAndPunchesReturn) {
    Node* star = Node::Create("StarBurst");
    Tweens::Rotate(star, {0, 720, 0}, 4).SetEase(Ease::Linear);
    Frames(60); // a quarter of the way: 180 degrees
    // Two full turns equal no turn at all as a rotation, so the tween must count through the
    // angles to pass 180 degrees here.
    EXPECT_NEAR(star->EulerAngles().y, 180, 0.05f);
    Frames(180);
    EXPECT_NEAR(Angle(star->Rotation(), Quaternion::Identity()), 0, 0.05f);

    Node* box = Node::Create("Box");
    // Starts away from zero, so a punch that returned to the origin instead of to its start would
    // fail.
    box->SetLocalPosition({2, 0, 3});
    box->SetLocalEulerAngles({0, 30, 0});
    Tweens::PunchPosition(box, {0, 1, 0}, 0.25f);
    Tweens::PunchScale(box, -0.2f, 0.2f);
    Tweens::PunchRotation(box, {0, 0, 15}, 1, 5);
    // 70 frames outlast the longest punch, which takes 60.
    Frames(70);
    EXPECT_EQ(box->LocalPosition(), Vector3(2, 0, 3));
    EXPECT_EQ(box->LocalScale(), Vector3::One());
    const Quaternion q = box->LocalRotation(), want = Quaternion::Euler(0, 30, 0);
    EXPECT_NEAR(q.x, want.x, 1e-5f);
    EXPECT_NEAR(q.y, want.y, 1e-5f);
    EXPECT_NEAR(q.z, want.z, 1e-5f);
    EXPECT_NEAR(q.w, want.w, 1e-5f);
}

TEST_F(NodeTweenTest, EndlessShakeHoldsAroundItsStartUntilKilled) {
    Node* model = Node::Create("Model");
    model->SetLocalScale(1.5f);
    Tweens::ShakeScale(model, 1, 0.75f, 10, 90, false).SetLoops(InfiniteLoops);
    for (int i = 0; i < 300; ++i) {
        Frames();
        Vector3 s = model->LocalScale();
        // Five loops in 300 frames must all swing around 1.5, between 0.75 and 2.25. A loop that
        // started from the last shaken value would wander off.
        ASSERT_LE(std::abs(s.x - 1.5f), 0.75f + 1e-4f);
    }
    Tweens::Kill(model);
    Tweens::Scale(model, 1, 1).SetEase(Ease::OutBack);
    Frames(61);
    EXPECT_EQ(model->LocalScale(), Vector3::One());
}

TEST_F(NodeTweenTest, VisualTweens) {
    Canvas* canvas = MakeCanvas("Canvas");
    CanvasGroup* group = canvas->GetNode()->AddComponent<CanvasGroup>();
    group->Alpha = 0;
    Image* image = MakeImage(canvas->GetNode(), "Bar", {0, 0}, {100, 10});
    ShapeRenderer* barrel = Node::Create("Barrel")->AddComponent<ShapeRenderer>();
    Tweens::Fade(group, 1, 0.05f);
    Tweens::Fill(image, 0.25f, 0.1f);
    Tweens::ColourTo(barrel, {3, 3, 3, 1}, 0.25f).SetEase(Ease::Flash).SetLoops(InfiniteLoops, LoopType::Yoyo);
    Frames(3);
    EXPECT_EQ(group->Alpha, 1.0f);
    // The image takes its alpha from the group above it, which has just faded from 0 to 1 in three
    // frames.
    EXPECT_EQ(image->DrawColour().a, 1.0f);
    Frames(3);
    EXPECT_EQ(image->FillAmount, 0.25f);
    EXPECT_TRUE(Tweens::IsTweening(barrel));
    // The endless colour loop must be stopped first, or the next frame would overwrite the white
    // set below.
    Tweens::Kill(barrel);
    barrel->Colour = Color::White();
    Frames();
    EXPECT_EQ(barrel->Colour, Color::White());
}

TEST_F(NodeTweenTest, RoutinesWaitForTweens) {
    struct Waiter : Component {
        bool done = false;
        // Taken by value, so the coroutine keeps its own handle across the wait.
        Routine Run(Tween t) {
            co_await t;
            done = true;
        }
    };
    Node* node = Node::Create("N");
    Waiter* w = node->AddComponent<Waiter>();
    w->StartRoutine(w->Run(Tweens::Move(node, {1, 0, 0}, 0.5f)));
    // One frame short of the 30 the move needs; the two frames after that leave one to spare for
    // resuming the routine.
    Frames(29);
    EXPECT_FALSE(w->done);
    Frames(2);
    EXPECT_TRUE(w->done);
}

} // namespace
} // namespace quorrel::testing
