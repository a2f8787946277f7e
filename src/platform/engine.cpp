/*
 * Drives the frames and the life of components. Step starts queued components, walks the updaters
 * through bit sets that mark which may run, resumes routines, runs hooks and carries out queued
 * destroys. Components come in through TryAwake, which waits while a BuildScope is open, and go on
 * to RefreshEnabled, which sends OnEnable or OnDisable and queues Start. Destroy requests only set
 * flags and fill queues; ProcessDestroys deletes later, after the update walks. Code that changes
 * started or enabledNotified must call NoteRunState, or the bit sets go stale.
 */
#include "platform/engine.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/log_stream.h"
#include "platform/engine_state.h"
#include "platform/frame_time.h"
#include "platform/input.h"
#include "platform/presentation.h"
#include "platform/screen.h"

namespace quorrel {

namespace {
Engine* current = nullptr;

} // namespace

void LogCaughtException(const std::string& where, const std::exception_ptr& error) {
    std::string what;
    try {
        // Rethrowing is the way to get at the type and message behind an exception_ptr.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "Unknown exception";
    }
    LogStream::Get().Write(LogLevel::Exception, what + " (in " + where + ")");
}

std::string DescribeComponent(const Component* c) {
    if (!c)
        return "engine";
    std::string text = ReadableTypeName(typeid(*c));
    if (const Node* n = c->GetNode())
        text += " on \"" + n->Name + "\"";
    return text;
}

// ---- Engine ----

Engine::Engine() : state(std::make_unique<EngineState>()) {
    // Checked before current is touched, so a refused second engine leaves the first in place.
    if (current)
        throw std::logic_error("Only one Engine may exist at a time");
    state->Owner = this;
    current = this;
    ResetTime();
    Input::Reset();
    Screen::Reset();
}

Engine::~Engine() {
    EngineState& s = *state;
    s.ShuttingDown = true;
    // Everything goes as if destroyed in a last frame, so OnDisable/OnDestroy still run.
    for (int pass = 0; pass < 8; ++pass) {
        // OnDestroy may create new roots, so the teardown repeats until a pass finds none, eight
        // times at most.
        bool any = false;
        for (auto& scene : s.Scenes)
            for (Node* root : scene->roots) {
                s.QueueDestroy(root);
                any = true;
            }
        for (auto& u : s.UnloadingScenes)
            for (Node* root : u.Scene->roots) {
                s.QueueDestroy(root);
                any = true;
            }
        if (!any)
            break;
        s.ProcessDestroys();
    }
    for (auto& task : s.Routines)
        if (!task->Done)
            s.Finish(*task);
    s.Routines.clear();
    for (auto& u : s.UnloadingScenes)
        u.Operation->Done = true;
    // Anything created by the last OnDestroy calls is deleted without callbacks.
    for (auto& scene : s.Scenes) {
        for (Node* root : scene->roots)
            delete root;
        scene->roots.clear();
    }
    for (auto& u : s.UnloadingScenes) {
        for (Node* root : u.Scene->roots)
            delete root;
        u.Scene->roots.clear();
    }
    // Cleared last, so callbacks during the teardown can still reach this engine through Current.
    current = nullptr;
}

Engine& Engine::Current() {
    if (!current)
        throw std::logic_error("No Engine is running");
    return *current;
}

Engine* Engine::TryCurrent() {
    return current;
}

bool Engine::QuitNotified() const {
    return state->QuitNotified;
}
bool Engine::ShuttingDown() const {
    return state->ShuttingDown;
}

size_t Engine::ComponentCount() const {
    // Deleted components leave null slots until the lists are compacted: 100 slots with 12 dead
    // give 88.
    return state->Components.size() - state->DeadSlots;
}

size_t Engine::RoutineCount() const {
    return size_t(
        std::count_if(state->Routines.begin(), state->Routines.end(), [](const auto& t) { return !t->Done; }));
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    int id = state->NextHookId++;
    auto entry = std::make_unique<FrameHook>();
    entry->Id = id;
    entry->Run = std::move(hook);
    // Each hook has its own allocation, so the pointer RunHooks holds stays valid when the list
    // grows under it.
    state->Hooks[size_t(phase)].push_back(std::move(entry));
    return id;
}

void Engine::RemoveFrameHook(int id) {
    for (auto& list : state->Hooks)
        for (auto& hook : list)
            if (hook->Id == id && !hook->Removed) {
                // Only marked here, since a hook may remove itself while it runs; RunHooks erases
                // it after its loop.
                hook->Removed = true;
                state->HooksDirty = true;
            }
}

void EngineState::RunHooks(FramePhase phase) {
    auto& list = Hooks[size_t(phase)];
    // Counted up front, so a hook added by a running hook waits for the next time this phase runs.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        FrameHook* hook = list[i].get();
        if (hook->Removed)
            continue;
        try {
            hook->Run();
        } catch (...) {
            LogCaughtException("frame hook", std::current_exception());
        }
    }
    // A hook may have removed one that belongs to another phase, so the lists of all phases are
    // swept.
    if (HooksDirty) {
        HooksDirty = false;
        for (auto& l : Hooks)
            std::erase_if(l, [](const auto& h) { return h->Removed; });
    }
}

