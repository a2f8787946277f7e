#pragma once
// Resumable routines as C++20 coroutines. A routine is a member function (or free function) returning
// `Routine`; StartRoutine runs it at once up to its first wait and then the engine resumes it once per frame,
// in the routine phase (after every Update, before the post-update hooks and LateUpdate; see engine.h).
//
//     Routine Blink() {
//         co_await WaitSeconds{0.5};            // scaled game time: stands still while the time scale is 0
//         co_await WaitUntil{[this] { return ready; }}; // a condition that already holds costs no frame
//         co_await FadeOut();                   // a nested routine runs at once, inside this one
//     }
//
// Every wait resumes on a later frame than the one it began in, except a WaitUntil/WaitWhile whose condition
// already holds and an awaited routine or handle that is already done. A routine owned by a component stops
// (its frame is destroyed) when that component is destroyed. An exception thrown inside a routine is logged at
// the Exception level and ends that routine only. Routines keep running while their owner is disabled or
// inactive.
//
// Do not write a routine as a lambda with captures: the lambda object dies before the routine does. Take
// parameters by value.
#include <concepts>
#include <coroutine>
#include <functional>
#include <memory>

namespace quorrel {

class Component;
struct RoutineTask;

struct WaitFrame {};
struct WaitSeconds {
    double Seconds = 0;
};
struct WaitRealtime {
    double Seconds = 0;
};
struct WaitUntil {
    std::function<bool()> Condition;
};
struct WaitWhile {
    std::function<bool()> Condition;
};

// A started routine as seen from outside. A default handle is done.
class RoutineHandle {
public:
    RoutineHandle() = default;
    // True once the routine has ended, failed, been stopped or lost its owner.
    bool IsDone() const;
    // Ends the routine. From inside the routine itself it ends at its next wait.
    void Stop();
    bool operator==(const RoutineHandle& o) const { return task == o.task; }

private:
    friend class Engine;
    explicit RoutineHandle(std::shared_ptr<RoutineTask> t) : task(std::move(t)) {}
    std::shared_ptr<RoutineTask> task;
};

enum class RoutineWait { None, Frame, GameSeconds, RealSeconds, Until, While };

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        RoutineWait Kind;
        double Seconds = 0;
        std::function<bool()> Condition;
        bool await_ready();
        void await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    struct NestedAwaiter {
        Handle Child;
        explicit NestedAwaiter(Handle child) : Child(child) {}
        NestedAwaiter(NestedAwaiter&& o) noexcept : Child(o.Child) { o.Child = {}; }
        NestedAwaiter(const NestedAwaiter&) = delete;
        ~NestedAwaiter();
        bool await_ready() const noexcept { return !Child; }
        std::coroutine_handle<> await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineTask* Task = nullptr;
        std::coroutine_handle<> Continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();

        WaitAwaiter await_transform(WaitFrame) { return {RoutineWait::Frame, 0, {}}; }
        WaitAwaiter await_transform(WaitSeconds w) { return {RoutineWait::GameSeconds, w.Seconds, {}}; }
        WaitAwaiter await_transform(WaitRealtime w) { return {RoutineWait::RealSeconds, w.Seconds, {}}; }
        WaitAwaiter await_transform(WaitUntil w) { return {RoutineWait::Until, 0, std::move(w.Condition)}; }
        WaitAwaiter await_transform(WaitWhile w) { return {RoutineWait::While, 0, std::move(w.Condition)}; }
        NestedAwaiter await_transform(Routine&& child) { return NestedAwaiter(child.Release()); }
        // Anything with IsDone() (a RoutineHandle, a scene operation, a tween) is waited for until done.
        template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, Routine> && requires(const T& t) {
            { t.IsDone() } -> std::convertible_to<bool>;
        }) WaitAwaiter await_transform(T&& thing) {
            return {RoutineWait::Until, 0, [t = std::forward<T>(thing)] { return bool(t.IsDone()); }};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return bool(handle); }
    // Hands the coroutine frame over; the caller destroys it.
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

} // namespace quorrel
