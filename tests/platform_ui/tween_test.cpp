/*
 * Tests tweens and sequences by stepping the shared TweenManager by hand and reading the plain
 * values that the setters write. Callbacks append names to a log, so a test can compare both which
 * ones fired and in what order. Single tweens come first, with delays, loops, kills and
 * completion, then sequences and nesting, then targets, links, exceptions, punches and shakes.
 * Frame lengths are mostly binary fractions such as 0.25, which add up without rounding error.
 */
#include "platform/tween/tweens.h"

#include "foundation/log_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace quorrel {
namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { TweenManager::Get().Clear(); }
    // The getters and setters capture this, so a tween left in the shared manager would write into
    // a destroyed fixture.
    void TearDown() override { TweenManager::Get().Clear(); }

    // Passes the same dt as scaled and unscaled time; a test that needs them to differ calls
    // Update itself.
    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            TweenManager::Get().Update(dt, dt);
    }

    // With linear ease an expected value is start + (end - start) * time / duration. The start is
    // whatever value holds when the tween starts, not when it is built here.
    Tween FloatTo(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    float value = 0;
    std::vector<std::string> log;
    // The name is copied into the callback, which may run long after Note returns.
    auto Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

TEST_F(TweenTest, ReachesTheEndExactlyAndFiresCompleteThenKill) {
    Tween t = FloatTo(3, 1).OnComplete(Note("complete")).OnKill(Note("kill"));
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0.75f);
    Step(0.25f, 2);
    EXPECT_FLOAT_EQ(value, 2.25f);
    EXPECT_TRUE(t.IsActive());
    // The total is now 1.05 s for a 1 s tween. The overshoot must land on exactly 3, hence
    // EXPECT_EQ instead of a float tolerance.
    Step(0.3f);
    EXPECT_EQ(value, 3.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsDone());
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    FloatTo(10, 1).SetDelay(0.5f).OnStart(Note("start"));
    Step(0.25f);
    EXPECT_TRUE(log.empty());
    value = 6; // changed while the tween waits
    Step(0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    // Half of the way from 6 to 10 is 8. A start read at creation would give 5 instead.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 8.0f);
}

TEST_F(TweenTest, RelativeEndIsAnOffset) {
    value = 2;
    FloatTo(3, 1).SetRelative();
    Step(1);
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndCount) {
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
        bool active;
    };
    // Yoyo at 1.25 is a quarter into the backward loop, so 1 - 0.25 = 0.75. At 100.5 an even
    // number of loops has passed, so the tween runs forward again and stands at 0.5. A finished
    // Restart stays at the end value 1 and does not jump back to 0, while a finished Yoyo rests at
    // 0 after an even count and at 1 after an odd one.
    const std::vector<Case> cases = {
        {LoopType::Restart, 3, 1.5f, 0.5f, true}, {LoopType::Restart, 3, 3.0f, 1.0f, false},
        {LoopType::Yoyo, 2, 1.25f, 0.75f, true},  {LoopType::Yoyo, 2, 2.0f, 0.0f, false},
        {LoopType::Yoyo, 3, 3.0f, 1.0f, false},   {LoopType::Yoyo, InfiniteLoops, 100.5f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " x" + std::to_string(c.loops) + " at " + std::to_string(c.at));
        TweenManager::Get().Clear();
        value = 0;
        int steps = 0, completes = 0;
        Tween t =
            FloatTo(1, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
        // Quarter-second frames, as exact binary fractions.
        for (float time = 0; time < c.at; time += 0.25f)
            Step(0.25f);
        EXPECT_FLOAT_EQ(value, c.expected);
        EXPECT_EQ(t.IsActive(), c.active);
        // The last loop fires the step callback too, so steps equals the loop count, while
        // complete fires just once.
        if (!c.active) {
            EXPECT_EQ(steps, c.loops);
            EXPECT_EQ(completes, 1);
        }
    }
}

TEST_F(TweenTest, ScaledTweenStandsStillAtTimeScaleZeroUnscaledRuns) {
    float scaled = 0, unscaled = 0;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1).SetEase(Ease::Linear);
    Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    // Thirty frames of 1/60 s give half a second of unscaled time and no scaled time.
    // SetUpdate(true) makes a tween follow the second argument.
    for (int i = 0; i < 30; ++i)
        TweenManager::Get().Update(0, 1.0f / 60);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
}