void Engine::NotifyApplicationPause(bool paused) {
    auto& list = state->Components;
    // Walks by index and reads the size on each turn, because a callback may add components and
    // make the list reallocate.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c && c->awoken && !c->destroying)
            Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

void Engine::NotifyApplicationQuit() {
    state->QuitNotified = true;
    auto& list = state->Components;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c && c->awoken && !c->destroying)
            Guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
}

void Engine::Step(float unscaledDt) {
    EngineState& s = *state;
    AdvanceTime(unscaledDt);
    Input::BeginFrame();
    s.RunHooks(FramePhase::PreFrame);

    for (size_t i = 0; i < s.PendingStart.size(); ++i) {
        Component* c = s.PendingStart[i];
        // Reset before the checks: a component disabled before its Start is dropped here, and
        // RefreshEnabled must be able to queue it again later.
        c->startQueued = false;
        if (c->started || !c->enabledNotified || c->destroying)
            continue;
        // Set before the call, so a Start that throws is not tried again. Noting the run state now
        // lets Update reach the component in this same frame.
        c->started = true;
        s.NoteRunState(c);
        Guarded(c, "Start", [c] { c->Start(); });
    }
    s.PendingStart.clear();

    if (s.RunBitsShown != Presentation::Shown())
        s.RebuildRunBits();
    float dt = Time::DeltaTime();
    for (size_t i = s.UpdateRun.Next(0); i < s.Updaters.size(); i = s.UpdateRun.Next(i + 1)) {
        Component* c = s.Updaters[i];
        // A queued destroy leaves the run bit set until Retire, so the flags are checked again: if
        // the component in slot 2 destroys the one in slot 5, slot 5 is still visited but skipped.
        if (c && c->started && c->enabledNotified && !c->destroying)
            Guarded(c, "Update", [c, dt] { c->Update(dt); });
    }

    s.RunRoutines();
    s.RunHooks(FramePhase::PostUpdate);
    if (s.RunBitsShown != Presentation::Shown())
        s.RebuildRunBits(); // switched during this frame's updates

    for (size_t i = s.LateRun.Next(0); i < s.LateUpdaters.size(); i = s.LateRun.Next(i + 1)) {
        Component* c = s.LateUpdaters[i];
        if (c && c->started && c->enabledNotified && !c->destroying && (!c->lateOnlyShows || Presentation::Shown()))
            Guarded(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    s.RunHooks(FramePhase::PostLateUpdate);

    s.ProcessDestroys();
    s.RunHooks(FramePhase::EndOfFrame);
    Input::EndFrame();
}

// ---- Component lifecycle ----

void EngineState::NoteRunState(Component* c) {
    const bool runs = c->started && c->enabledNotified;
    // The same rule as RebuildRunBits.
    if (!c->noUpdate)
        UpdateRun.Set(c->updateSlot, runs);
    // Uses RunBitsShown instead of asking Presentation again, so this bit agrees with the others
    // until the next rebuild.
    if (!c->noLateUpdate)
        LateRun.Set(c->lateSlot, runs && (!c->lateOnlyShows || RunBitsShown));
}

void EngineState::RebuildRunBits() {
    // Must come first, as the late loop below reads it.
    RunBitsShown = Presentation::Shown();
    UpdateRun.Resize(Updaters.size());
    UpdateRun.Clear();
    LateRun.Resize(LateUpdaters.size());
    LateRun.Clear();
    for (size_t i = 0; i < Updaters.size(); ++i)
        if (Component* c = Updaters[i])
            UpdateRun.Set(i, c->started && c->enabledNotified);
    for (size_t i = 0; i < LateUpdaters.size(); ++i)
        if (Component* c = LateUpdaters[i])
            LateRun.Set(i, c->started && c->enabledNotified && (!c->lateOnlyShows || RunBitsShown));
}

void EngineState::TryAwake(Component* c) {
    if (c->awoken) {
        RefreshEnabled(c);
        return;
    }
    if (c->destroying || !c->node->activeInHierarchy)
        return;
    // While a scope is open the component waits in PendingAwake; awakePending keeps repeated calls
    // from adding it twice.
    if (BuildDepth > 0) {
        if (!c->awakePending) {
            c->awakePending = true;
            PendingAwake.push_back(c);
        }
        return;
    }
    // Set before Awake runs, so a nested call from inside Awake goes to RefreshEnabled and does
    // not run Awake again.
    c->awoken = true;
    Guarded(c, "Awake", [c] { c->Awake(); });
    RefreshEnabled(c);
}

void EngineState::RefreshEnabled(Component* c) {
    bool should = c->awoken && c->enabled && c->node->activeInHierarchy && !c->destroying;
    if (should == c->enabledNotified)
        return;
    // Recorded before the callback, so a nested call made from OnEnable or OnDisable compares
    // against the new state.
    c->enabledNotified = should;
    NoteRunState(c);
    if (should) {
        Guarded(c, "OnEnable", [c] { c->OnEnable(); });
        // Enabling, disabling and enabling again before the first Start leaves one queue entry,
        // because startQueued is still set.
        if (!c->started && !c->startQueued) {
            c->startQueued = true;
            PendingStart.push_back(c);
        }
    } else {
        Guarded(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

void EngineState::EndBuildScope() {
    // With two nested scopes, closing the inner one takes the depth from 2 to 1 and nothing wakes
    // yet.
    if (--BuildDepth > 0)
        return;
    std::vector<Component*> batch;
    // Swapped out first, since an Awake may open its own scope and add to PendingAwake while this
    // batch is walked.
    batch.swap(PendingAwake);
    for (Component* c : batch) {
        c->awakePending = false;
        TryAwake(c);
    }
}

BuildScope::BuildScope() {
    ++Engine::Current().State().BuildDepth;
}
BuildScope::~BuildScope() {
    // Does nothing when no engine is left, where Current would throw out of a destructor.
    if (Engine* e = Engine::TryCurrent())
        e->State().EndBuildScope();
}

// ---- Destruction ----

void EngineState::QueueDestroy(Node* node) {
    if (node->destroying)
        return;
    // Marks just the node that was asked for, while destroying spreads over its whole subtree;
    // GoesWithQueuedNode looks for this mark.
    node->destroyQueued = true;
    std::vector<Node*>& stack = WalkStack;
    stack.clear();
    stack.push_back(node);
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->destroying = true;
        for (Component* c : n->components)
            c->destroying = true;
        for (Node* child : n->children)
            stack.push_back(child);
    }
    DestroyQueue.push_back(node);
}

void EngineState::QueueDestroy(Component* component) {
    if (component->destroying)
        return;
    component->destroying = true;
    ComponentDestroyQueue.push_back(component);
}

void EngineState::StopRoutinesOf(Component* owner) {
    for (size_t i = 0; i < Routines.size() && owner->routineCount > 0; ++i) {
        RoutineTask& t = *Routines[i];
        if (t.Owner == owner && !t.Done) {
            // A routine in the middle of running is only asked to stop, as the call may come from
            // inside it; others finish at once.
            if (t.Running)
                t.StopRequested = true;
            else
                Finish(t);
        }
    }
}

bool EngineState::GoesWithQueuedNode(const Node* n) {
    for (; n; n = n->parent)
        if (n->destroyQueued)
            return true;
    return false;
}

// Works in separate passes, so each OnDisable runs before the first OnDestroy. Nothing is deleted
// here, so doomed components can still reach one another.
void EngineState::Retire(const std::vector<Component*>& doomed) {
    for (Component* c : doomed)
        if (c->enabledNotified) {
            c->enabledNotified = false;
            NoteRunState(c);
            Guarded(c, "OnDisable", [c] { c->OnDisable(); });
        }
    for (Component* c : doomed)
        if (c->routineCount > 0)
            StopRoutinesOf(c);
    for (Component* c : doomed)
        if (c->awoken)
            Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
}

void EngineState::ProcessDestroys() {
    // Callbacks may queue further destroys, so this loops until both queues are empty. Swapping
    // keeps the batch fixed while new requests go to the queues.
    while (!DestroyQueue.empty() || !ComponentDestroyQueue.empty()) {
        // Components handed to Destroy on their own, unless their node goes as well.
        std::swap(DestroyBatchComponents, ComponentDestroyQueue);
        std::erase_if(DestroyBatchComponents, [](Component* c) { return GoesWithQueuedNode(c->node); });
        Retire(DestroyBatchComponents);
        for (Component* c : DestroyBatchComponents) {
            std::erase(c->node->components, c);
            delete c;
        }
        DestroyBatchComponents.clear();

        // Whole subtrees; a node below another doomed one goes with it.
        std::swap(DestroyBatch, DestroyQueue);
        // When a child was queued first and its parent later, both are in the batch; the child is
        // dropped because the parent takes it along.
        std::erase_if(DestroyBatch, [](Node* n) { return GoesWithQueuedNode(n->parent); });
        for (size_t i = 0; i < DestroyBatch.size(); ++i)
            DestroyNow(DestroyBatch[i]);
        DestroyBatch.clear();
    }
    // The lists close their gaps once an eighth of them are gaps: the walks skip gaps, and a world where
    // something dies every few frames does not pay for a pass over every component each time.
    if (DeadSlots > 0 && DeadSlots * 8 >= Components.size())
        CompactComponentLists();
    CompleteUnloads();
}

// Closing gaps shifts positions, so slots and run bits must be redone: in A, null, B the slot of B
// goes from 2 to 1. Creation order is kept. With 80 slots, ProcessDestroys calls this from 10 dead
// ones on.
void EngineState::CompactComponentLists() {
    std::erase(Components, nullptr);
    std::erase(Updaters, nullptr);
    std::erase(LateUpdaters, nullptr);
    for (size_t i = 0; i < Components.size(); ++i)
        Components[i]->slot = uint32_t(i);
    for (size_t i = 0; i < Updaters.size(); ++i)
        Updaters[i]->updateSlot = uint32_t(i);
    for (size_t i = 0; i < LateUpdaters.size(); ++i)
        LateUpdaters[i]->lateSlot = uint32_t(i);
    DeadSlots = 0;
    RebuildRunBits();
}

void EngineState::DestroyNow(Node* node) {
    Doomed.clear();
    node->CollectInChildren(Doomed, true);
    Retire(Doomed);
    Doomed.clear();
    // Unlinked before the delete, so the parent's child list keeps no pointer to a deleted node.
    if (node->parent)
        std::erase(node->parent->children, node);
    else
        DetachRoot(node);
    delete node;
}

// ---- Headless runs ----

void HeadlessRunner::Step() {
    engine.Step(1.0f / float(Time::TargetFrameRate()));
}

void HeadlessRunner::RunFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i)
        Step();
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, int64_t maxFrames) {
    for (int64_t i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        Step();
    }
    // Checked once more, so a condition met by the last frame counts, and maxFrames of 0 still
    // tests it once.
    return done();
}

void HeadlessRunner::RunSeconds(double seconds) {
    // The slack of 1e-9 keeps a tiny rounding shortfall in the clock from costing an extra frame.
    // Zero or negative seconds run no frame.
    double end = Time::RealtimeSinceStartup() + seconds - 1e-9;
    while (Time::RealtimeSinceStartup() < end)
        Step();
}

} // namespace quorrel
