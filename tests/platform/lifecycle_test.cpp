/*
 * Checks when component callbacks run: on creation, within a frame, on activation, on destruction
 * and on application events. A recording component appends each callback to one shared journal,
 * and the tests compare that journal with an exact list after running a number of frames. Small
 * local components cover what the recorder cannot, such as destroying or adding others during
 * Update. The order of setup matters, since adding a component to an active node journals Awake
 * and OnEnable at once.
 */
#include <stdexcept>
#include <utility>

#include "engine_fixture.h"
#include "platform/frame_time.h"
#include "platform/node.h"

namespace quorrel::testing {
namespace {

// Writes a tagged line for each callback. With ThrowInUpdate set, the call is counted and noted
// before it throws, so Updates includes the failed calls.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : Tag(std::move(tag)) {}
    std::string Tag;
    bool ThrowInUpdate = false;
    int Updates = 0;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update(float) override {
        ++Updates;
        Note("Update");
        if (ThrowInUpdate)
            throw std::runtime_error("Assertion failure: broken");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* what) { Journal().push_back(Tag + "." + what); }
};

// The journal is static and outlives each test. The engine belongs to the base class and is
// destroyed after this destructor's body, so callbacks during that teardown could still add lines;
// the clear in the constructor removes them for the next test.
class LifecycleTest : public EngineTest {
protected:
    LifecycleTest() { Journal().clear(); }
    ~LifecycleTest() override { Journal().clear(); }
};

using Lines = std::vector<std::string>;

// Awake and OnEnable run inside AddComponent, while Start waits for the first frame and comes just
// before the first Update. Destroy only marks the node; the callbacks and the removal happen in
// the next frame.
TEST_F(LifecycleTest, CallbacksRunInOrderAndDestroyWaitsForTheEndOfTheFrame) {
    Node* node = Node::Create("A");
    node->AddComponent<Recorder>("a");
    EXPECT_EQ(Journal(), (Lines{"a.Awake", "a.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));

    Journal().clear();
    Destroy(node);
    EXPECT_TRUE(node->IsDestroying());
    EXPECT_TRUE(Journal().empty()) << "destroy is deferred";
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"a.OnDisable", "a.OnDestroy"})) << "no Update once destroy was asked";
    EXPECT_EQ(engine.ComponentCount(), 0u);
}

TEST_F(LifecycleTest, DestroyCalledDuringUpdateStillLetsTheFrameFinish) {
    struct Killer : Component {
        Node* Victim = nullptr;
        // The exchange empties Victim, so the destroy is asked for once; in other frames Destroy
        // is called with null.
        void Update(float) override { Destroy(std::exchange(Victim, nullptr)); }
    };
    Killer* k = Node::Create("Killer")->AddComponent<Killer>();
    Node* victim = Node::Create("Victim");
    victim->AddComponent<Recorder>("v");
    // This frame lets the victim run Start and a normal Update first. The journal is then cleared,
    // so an Update in the next frame would be noticed.
    Frames(1);
    Journal().clear();
    k->Victim = victim;
    WeakRef<Node> weak(victim);
    Frames(1);
    // The victim came later in creation order: its Update is skipped, OnDestroy runs at the end of the frame.
    EXPECT_EQ(Journal(), (Lines{"v.OnDisable", "v.OnDestroy"}));
    // The weak reference turns empty once the node is really gone, so the test never has to touch
    // the dangling pointer.
    EXPECT_FALSE(weak);
}

// Adding a component while updates are running must neither disturb the pass nor draw the newcomer
// into it. Awake and OnEnable still run at once; the other three wait for the next frame.
TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        // Limits the spawning to the first Update, otherwise the second frame would add another
        // recorder and more lines.
        bool Done = false;
        void Update(float) override {
            if (!Done)
                GetNode()->AddComponent<Recorder>("late");
            Done = true;
        }
    };
    Node::Create("S")->AddComponent<Spawner>();
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"late.Awake", "late.OnEnable"})) << "no Start, Update or LateUpdate this frame";
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"late.Awake", "late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationAndEnabledDriveTheCallbacks) {
    Node* parent = Node::Create("P");
    Node* child = parent->CreateChild("C");
    // Only the parent is switched off, but the child counts as inactive with it, so the new
    // component's Awake is held back until the parent is active again.
    parent->SetActive(false);
    auto* r = child->AddComponent<Recorder>("c");
    EXPECT_TRUE(Journal().empty()) << "no Awake on an inactive node";
    Frames(1);
    EXPECT_EQ(r->Updates, 0);

    parent->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"c.Awake", "c.OnEnable"}));
    Journal().clear();
    r->SetEnabled(false);
    r->SetEnabled(true);
    child->SetActive(false);
    // Toggling enabled repeats OnDisable and OnEnable but not Awake. Switching the node off gives
    // one more OnDisable.
    EXPECT_EQ(Journal(), (Lines{"c.OnDisable", "c.OnEnable", "c.OnDisable"}));
    Frames(1);
    EXPECT_EQ(r->Updates, 0) << "Start and Update wait for an active node";
    child->SetActive(true);
    Frames(1);
    // The component goes through Start and Update in the first frame in which its node is active,
    // which makes the count exactly 1.
    EXPECT_EQ(r->Updates, 1);
}