TEST_F(TweenTest, KillAndCompleteCallbacks) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> act;
        float value;
        std::vector<std::string> log;
    };
    // A plain kill leaves the value where it stood; completing first moves it to the end and fires
    // complete before kill. Pause fires nothing and leaves the handle active.
    const std::vector<Case> cases = {
        {"kill", [](Tween& t) { t.Kill(); }, 0.5f, {"kill"}},
        {"kill completing", [](Tween& t) { t.Kill(true); }, 1.0f, {"complete", "kill"}},
        {"complete", [](Tween& t) { t.Complete(); }, 1.0f, {"complete", "kill"}},
        {"kill by target", [](Tween&) { Tweens::Kill(&typeid(int)); }, 0.5f, {"kill"}},
        {"complete by target", [](Tween&) { Tweens::Complete(&typeid(int)); }, 1.0f, {"complete", "kill"}},
        {"pause", [](Tween& t) { t.Pause(); }, 0.5f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenManager::Get().Clear();
        value = 0;
        log.clear();
        // The type_info address serves only as a key that the by-target calls can match.
        Tween t = FloatTo(1, 1).SetTarget(&typeid(int)).OnComplete(Note("complete")).OnKill(Note("kill"));
        Step(0.5f);
        c.act(t);
        // Shows that the action really stopped the tween: one still running would reach 0.75.
        Step(0.25f);
        EXPECT_FLOAT_EQ(value, c.value);
        EXPECT_EQ(log, c.log);
        if (!t.IsActive()) {
            t.Kill(true); // a dead handle does nothing
            EXPECT_EQ(log, c.log);
        }
    }
}

TEST_F(TweenTest, CompletingAnEndlessLoopEndsItsCurrentLoop) {
    Tween t = FloatTo(1, 1).SetLoops(InfiniteLoops, LoopType::Yoyo).OnComplete(Note("complete"));
    Step(0.25f, 5); // in the second, backwards loop
    // An endless tween has no last loop, so Complete goes to the end of the current one. This loop
    // runs backwards, so it ends at the start value 0.
    t.Complete();
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
}

TEST_F(TweenTest, OneHugeStepCountsEveryLoopPassed) {
    // One tween has no step callback and the other has one, so passed loops are counted both with
    // and without a listener.
    Tween quiet = FloatTo(1, 1).SetLoops(1000);
    int steps = 0;
    float other = 0;
    Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetLoops(1000).OnStepComplete([&] {
        ++steps;
    });
    Step(500.25f);
    EXPECT_EQ(quiet.CompletedLoops(), 500);
    EXPECT_EQ(steps, 500);
    // The step ends a quarter into loop 501. No ease is set here, so the test asks only for a
    // value strictly inside the range.
    EXPECT_GT(value, 0.0f);
    EXPECT_LT(value, 1.0f);
}

