/*
 * Checks when routines start, resume, stop and fail by stepping a headless engine one frame at a
 * time. Tests start the small coroutines below on the fixture's host component or on the engine
 * itself, then count frames, read the journal or read counters to see how far they got. A
 * routine's first stretch runs inside StartRoutine, before any step, which is why a routine that
 * never has to wait costs zero frames. Objects placed inside coroutine frames count their own
 * destruction, so the tests can tell that stopping a routine also unwinds it.
 */
#include <stdexcept>

#include "engine_fixture.h"
#include "platform/frame_time.h"
#include "platform/node.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace quorrel::testing {
namespace {

Routine WaitFrames(int n) {
    for (int i = 0; i < n; ++i)
        co_await WaitFrame{};
}
Routine GameSeconds(double s) {
    co_await WaitSeconds{s};
}
Routine RealSeconds(double s) {
    co_await WaitRealtime{s};
}
Routine UntilTrue() {
    co_await WaitUntil{[] { return true; }};
}
Routine WhileFalse() {
    co_await WaitWhile{[] { return false; }};
}
Routine Nested() {
    co_await WaitFrames(2);
    co_await WaitFrame{};
}
Routine NestedWithoutWaits() {
    co_await WaitFrames(0);
}

struct Host : Component {};

// Frames stepped until the routine is done; -1 when it is still running after `limit`.
int FramesUntilDone(HeadlessRunner& runner, RoutineHandle handle, int limit = 1000) {
    // The test for done comes before the step, so a routine that finished inside StartRoutine
    // gives 0. With a limit of 300 the loop tests 301 times, for 0 to 300 frames, before giving
    // up.
    for (int frames = 0; frames <= limit; ++frames) {
        if (handle.IsDone())
            return frames;
        runner.Step();
    }
    return -1;
}

class RoutineTest : public EngineTest {
protected:
    // Components write to the journal without holding the fixture, so it is shared state and is
    // emptied before each test.
    RoutineTest() { Journal().clear(); }
    // Member initialisers run after the EngineTest base is built, so the engine is there when the
    // node is created.
    Host* host = Node::Create("Host")->AddComponent<Host>();
};

TEST_F(RoutineTest, WaitsCostTheExpectedFrames) {
    struct Case {
        const char* Name;
        // A plain function pointer, so only lambdas without captures fit. Those that need no
        // argument take the double and ignore it.
        Routine (*Make)(double);
        double Arg;
        float TimeScale;
        int Frames;
    };
    // The timed rows rest on a step of 1/60 s: 1 s takes 60 steps, and at half speed each step
    // adds 1/120 s, giving 120. The nested row gives 2 + 1 = 3, which holds only if the parent
    // goes on in the same frame in which the inner routine ends.
    const std::vector<Case> cases = {
        {"one frame", [](double) { return WaitFrames(1); }, 0, 1, 1},
        {"three frames", [](double) { return WaitFrames(3); }, 0, 1, 3},
        {"1 s of game time", GameSeconds, 1.0, 1, 60},
        {"1 s of game time at half speed", GameSeconds, 1.0, 0.5f, 120},
        {"game time stands still at scale 0", GameSeconds, 1.0, 0, -1},
        {"0 s still waits a frame", GameSeconds, 0.0, 1, 1},
        {"real time runs at scale 0", RealSeconds, 0.5, 0, 30},
        {"a condition that holds costs no frame", [](double) { return UntilTrue(); }, 0, 1, 0},
        {"a while that does not hold costs no frame", [](double) { return WhileFalse(); }, 0, 1, 0},
        {"nested routine then a frame", [](double) { return Nested(); }, 0, 1, 3},
        {"nested routine without waits", [](double) { return NestedWithoutWaits(); }, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // The scale carries over from one case to the next, so each case sets its own before
        // starting the routine.
        Time::SetTimeScale(c.TimeScale);
        RoutineHandle handle = host->StartRoutine(c.Make(c.Arg));
        EXPECT_EQ(FramesUntilDone(runner, handle, 300), c.Frames) << c.Name;
        // The case at scale 0 is still waiting here. Left running, it would share the host with
        // the later cases and advance again once the scale is raised.
        handle.Stop();
    }
}

TEST_F(RoutineTest, RoutinesResumeAfterUpdateAndBeforeLateUpdate) {
    struct Probe : Component {
        void Update(float) override { Journal().push_back("Update"); }
        void LateUpdate() override { Journal().push_back("LateUpdate"); }
        Routine Run() {
            Journal().push_back("started");
            co_await WaitFrame{};
            Journal().push_back("resumed");
        }
    };
    auto* probe = Node::Create("Probe")->AddComponent<Probe>();
    probe->StartRoutine(probe->Run());
    runner.Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"started", "Update", "resumed", "LateUpdate"}));
}

