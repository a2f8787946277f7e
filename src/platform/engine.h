#pragma once
// The frame loop. One Engine exists at a time (Engine::Current()); it owns the scenes, their nodes and
// components, the routines and the frame hooks. Step runs one frame in this order:
//   1. time: frame count, scaled and unscaled frame time, totals;
//   2. input: the pointer fed since the last frame becomes this frame's state;
//   3. PreFrame hooks (services deliver their answers here);
//   4. Start of components that have not started and are enabled and active (creation order; components
//      created by a Start also start in this frame);
//   5. Update of every started, enabled, active component in creation order (components created during this
//      phase start next frame);
//   6. routines, in the order they were started;
//   7. PostUpdate hooks (tweens);
//   8. LateUpdate, in creation order;
//   9. PostLateUpdate hooks;
//  10. deferred destroys (OnDisable, routines stopped, OnDestroy, delete), scene unloads completing;
//  11. EndOfFrame hooks (drawing reads a settled scene here);
//  12. input end of frame: pressed/released flags clear.
// A callback or hook that throws is logged at the Exception level and the frame carries on.
// A new Engine resets the frame clocks, the pointer and the screen to their defaults; scene builders and
// templates are registered globally and outlive it. Its destructor destroys every node as a last frame would
// (OnDisable, OnDestroy), with App::Closing() true.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/routine.h"

namespace quorrel {

class Node;
class Component;
struct EngineState;

enum class FramePhase { PreFrame, PostUpdate, PostLateUpdate, EndOfFrame };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    void Step(float unscaledDt);

    // Returns an id for RemoveFrameHook. A hook added during a phase first runs at its next occurrence.
    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);

    // Reach every live component that has had its Awake, in creation order.
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationQuit();
    bool QuitNotified() const;
    // True while the engine tears down its scenes.
    bool ShuttingDown() const;

    // A routine with an owner stops when the owner is destroyed; without one it runs until it ends.
    RoutineHandle StartRoutine(Routine routine, Component* owner = nullptr);

    size_t ComponentCount() const;
    size_t RoutineCount() const;

    EngineState& State() { return *state; }

private:
    std::unique_ptr<EngineState> state;
};

// While one lives, components added anywhere wait with Awake/OnEnable until the outermost scope ends, so a
// builder can set their fields first. Scene builders and templates run inside one.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// Runs frames as fast as it can at the fixed step 1/TargetFrameRate (read every frame).
class HeadlessRunner {
public:
    explicit HeadlessRunner(Engine& e) : engine(e) {}
    void Step();
    void RunFrames(int64_t frames);
    // Steps until `done` holds (checked before each frame) or `maxFrames` ran; true when it held.
    bool RunUntil(const std::function<bool()>& done, int64_t maxFrames);
    // Steps whole frames until at least `seconds` of unscaled time have passed.
    void RunSeconds(double seconds);

private:
    Engine& engine;
};

} // namespace quorrel