TEST_F(TweenTest, SequenceTimeline) {
    // Append, Join, Insert, AppendInterval, AppendCallback and InsertCallback, stepped in eighths of a second.
    float a = 0, b = 0;
    auto to = [](float& v, float end, float d) {
        return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, end, d).SetEase(Ease::Linear);
    };
    Sequence s = Tweens::NewSequence();
    // Append places an item at the end of the whole sequence, not after the last appended tween.
    // The first move takes 0 to 0.25, the joined one 0 to 0.5, the interval lasts until 0.875, and
    // the callback and second move start there. The insert at 1.25 ends at 1.375, which sets the
    // duration.
    s.Append(to(a, 1, 0.25f).OnComplete(Note("a1 done")))
        .Join(to(b, 1, 0.5f).OnComplete(Note("b done")))
        .AppendInterval(0.375f)
        .AppendCallback(Note("after interval"))
        .Append(to(a, 3, 0.25f).OnStart(Note("a2 start")))
        .InsertCallback(0.125f, Note("at 0.125"))
        .Insert(1.25f, to(b, 0, 0.125f))
        .OnComplete(Note("sequence done"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.375f);
    std::vector<std::pair<int, std::string>> timed;
    // Frame 7 is 0.875 s and frame 11 is 1.375 s, matching the expected list. Frame 12 lies past
    // the end and must add nothing.
    for (int frame = 1; frame <= 12; ++frame) {
        size_t before = log.size();
        Step(0.125f);
        for (size_t i = before; i < log.size(); ++i)
            timed.emplace_back(frame, log[i]);
        if (frame == 1) {
            EXPECT_FLOAT_EQ(a, 0.5f);
            EXPECT_FLOAT_EQ(b, 0.25f);
        }
        if (frame == 8) {
            EXPECT_FLOAT_EQ(a, 2.0f); // the second move started from where the first ended
        }
    }
    EXPECT_EQ(a, 3.0f);
    EXPECT_EQ(b, 0.0f);
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "at 0.125"}, {2, "a1 done"}, {4, "b done"}, {7, "after interval"}, {7, "a2 start"}, {11, "sequence done"},
    };
    EXPECT_EQ(timed, expected);
}

TEST_F(TweenTest, OneLongFrameRunsTheSequenceInOrder) {
    // Move to a middle point, then at 2 s move on: completing at once must pass through the middle.
    value = 0;
    std::vector<float> startsSeen;
    Sequence s = Tweens::NewSequence();
    // The three records are the end of the first move, the callback at 1 s and the start of the
    // second move. Each must see 5, which holds only if Complete plays the items in time order.
    s.Append(FloatTo(5, 0.3f).OnComplete([&] { startsSeen.push_back(value); }))
        .InsertCallback(1.0f, [&] { startsSeen.push_back(value); })
        .Insert(2.0f, FloatTo(9, 0.3f).OnStart([&] { startsSeen.push_back(value); }));
    Step(0.1f);
    s.Complete();
    EXPECT_EQ(value, 9.0f);
    EXPECT_EQ(startsSeen, (std::vector<float>{5, 5, 5}));
}

TEST_F(TweenTest, SequenceLoopsRestartAndYoyo) {
    struct Case {
        LoopType type;
        float at;
        float expected;
    };
    // One pass lasts 2 s. Restart at 2.5 is 0.5 s into a second pass that begins at 0 again, while
    // Yoyo at 2.5 has come back from 2 to 1.5.
    const std::vector<Case> cases = {
        {LoopType::Restart, 1.5f, 1.5f}, {LoopType::Restart, 2.5f, 0.5f}, {LoopType::Restart, 4.0f, 2.0f},
        {LoopType::Yoyo, 2.5f, 1.5f},    {LoopType::Yoyo, 3.5f, 0.5f},    {LoopType::Yoyo, 4.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " at " + std::to_string(c.at));
        TweenManager::Get().Clear();
        value = 0;
        int callbacks = 0;
        Sequence s = Tweens::NewSequence();
        s.Append(FloatTo(1, 1)).AppendCallback([&] { ++callbacks; }).Append(FloatTo(2, 1)).SetLoops(2, c.type);
        for (float time = 0; time < c.at; time += 0.25f)
            Step(0.25f);
        EXPECT_FLOAT_EQ(value, c.expected);
        // The callback sits 1 s into the pass, so Restart reaches it again at 3 s. The backward
        // pass of a Yoyo does not fire it.
        EXPECT_EQ(callbacks, c.at >= 3.0f && c.type == LoopType::Restart ? 2 : 1);
    }
}

