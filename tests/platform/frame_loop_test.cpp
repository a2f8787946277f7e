// The frame loop visits only the components that can run, yet a change made during a frame (enable, disable,
// activation, re-parenting, destroy) takes effect exactly where a walk over every component would see it.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "platform/node.h"
#include "platform/presentation.h"
#include "platform/ui/button.h"

namespace quorrel::testing {
namespace {

using Lines = std::vector<std::string>;

// Journals its callbacks under a tag, so the order of a frame can be compared as a list of lines.
class Tracer : public Component {
public:
    explicit Tracer(std::string tag) : Tag(std::move(tag)) {}
    std::string Tag;
    // A change to make from inside the next Update; it is dropped once it has run.
    std::function<void()> DuringUpdate;

    void Update(float) override {
        // The line is written before the change runs, so a component that switches itself off
        // still shows this Update.
        Journal().push_back(Tag + ".U");
        // The exchange empties the member before the call, so the change happens in one frame only
        // and the callable stays alive while it runs, whatever it does to this component.
        if (DuringUpdate)
            std::exchange(DuringUpdate, nullptr)();
    }
    void LateUpdate() override { Journal().push_back(Tag + ".L"); }
};

// Updates without a trace, so the components after them sit in later words of the loop's bit set.
class Filler : public Component {
public:
    void Update(float) override {}
    void LateUpdate() override {}
};

// Creation order: e, changer, 70 fillers, l, p (under Parent); Closed is an inactive node.
struct World {
    // Seen from the changer, e is the earlier component and l and p are the later ones. The
    // expected lines depend on that order.
    Tracer* e;
    Tracer* changer;
    Tracer* l;
    Tracer* p;
    Node* parent;
    Node* closed;
    // Stays null except in the case that creates it, and the clean-up tests for that.
    Tracer* fresh = nullptr; // added after the first frame, disabled at once
};

// One scenario. Either function may be empty, and the two lists hold the journal of the frame with
// the change and of the frame after it.
struct Case {
    const char* name;
    std::function<void(World&)> before; // after the first frame
    // Runs after e has updated and before l and p do. That is why a change to e can come too late
    // for this Update while a change to l still counts.
    std::function<void(World&)> during; // in the changer's Update of the second frame
    Lines second;
    Lines third;
};

class FrameLoopTest : public EngineTest {
protected:
    // The journal is one static list shared by the tests, so it is emptied before and after each
    // of them.
    FrameLoopTest() { Journal().clear(); }
    ~FrameLoopTest() override {
        Journal().clear();
        // Whether things are shown is static state that some tests switch off; it is put back so
        // that the next test starts from shown.
        Presentation::SetShown(true);
    }

