#pragma once
// The engine's own bookkeeping, shared by the engine's source files. Game code never includes this.
#include <algorithm>
#include <array>
#include <bit>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/node.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace quorrel {

class Camera;
class BoxCollider;

struct RoutineTask {
    Component* Owner = nullptr;
    std::coroutine_handle<> Root;    // the outermost frame; owned
    std::coroutine_handle<> Current; // the innermost frame, the one to resume
    RoutineWait Wait = RoutineWait::None;
    double Until = 0;
    const std::function<bool()>* Condition = nullptr; // lives in the waiting frame
    int64_t WaitBegan = 0;                            // frame in which the wait began
    bool Done = false;
    bool Running = false;
    bool StopRequested = false;
};

// A growable bit set over list positions.
class RunBits {
public:
    void Resize(size_t count) { words.resize((count + 63) / 64); }
    void Set(size_t i, bool on) {
        if (on)
            words[i / 64] |= uint64_t(1) << (i % 64);
        else
            words[i / 64] &= ~(uint64_t(1) << (i % 64));
    }
    void Clear() { std::fill(words.begin(), words.end(), 0); }
    // The first set position at or after `from`, or SIZE_MAX. Reads the words afresh on every call, so bits
    // set or cleared behind a running loop are seen as they are now.
    size_t Next(size_t from) const {
        size_t w = from / 64;
        if (w >= words.size())
            return SIZE_MAX;
        uint64_t bits = words[w] & (~uint64_t(0) << (from % 64));
        while (bits == 0) {
            if (++w >= words.size())
                return SIZE_MAX;
            bits = words[w];
        }
        return w * 64 + size_t(std::countr_zero(bits));
    }

private:
    std::vector<uint64_t> words;
};

struct FrameHook {
    int Id = 0;
    std::function<void()> Run;
    bool Removed = false;
};

struct EngineState {
    Engine* Owner = nullptr;

    std::vector<Component*> Components; // creation order; null where one was deleted
    std::vector<Component*> Updaters;   // the ones whose class overrides Update, creation order
    std::vector<Component*> LateUpdaters;
    // One bit per entry of Updaters / LateUpdaters, set while that component may run: it has started and is
    // enabled in an active node (and, for a LateUpdate that only shows, someone watches). The frame loop visits
    // only the set bits, in list order, and still checks each one it visits.
    RunBits UpdateRun;
    RunBits LateRun;
    bool RunBitsShown = true; // Presentation::Shown() when the bits were last worked out
    size_t DeadSlots = 0;
    std::vector<Component*> PendingStart;
    std::vector<Component*> PendingAwake;
    int BuildDepth = 0;

    std::vector<std::shared_ptr<RoutineTask>> Routines;
    bool RoutinesDirty = false;

    std::array<std::vector<std::unique_ptr<FrameHook>>, 4> Hooks; // stable while a hook adds another
    bool HooksDirty = false;
    int NextHookId = 1;

    std::vector<Node*> DestroyQueue;
    std::vector<Component*> ComponentDestroyQueue;
    std::vector<Node*> DestroyBatch;                // reused between frames
    std::vector<Component*> DestroyBatchComponents; // reused between frames
    std::vector<Component*> Doomed;                 // reused between frames
    std::vector<Node*> WalkStack;                   // reused between frames

    std::vector<std::unique_ptr<Scene>> Scenes; // loaded, in load order
    struct Unloading {
        std::unique_ptr<quorrel::Scene> Scene;
        std::shared_ptr<SceneOperationState> Operation;
    };
    std::vector<Unloading> UnloadingScenes;
    Scene* ActiveScene = nullptr;
    Scene* BuildingScene = nullptr;
    Scene* PersistentScene = nullptr;

    std::vector<Camera*> Cameras;
    std::vector<BoxCollider*> Colliders;

    bool QuitNotified = false;
    bool ShuttingDown = false;

    // Component lifecycle.
    // Brings c's bits in UpdateRun/LateRun in line with its state.
    void NoteRunState(Component* c);
    void RebuildRunBits();
    void TryAwake(Component* c);
    void RefreshEnabled(Component* c);
    void EndBuildScope();

    // Destruction.
    void QueueDestroy(Node* node);
    void QueueDestroy(Component* component);
    void ProcessDestroys();
    void CompactComponentLists();
    void DestroyNow(Node* node);
    // True when `n` or a node above it was handed to Destroy: that one takes `n` along.
    static bool GoesWithQueuedNode(const Node* n);
    // OnDisable of each, their routines stopped, then OnDestroy of each.
    void Retire(const std::vector<Component*>& doomed);
    void CompleteUnloads();
    void StopRoutinesOf(Component* owner);

    // Routines.
    void Resume(const std::shared_ptr<RoutineTask>& task);
    void Finish(RoutineTask& task);
    void RunRoutines();

    // Scenes.
    Scene* TargetSceneForRoot();
    Scene* CreateScene(const std::string& name);
    void DetachRoot(Node* node);

    void RunHooks(FramePhase phase);
};

// Logs an exception escaping from engine-called code: "<what> (in <where>)".
void LogCaughtException(const std::string& where, const std::exception_ptr& error);
std::string DescribeComponent(const Component* c);

template <class F> void Guarded(const Component* c, const char* callback, F&& f) {
    try {
        f();
    } catch (...) {
        LogCaughtException(std::string(callback) + " of " + DescribeComponent(c), std::current_exception());
    }
}

// Clock and pointer steps the frame loop drives.
void AdvanceTime(float unscaledDt);
void ResetTime();

} // namespace quorrel