// The throwing component was created first, so its failure comes before the second one's turn.
// Three updates each and three logged exceptions show that the frame went on and that the thrower
// was not switched off.
TEST_F(LifecycleTest, ExceptionInOneUpdateIsLoggedAndOthersCarryOn) {
    auto* first = Node::Create("First")->AddComponent<Recorder>("first");
    auto* second = Node::Create("Second")->AddComponent<Recorder>("second");
    first->ThrowInUpdate = true;
    Frames(3);
    EXPECT_EQ(first->Updates, 3) << "an exception loses only that call";
    EXPECT_EQ(second->Updates, 3);
    EXPECT_EQ(log.Count(LogLevel::Exception), 3u);
    // The log line adds the callback, the component type and the node name to the exception's own
    // text.
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Assertion failure: broken (in Update of Recorder on \"First\")"));
}

// Components are added to Other, Shared and Other again, though Shared was created first. Going
// node by node would give 2, 1, 3; the expected 1, 2, 3 shows that the order is that of the
// components themselves.
TEST_F(LifecycleTest, UpdateFollowsCreationOrderAndDtIsScaled) {
    struct Order : Component {
        int Id = 0;
        void Update(float dt) override {
            Journal().push_back(std::to_string(Id));
            LastDt = dt;
        }
        float LastDt = -1;
    };
    Node* shared = Node::Create("Shared");
    Node* other = Node::Create("Other");
    Order* a = other->AddComponent<Order>();
    Order* b = shared->AddComponent<Order>();
    Order* c = other->AddComponent<Order>();
    a->Id = 1, b->Id = 2, c->Id = 3;
    Time::SetTimeScale(0.5f);
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"1", "2", "3"}));
    // At 60 frames per second and a time scale of 0.5, a step is 0.5 / 60, about 0.0083 seconds.
    EXPECT_FLOAT_EQ(a->LastDt, 0.5f / 60.0f);
}

// AddComponent normally runs Awake before its caller can set a field, and Awake would then see 0.
// The scope holds Awake back until it closes, so it sees 7; the -1 inside the scope means that
// Awake has not run yet.
TEST_F(LifecycleTest, BuildScopeDelaysAwakeUntilFieldsAreSet) {
    struct Configured : Component {
        int Value = 0;
        int SeenInAwake = -1;
        void Awake() override { SeenInAwake = Value; }
    };
    Configured* c = nullptr;
    {
        BuildScope scope;
        c = Node::Create("Built")->AddComponent<Configured>();
        c->Value = 7;
        EXPECT_EQ(c->SeenInAwake, -1);
    }
    EXPECT_EQ(c->SeenInAwake, 7);
}

// Component b is disabled and still gets all three notifications, unlike frame callbacks. Each
// notification goes to all components in creation order before the next one starts.
TEST_F(LifecycleTest, ApplicationNotificationsReachEveryLiveComponent) {
    Node::Create("A")->AddComponent<Recorder>("a");
    Node::Create("B")->AddComponent<Recorder>("b")->SetEnabled(false);
    // Drops the Awake, OnEnable and OnDisable lines from the setup, so the comparison covers the
    // notifications alone.
    Journal().clear();
    engine.NotifyApplicationPause(true);
    engine.NotifyApplicationPause(false);
    engine.NotifyApplicationQuit();
    EXPECT_EQ(Journal(), (Lines{"a.Pause", "b.Pause", "a.Resume", "b.Resume", "a.Quit", "b.Quit"}));
    EXPECT_TRUE(engine.QuitNotified());
}

// Asking twice before the frame ends is allowed because the component still exists then, and
// OnDestroy still runs once.
TEST_F(LifecycleTest, DestroyingAComponentAloneKeepsItsNode) {
    Node* node = Node::Create("N");
    auto* r = node->AddComponent<Recorder>("r");
    Destroy(r);
    Destroy(r);
    Frames(1);
    EXPECT_EQ(node->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "r.OnDestroy"), 1);
    EXPECT_FALSE(node->IsDestroying());
}

// The child is due for destruction twice, by its own request and through its parent, and must get
// a single OnDestroy.
TEST_F(LifecycleTest, DestroyingParentAndChildInOneFrameDestroysEachOnce) {
    Node* parent = Node::Create("P");
    Node* child = parent->CreateChild("C");
    parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    Destroy(child);
    Destroy(parent);
    Frames(1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "c.OnDestroy"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "p.OnDestroy"), 1);
    EXPECT_EQ(engine.ComponentCount(), 0u);
}

// The four phases sit around the component callbacks: before Update, between Update and
// LateUpdate, after LateUpdate, and at the end of the frame. A hook that throws is logged like a
// failing Update and does not escape from the frame.
TEST_F(LifecycleTest, FrameHooksRunInTheirPhases) {
    struct Marker : Component {
        void Update(float) override { Journal().push_back("Update"); }
        void LateUpdate() override { Journal().push_back("LateUpdate"); }
    };
    Node::Create("M")->AddComponent<Marker>();
    // Only this id is kept, as it is the handle needed to remove the hook later.
    int pre = engine.AddFrameHook(FramePhase::PreFrame, [] { Journal().push_back("PreFrame"); });
    engine.AddFrameHook(FramePhase::PostUpdate, [] { Journal().push_back("PostUpdate"); });
    engine.AddFrameHook(FramePhase::PostLateUpdate, [] { Journal().push_back("PostLateUpdate"); });
    engine.AddFrameHook(FramePhase::EndOfFrame, [] { throw std::runtime_error("hook failed"); });
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"PreFrame", "Update", "PostUpdate", "LateUpdate", "PostLateUpdate"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "hook failed"));
    Journal().clear();
    engine.RemoveFrameHook(pre);
    Frames(1);
    // With the PreFrame hook removed, the first line of the next frame comes from the component.
    EXPECT_EQ(Journal().front(), "Update");
}

} // namespace
} // namespace quorrel::testing