TEST_F(RoutineTest, ConditionIsCheckedOncePerFrame) {
    int checks = 0;
    bool ready = false;
    // The closure is a temporary that dies with this statement, while the coroutine lives on.
    // Captures would dangle, so the pointers go in as parameters, which are copied into the
    // coroutine frame.
    RoutineHandle handle = engine.StartRoutine([](int* checks, bool* ready) -> Routine {
        co_await WaitUntil{[=] {
            ++*checks;
            return *ready;
        }};
    }(&checks, &ready));
    EXPECT_EQ(checks, 1);
    // One check was made at the start and each of the four frames adds one, hence 5.
    runner.RunFrames(4);
    EXPECT_EQ(checks, 5);
    ready = true;
    runner.Step();
    EXPECT_TRUE(handle.IsDone());
}

// Lives as a local in a coroutine frame, so its destructor runs when that frame is destroyed, even
// while suspended.
struct Witness {
    int* Destroyed;
    ~Witness() { ++*Destroyed; }
};

Routine Forever(int* destroyed) {
    Witness w{destroyed};
    // The loop has no exit, so the count can rise only when the suspended routine is torn down
    // from outside.
    while (true)
        co_await WaitFrame{};
}

Routine ForeverNested(int* destroyed) {
    Witness w{destroyed};
    co_await Forever(destroyed);
}

TEST_F(RoutineTest, RoutinesStopWhenTheirOwnerIsDestroyed) {
    int destroyed = 0;
    RoutineHandle plain = host->StartRoutine(Forever(&destroyed));
    RoutineHandle nested = host->StartRoutine(ForeverNested(&destroyed));
    runner.RunFrames(3);
    EXPECT_FALSE(plain.IsDone());
    // Destruction is deferred, so a step must pass before the handles read as done. The plain
    // routine holds one witness and the nested one holds two, its own and that of the inner
    // routine, which makes 3.
    Destroy(host->GetNode());
    runner.Step();
    EXPECT_TRUE(plain.IsDone());
    EXPECT_TRUE(nested.IsDone());
    EXPECT_EQ(destroyed, 3) << "every frame, the nested one included, was unwound";
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, StopFromOutsideAndFromInside) {
    int destroyed = 0;
    RoutineHandle outside = host->StartRoutine(Forever(&destroyed));
    outside.Stop();
    EXPECT_TRUE(outside.IsDone());
    EXPECT_EQ(destroyed, 1);

    auto selfStopping = [](RoutineHandle* self, int* after) -> Routine {
        // This wait is needed: the handle that self points to is assigned only after StartRoutine
        // returns, so stopping before the first wait would act on a handle that is still empty.
        co_await WaitFrame{};
        self->Stop();
        ++*after; // runs on to the next wait
        co_await WaitFrame{};
        ++*after;
    };
    RoutineHandle inside;
    int after = 0;
    inside = host->StartRoutine(selfStopping(&inside, &after));
    runner.RunFrames(3);
    EXPECT_TRUE(inside.IsDone());
    EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    auto failing = []() -> Routine {
        co_await WaitFrame{};
        throw std::runtime_error("Assertion failure: routine broke");
    };
    auto inner = []() -> Routine {
        co_await WaitFrame{};
        throw std::runtime_error("Assertion failure: inner broke");
    };
    auto outer = [](Routine (*inner)(), bool* continued) -> Routine {
        co_await inner();
        *continued = true;
    };
    bool continued = false;
    RoutineHandle a = host->StartRoutine(failing());
    // The plus turns the captureless lambda into the function pointer that outer takes.
    RoutineHandle b = host->StartRoutine(outer(+inner, &continued));
    RoutineHandle healthy = host->StartRoutine(WaitFrames(5));
    runner.RunFrames(2);
    EXPECT_TRUE(a.IsDone());
    EXPECT_TRUE(b.IsDone());
    EXPECT_FALSE(continued) << "a failed nested routine ends its parent too";
    EXPECT_FALSE(healthy.IsDone());
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Assertion failure: routine broke (in routine of Host"));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "inner broke"));
}

TEST_F(RoutineTest, AwaitingHandlesAndOperations) {
    RoutineHandle worker = host->StartRoutine(WaitFrames(4));
    auto waiter = [](RoutineHandle h) -> Routine { co_await h; };
    RoutineHandle waiting = host->StartRoutine(waiter(worker));
    EXPECT_EQ(FramesUntilDone(runner, waiting), 4) << "started later, so it sees the worker end in the same phase";

    // A default-made handle, tied to no routine, counts as done.
    RoutineHandle instant = host->StartRoutine(waiter(RoutineHandle{}));
    EXPECT_TRUE(instant.IsDone()) << "a done handle costs no frame";

    SceneManager::RegisterScene("Level", [](Scene& s) { s.CreateNode("Thing"); });
    SceneManager::LoadSceneAdditive("Level");
    auto unloader = []() -> Routine { co_await SceneManager::UnloadSceneAsync("Level"); };
    // The unload is not yet done when routines resume in the first frame, so the waiter gets
    // through on the second.
    EXPECT_EQ(FramesUntilDone(runner, host->StartRoutine(unloader())), 2);
}

} // namespace
} // namespace quorrel::testing