    World Build() {
        World w{};
        w.e = Node::Create("E")->AddComponent<Tracer>("e");
        w.changer = Node::Create("Changer")->AddComponent<Tracer>("c");
        // In a new engine e and c take places 0 and 1, the fillers 2 to 71, and l and p 72 and 73,
        // which is beyond the first 64 bits.
        for (int i = 0; i < 70; ++i)
            Node::Create("Filler")->AddComponent<Filler>();
        w.l = Node::Create("L")->AddComponent<Tracer>("l");
        w.parent = Node::Create("Parent");
        w.p = w.parent->CreateChild("P")->AddComponent<Tracer>("p");
        w.closed = Node::Create("Closed");
        // Nothing runs here by itself; the node is a place to move p into, to see it stop because
        // of an inactive parent.
        w.closed->SetActive(false);
        return w;
    }
};

TEST_F(FrameLoopTest, ChangesDuringAFrameTakeEffectWhereTheWalkReachesThem) {
    // All Updates come before the first LateUpdate, and both passes go in creation order.
    const Lines all = {"e.U", "c.U", "l.U", "p.U", "e.L", "c.L", "l.L", "p.L"};
    // Take the earlier one enabled again: e is off when the frame starts and the changer enables
    // it after its place has passed. So e.U is absent, but e.L is there because the LateUpdate
    // pass has yet to begin. In the self-deactivating case the changer only plants a change in l,
    // which l runs later in the same Update pass, so l.U appears and l.L does not.
    const std::vector<Case> cases = {
        {"nothing changes", nullptr, nullptr, all, all},
        {"a later one disabled",
         nullptr,
         [](World& w) { w.l->SetEnabled(false); },
         {"e.U", "c.U", "p.U", "e.L", "c.L", "p.L"},
         {"e.U", "c.U", "p.U", "e.L", "c.L", "p.L"}},
        {"a later one enabled again", [](World& w) { w.l->SetEnabled(false); }, [](World& w) { w.l->SetEnabled(true); },
         all, all},
        {"an earlier one enabled again misses only this Update",
         [](World& w) { w.e->SetEnabled(false); },
         [](World& w) { w.e->SetEnabled(true); },
         {"c.U", "l.U", "p.U", "e.L", "c.L", "l.L", "p.L"},
         all},
        {"moved into an inactive node",
         nullptr,
         [](World& w) { w.p->GetNode()->SetParent(w.closed); },
         {"e.U", "c.U", "l.U", "e.L", "c.L", "l.L"},
         {"e.U", "c.U", "l.U", "e.L", "c.L", "l.L"}},
        {"moved out of an inactive node", [](World& w) { w.p->GetNode()->SetParent(w.closed); },
         [](World& w) { w.p->GetNode()->SetParent(w.parent); }, all, all},
        {"its parent deactivated",
         nullptr,
         [](World& w) { w.parent->SetActive(false); },
         {"e.U", "c.U", "l.U", "e.L", "c.L", "l.L"},
         {"e.U", "c.U", "l.U", "e.L", "c.L", "l.L"}},
        {"a node that deactivates itself in its Update misses its LateUpdate",
         nullptr,
         [](World& w) { w.l->DuringUpdate = [l = w.l] { l->GetNode()->SetActive(false); }; },
         {"e.U", "c.U", "l.U", "p.U", "e.L", "c.L", "p.L"},
         {"e.U", "c.U", "p.U", "e.L", "c.L", "p.L"}},
        {"destroyed: skipped at once, the rest keep their order",
         nullptr,
         [](World& w) { Destroy(w.l->GetNode()); },
         {"e.U", "c.U", "p.U", "e.L", "c.L", "p.L"},
         {"e.U", "c.U", "p.U", "e.L", "c.L", "p.L"}},
        {"an earlier one destroyed after its Update",
         nullptr,
         [](World& w) { Destroy(w.e->GetNode()); },
         {"e.U", "c.U", "l.U", "p.U", "c.L", "l.L", "p.L"},
         {"c.U", "l.U", "p.U", "c.L", "l.L", "p.L"}},
        {"first enabled during the frame: starts in the next one",
         [](World& w) {
             w.fresh = Node::Create("Fresh")->AddComponent<Tracer>("f");
             // Disabled before any frame has run, so unlike l in the cases above it has no earlier
             // Update behind it. It joins one frame after being enabled, and last, since it was
             // created last.
             w.fresh->SetEnabled(false);
         },
         [](World& w) { w.fresh->SetEnabled(true); },
         all,
         {"e.U", "c.U", "l.U", "p.U", "f.U", "e.L", "c.L", "l.L", "p.L", "f.L"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fillers of earlier cases are not destroyed, so each world sits further back in the
        // lists than the one before. They journal nothing, so the expected lines stay the same.
        World w = Build();
        // Lets every component run once, so that before acts on components that have already
        // started.
        Frames(1);
        if (c.before)
            c.before(w);
        // A frame in which a component goes, so the loop's lists are compacted before the frame that counts.
        Node* gone = Node::Create("Gone");
        gone->AddComponent<Filler>();
        Destroy(gone);
        Frames(1);
        // The lambda refers to the case and the world of this iteration, which both outlive the
        // frame that runs it.
        if (c.during)
            w.changer->DuringUpdate = [&] { c.during(w); };
        // Drops the lines of the preparing frames, leaving those of the frame with the change.
        Journal().clear();
        Frames(1);
        EXPECT_EQ(Journal(), c.second);
        // Cleared again so that the third list holds one frame alone and shows whether the change
        // lasts.
        Journal().clear();
        Frames(1);
        EXPECT_EQ(Journal(), c.third);
        // A clean slate for the next case.
        for (Node* n : {w.e->GetNode(), w.changer->GetNode(), w.l->GetNode(), w.parent, w.closed})
            Destroy(n);
        if (w.fresh)
            Destroy(w.fresh->GetNode());
        // Frames run after the destroys, and the journal is cleared after them, so nothing of this
        // world shows up in the next case.
        for (int i = 0; i < 2; ++i)
            Frames(1);
        Journal().clear();
    }
}

TEST_F(FrameLoopTest, AfterManyGoTheRestRunInCreationOrder) {
    std::vector<Tracer*> tracers;
    // The tag equals the creation index, so the journal shows directly whether order was kept.
    for (int i = 0; i < 80; ++i)
        tracers.push_back(Node::Create("T")->AddComponent<Tracer>(std::to_string(i)));
    Frames(1);
    // Every one but 3, 40, 70 and 79 goes, a few at a time, so the lists close their gaps on the way.
    const std::vector<int> kept = {3, 40, 70, 79};
    for (int i = 0; i < 80; ++i)
        if (std::find(kept.begin(), kept.end(), i) == kept.end()) {
            Destroy(tracers[size_t(i)]->GetNode());
            // A frame runs after 0, 5, 10 and so on, but not at 40 or 70, which are kept.
            // Components are therefore removed in small groups while later ones still wait for
            // their turn to go.
            if (i % 5 == 0)
                Frames(1);
        }
    // Switched off after the gaps have formed, so the steps also check that it returns to its
    // place between 3 and 70.
    tracers[40]->SetEnabled(false);
    Frames(1);
    struct Step {
        std::function<void()> change;
        Lines frame;
    };
    // Each step builds on the one before: 40 stays enabled in the last step, where 3 is switched
    // off.
    const std::vector<Step> steps = {
        {nullptr, {"3.U", "70.U", "79.U", "3.L", "70.L", "79.L"}},
        {[&] { tracers[40]->SetEnabled(true); }, {"3.U", "40.U", "70.U", "79.U", "3.L", "40.L", "70.L", "79.L"}},
        {[&] { tracers[3]->SetEnabled(false); }, {"40.U", "70.U", "79.U", "40.L", "70.L", "79.L"}},
    };
    for (const Step& step : steps) {
        if (step.change)
            step.change();
        Journal().clear();
        Frames(1);
        EXPECT_EQ(Journal(), step.frame);
    }
}

// Names itself as the class whose LateUpdate only shows something, which lets that LateUpdate be
// left out while nothing is shown.
class Look : public Component {
public:
    using LateUpdateOnlyShowsOf = Look;
    void LateUpdate() override { Journal().push_back("look.L"); }
};
// Inherits both the alias and the LateUpdate it speaks of, so it can be left out too.
class PlainLook : public Look {};
// Inherits the alias but brings its own LateUpdate, which the alias does not speak for, so this
// one has to run even when nothing is shown.
class LookWithRules : public Look {
public:
    void LateUpdate() override { Journal().push_back("rules.L"); }
};

// Settled at compile time: a class on the wrong side of this rule stops the build instead of
// losing its LateUpdate in a hidden run.
static_assert(LateUpdateOnlyShows<Look>() && LateUpdateOnlyShows<PlainLook>() && LateUpdateOnlyShows<Button>());
static_assert(!LateUpdateOnlyShows<LookWithRules>() && !LateUpdateOnlyShows<Tracer>());

TEST_F(FrameLoopTest, LateUpdatesThatOnlyShowAreLeftOutWhileNobodyWatches) {
    Node::Create("Look")->AddComponent<Look>();
    Node::Create("Plain")->AddComponent<PlainLook>();
    Node::Create("Rules")->AddComponent<LookWithRules>();
    struct Step {
        bool shown;
        Lines late;
    };
    // Hidden is tried twice in a row to show that the state holds, and the last step shows that
    // the skipped ones come back.
    const std::vector<Step> steps = {
        {true, {"look.L", "look.L", "rules.L"}},
        {false, {"rules.L"}},
        {false, {"rules.L"}},
        {true, {"look.L", "look.L", "rules.L"}},
    };
    for (const Step& step : steps) {
        Presentation::SetShown(step.shown);
        Journal().clear();
        Frames(1);
        EXPECT_EQ(Journal(), step.late) << "shown " << step.shown;
    }
}

TEST_F(FrameLoopTest, ShowingSwitchedDuringTheUpdatesCountsForThatFramesLateUpdates) {
    Node::Create("Look")->AddComponent<Look>();
    auto* switcher = Node::Create("Switcher")->AddComponent<Tracer>("s");
    // One whole frame runs hidden first, so the switch below starts from a loop that has been
    // leaving the look out.
    Presentation::SetShown(false);
    Frames(1);
    switcher->DuringUpdate = [] { Presentation::SetShown(true); };
    Journal().clear();
    Frames(1);
    // The switch happens in s.U, before the LateUpdate pass, so the look runs in the same frame,
    // ahead of s because it was created earlier.
    EXPECT_EQ(Journal(), (Lines{"s.U", "look.L", "s.L"}));
}

} // namespace
} // namespace quorrel::testing
