/*
 * Drives coroutines through a list of shared tasks. StartRoutine wraps a coroutine in a task and
 * resumes it up to its first wait; the awaiters then record in the task which coroutine is
 * suspended and what it waits for, and RunRoutines resumes those whose wait is over. Nested
 * routines share the task of the outermost one. Finish destroys the outermost frame, so a stop
 * asked for while the routine executes is put off until control is back in Resume.
 */
#include "platform/routine.h"

#include "platform/engine_state.h"
#include "platform/frame_time.h"

namespace quorrel {

namespace {
// Frame sums of float steps drift by far less than this; it keeps "wait 1 s" at exactly 60 frames of 1/60.
constexpr double TimeSlack = 1e-6;

std::string RoutineWhere(const RoutineTask* task) {
    return "routine of " + DescribeComponent(task ? task->Owner : nullptr);
}
} // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle)
            handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle)
        handle.destroy();
}

void Routine::promise_type::unhandled_exception() {
    LogCaughtException(RoutineWhere(Task), std::current_exception());
    // This ends the parents of a nested routine too: FinalAwaiter does not continue a parent once
    // Done is set, and Resume then finishes the whole task.
    if (Task)
        Task->Done = true;
}

bool Routine::WaitAwaiter::await_ready() {
    switch (Kind) {
    case RoutineWait::Until:
        // An empty condition counts as met for both kinds, so the routine does not suspend and
        // RunRoutines has no empty function to call.
        return !Condition || Condition();
    case RoutineWait::While:
        return !Condition || !Condition();
    default:
        return false;
    }
}

void Routine::WaitAwaiter::await_suspend(Handle h) {
    RoutineTask* task = h.promise().Task;
    task->Current = h;
    task->Wait = Kind;
    // RunRoutines skips the task until the frame count has passed this number: a wait begun in
    // frame 10 ends in frame 11 at the earliest, even for zero seconds.
    task->WaitBegan = Time::FrameCount();
    // Points into the awaiter, which lives in the suspended coroutine's frame. Resume and Finish
    // clear it before that frame can go on or be destroyed.
    task->Condition = &Condition;
    if (Kind == RoutineWait::GameSeconds)
        task->Until = Time::GameTime() + Seconds;
    else if (Kind == RoutineWait::RealSeconds)
        task->Until = Time::RealtimeSinceStartup() + Seconds;
}

// Runs at the end of the co_await expression as well as when the parent's frame is destroyed, so a
// finished child is freed before the parent's next statement.
Routine::NestedAwaiter::~NestedAwaiter() {
    if (Child)
        Child.destroy();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) {
    RoutineTask* task = parent.promise().Task;
    Child.promise().Task = task;
    Child.promise().Continuation = parent;
    task->Current = Child;
    return Child;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    RoutineTask* task = p.Task;
    // A nested routine that ended normally passes control straight back to its parent. The
    // outermost one has no continuation, so it marks the task done and returns to Resume.
    if (task && !task->Done && p.Continuation) {
        task->Current = p.Continuation;
        return p.Continuation;
    }
    if (task)
        task->Done = true;
    return std::noop_coroutine();
}

bool RoutineHandle::IsDone() const {
    return !task || task->Done;
}

void RoutineHandle::Stop() {
    if (!task || task->Done)
        return;
    if (task->Running) {
        // A coroutine must not be destroyed while it executes, so the request is only noted;
        // Resume acts on it.
        task->StopRequested = true;
        return;
    }
    if (Engine* e = Engine::TryCurrent())
        e->State().Finish(*task);
}

RoutineHandle Engine::StartRoutine(Routine routine, Component* owner) {
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    auto task = std::make_shared<RoutineTask>();
    task->Owner = owner;
    task->Root = h;
    task->Current = h;
    // Needed before the first resume, because the first wait reaches the task through the promise.
    h.promise().Task = task.get();
    if (owner)
        ++owner->routineCount;
    state->Routines.push_back(task);
    state->Resume(task);
    return RoutineHandle(task);
}

void EngineState::Resume(const std::shared_ptr<RoutineTask>& task) {
    task->Running = true;
    task->Wait = RoutineWait::None;
    task->Condition = nullptr;
    task->Current.resume();
    task->Running = false;
    if (task->Done || task->StopRequested)
        Finish(*task);
}

void EngineState::Finish(RoutineTask& task) {
    task.Done = true;
    task.Condition = nullptr;
    if (task.Owner) {
        // The count drops once per task: Owner is cleared with it, so finishing again changes
        // nothing.
        --task.Owner->routineCount;
        task.Owner = nullptr;
    }
    // The task stays in the list for now; removing it here would shift the indices of a
    // RunRoutines loop in progress.
    RoutinesDirty = true;
    if (task.Root) {
        // Destroying the outermost frame destroys the nested ones it awaits.
        auto root = task.Root;
        // Cleared before the destroy, since destructors of the routine's locals may run code that
        // comes back to this task.
        task.Root = {};
        task.Current = {};
        root.destroy();
    }
}

void EngineState::RunRoutines() {
    const int64_t frame = Time::FrameCount();
    const double gameTime = Time::GameTime(), realTime = Time::RealtimeSinceStartup();
    // Routines started during this loop are reached in the same pass, but their WaitBegan equals
    // this frame, so they are left for a later one.
    for (size_t i = 0; i < Routines.size(); ++i) {
        RoutineTask* t = Routines[i].get();
        if (t->Done || t->Running || frame <= t->WaitBegan)
            continue;
        if (t->Owner && t->Owner->destroying)
            continue;
        bool ready = false;
        try {
            switch (t->Wait) {
            case RoutineWait::Frame:
                ready = true;
                break;
            case RoutineWait::GameSeconds:
                // A 1 s wait begun at 10.0 has Until 11.0 and is ready from 10.999999.
                ready = gameTime >= t->Until - TimeSlack;
                break;
            case RoutineWait::RealSeconds:
                ready = realTime >= t->Until - TimeSlack;
                break;
            case RoutineWait::Until:
                ready = (*t->Condition)();
                break;
            case RoutineWait::While:
                ready = !(*t->Condition)();
                break;
            case RoutineWait::None:
                break;
            }
        } catch (...) {
            // The condition is called from here, outside the coroutine, so unhandled_exception
            // does not see what it throws.
            LogCaughtException(RoutineWhere(t), std::current_exception());
            Finish(*t);
            continue;
        }
        if (ready) {
            std::shared_ptr<RoutineTask> keep = Routines[i]; // the list may grow while it runs
            Resume(keep);
        }
    }
    if (RoutinesDirty) {
        RoutinesDirty = false;
        std::erase_if(Routines, [](const auto& t) { return t->Done; });
    }
}

} // namespace quorrel