TEST_F(TweenTest, InstantStepsInsideALoopingSequenceRunEveryLoop) {
    int sets = 0;
    Sequence s = Tweens::NewSequence();
    // A pass lasts 1 s: the zero-length tween at 0.75 extends the sequence to that point and the
    // interval adds 0.25.
    s.Append(FloatTo(1, 0.5f))
        .Insert(0.75f, Tweens::FromTo([&](float v) { value = v; }, 5, 7, 0).OnComplete([&] { ++sets; }))
        .AppendInterval(0.25f)
        .SetLoops(3);
    Step(0.25f, 3);
    EXPECT_EQ(value, 7.0f);
    // The total is 1.25 s, so the move is halfway from 0 to 1. It must restart from its first
    // start value, not from the 7 left by the instant step.
    Step(0.25f, 2); // second loop, before the instant step
    EXPECT_FLOAT_EQ(value, 0.5f);
    Step(0.25f, 7);
    EXPECT_EQ(value, 7.0f);
    EXPECT_EQ(sets, 3);
}

TEST_F(TweenTest, NestedSequencePlaysInsideItsParent) {
    Sequence inner = Tweens::NewSequence();
    inner.Append(FloatTo(1, 0.5f)).Append(FloatTo(2, 0.5f));
    Sequence outer = Tweens::NewSequence();
    outer.AppendInterval(0.5f).Append(inner).AppendCallback(Note("done"));
    // At 1 s the inner sequence has played 0.5 s, because the outer interval delays it; two more
    // steps finish both.
    Step(0.25f, 4);
    EXPECT_FLOAT_EQ(value, 1.0f);
    Step(0.25f, 2);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, KillingATargetStopsItsTweensInsideSequences) {
    float other = 0;
    int key = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(FloatTo(1, 1).SetTarget(&key))
        .Join(Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetEase(Ease::Linear))
        .OnComplete(Note("sequence done"));
    Step(0.5f);
    // The joined tween has no target, and a null key must not match it.
    EXPECT_TRUE(Tweens::IsTweening(nullptr) == false);
    // Only the tween with this target stops. The timeline runs on, so the joined tween still
    // arrives and the sequence still completes.
    Tweens::Kill(&key);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(other, 1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"sequence done"});
}

TEST_F(TweenTest, KillingATargetReachesIntoSequencesInsideSequences) {
    float other = 0;
    int key = 0;
    Sequence inner = Tweens::NewSequence();
    inner.Append(FloatTo(1, 1).SetTarget(&key));
    Sequence outer = Tweens::NewSequence();
    outer.Append(inner)
        .Join(Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetEase(Ease::Linear))
        .OnComplete(Note("outer done"));
    Step(0.5f);
    // The search by target has to go down through outer into inner to find the tween.
    Tweens::Kill(&key);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f) << "the tween two sequences down stopped";
    EXPECT_EQ(other, 1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"outer done"});
}

TEST_F(TweenTest, DeadLinkStopsSilently) {
    bool alive = true;
    Tween t = FloatTo(1, 1).SetLink([&] { return alive; }).OnComplete(Note("complete")).OnKill(Note("kill"));
    Step(0.5f);
    // The link is checked before the value is written, so the next step leaves 0.5 in place.
    // Unlike Kill, a dead link fires no kill callback.
    alive = false;
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
    Tween second;
    Tween first = FloatTo(1, 0.5f).OnComplete([&] {
        // Kills the tween from inside its own completion and then adds another while the manager
        // is still updating.
        first.Kill();
        second = FloatTo(0, 0.5f);
    });
    Sequence s = Tweens::NewSequence();
    // Both callbacks sit at time 0, so the kill in the first must also hold back the second within
    // the same step.
    s.AppendCallback([&] { s.Kill(); }).AppendCallback(Note("never"));
    Step(0.5f);
    // The new tween takes no time from the step that created it; otherwise value would already
    // have left 1.
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(second.IsActive());
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, ThrowingCallbackEndsOnlyItsTween) {
    LogCapture capture;
    float other = 0;
    Tween bad = FloatTo(1, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
    Tween good = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 0.2f);
    // The throw happens in the first step, and the other tween needs the second one to finish.
    Step(0.1f, 2);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(other, 1.0f);
    EXPECT_TRUE(capture.Contains(LogLevel::Exception, "boom"));
}

TEST_F(TweenTest, PunchesReturnExactlyToTheStart) {
    struct Case {
        Vector3 punch;
        float duration;
        int vibrato;
        float elasticity;
    };
    const std::vector<Case> cases = {
        {{0.075f, 0.075f, 0.075f}, 0.15f, 10, 1}, {{0, 1, 0}, 0.25f, 10, 1},   {{0, 0, 15}, 1.0f, 5, 1},
        {{-0.2f, -0.2f, -0.2f}, 0.2f, 10, 0},     {{1, 2, 3}, 0.37f, 7, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        TweenManager::Get().Clear();
        const Vector3 start(1, 1, 1);
        Vector3 v = start;
        float largest = 0;
        Tweens::Punch([&] { return v; }, [&](Vector3 x) { v = x; }, c.punch, c.duration, c.vibrato, c.elasticity)
            .OnUpdate([&] { largest = std::max(largest, (v - start).Magnitude()); });
        // 100 frames are about 1.67 s, longer than the longest punch of 1 s, so each one has ended
        // before the exact comparison.
        for (int i = 0; i < 100; ++i)
            Step(1.0f / 60);
        EXPECT_EQ(v, start);
        // The swing must be clearly visible yet never exceed the punch, apart from a small margin
        // for rounding.
        EXPECT_GT(largest, c.punch.Magnitude() * 0.5f);
        EXPECT_LE(largest, c.punch.Magnitude() * 1.0001f);
    }
    EXPECT_EQ(Tweens::PunchCurve(0, 10, 1), 0.0f);
    EXPECT_EQ(Tweens::PunchCurve(1, 10, 1), 0.0f);
    EXPECT_GE(Tweens::PunchCurve(0.15f, 10, 0), 0.0f); // no swing past the start without elasticity
}

TEST_F(TweenTest, ShakesStayWithinStrengthReturnAndRepeatForASeed) {
    auto run = [this](uint32_t seed) {
        TweenManager::Get().Clear();
        // Seeded after Clear and before Shake, so each run draws its random numbers from the same
        // starting point.
        TweenManager::Get().SetSeed(seed);
        Vector3 v(5, 0, 0);
        std::vector<Vector3> path;
        Tweens::Shake([&] { return v; }, [&](Vector3 x) { v = x; }, 0.75f, {0.2f, 0, 0}, 35, 90, false).OnUpdate([&] {
            path.push_back(v);
        });
        for (int i = 0; i < 60; ++i)
            Step(1.0f / 60);
        EXPECT_EQ(v, Vector3(5, 0, 0));
        // Only x has strength, so y must not move at all. The margin on x covers float rounding
        // around 5.
        for (Vector3 p : path) {
            EXPECT_LE(std::abs(p.x - 5), 0.2f + 1e-5f);
            EXPECT_EQ(p.y, 0.0f);
        }
        return path;
    };
    auto first = run(7), again = run(7), other = run(8);
    EXPECT_EQ(first, again);
    // A different seed must change the path, or the equality above would prove nothing.
    EXPECT_NE(first, other);
}

TEST_F(TweenTest, DelayedCallAndRestart) {
    Tweens::DelayedCall(0.5f, Note("called"));
    Step(0.25f);
    EXPECT_TRUE(log.empty());
    Step(0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"called"});

    Tween t = FloatTo(1, 1);
    Step(0.5f);
    // Restart writes the start value back at once, without waiting for the next step.
    t.Restart();
    EXPECT_EQ(value, 0.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, StartedSequencesAndUsedTweensCannotBeChanged) {
    LogCapture capture;
    Tween loose = FloatTo(1, 1);
    Step(0.1f);
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(1).Append(loose);
    // The refused tween adds no time; the duration stays that of the interval.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Step(0.1f);
    s.Append(FloatTo(2, 1));
    // One warning comes from appending a tween that has already run, the other from appending to a
    // sequence that has started.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
}

} // namespace
} // namespace quorrel
