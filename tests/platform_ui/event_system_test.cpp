/*
 * Feeds pointer states to the global EventSystem and compares the exact order of handler calls
 * that follow. Recorders attached by Element write "node:event" strings into one shared list, so
 * order across elements is checked along with the calls themselves. Tests either call Process
 * directly with a screen point and flags, or feed Input and let a frame do the processing. In the
 * Process calls the last three flags stand for pressed now, released now and held.
 */
#include "ui_fixture.h"

#include "platform/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

#include <string>
#include <vector>

namespace quorrel::testing {
namespace {

// Shared by all recorders and outlives each test, so SetUp and the table loop have to empty it.
std::vector<std::string> events;

class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    void Note(const char* what) { events.push_back(GetNode()->Name + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};

class EventSystemTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        events.clear();
    }

    Image* Element(Node* parent, const char* name, Vector2 pos, Vector2 size = {200, 200}) {
        Image* image = MakeImage(parent, name, pos, size);
        image->GetNode()->AddComponent<Recorder>();
        return image;
    }

    // Centre of the screen is (360, 640); canvas units equal pixels on this screen.
    static void Tap(Vector2 at) {
        EventSystem& es = EventSystem::Get();
        // Press and release at the same point, with no movement between them, so this makes a
        // click and not a drag.
        es.Process(at, true, true, false, true);
        es.Process(at, true, false, true, false);
    }
};

TEST_F(EventSystemTest, TopmostElementGetsTheEvents) {
    struct Case {
        const char* name;
        int lowOrder, highOrder;
        bool siblingsSwapped;
        std::string expected;
    };
    // Two canvases, each with two overlapping siblings; the pointer is over all four.
    const std::vector<Case> cases = {
        {"higher sort order wins", 0, 5, false, "High2"},
        {"sort order beats creation", 5, 0, false, "Low2"},
        {"later sibling wins", 0, 5, true, "High1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // The event system is global, so hover and press state must not carry over from the
        // previous case.
        EventSystem::Get().Reset();
        Canvas* low = MakeCanvas("LowCanvas", c.lowOrder);
        Canvas* high = MakeCanvas("HighCanvas", c.highOrder);
        Element(low->GetNode(), "Low1", {0, 0});
        Element(low->GetNode(), "Low2", {20, 0});
        Element(high->GetNode(), "High1", {0, 20});
        // The four squares are 200 wide and shifted by at most 20, so the screen centre lies
        // inside each of them.
        Image* second = Element(high->GetNode(), "High2", {20, 20});
        if (c.siblingsSwapped)
            second->GetNode()->SetAsFirstSibling();
        // Hits come topmost first. Four of them prove that the covered elements were really under
        // the pointer and lost by order.
        auto hits = EventSystem::Get().RaycastAll({360, 640});
        ASSERT_EQ(hits.size(), 4u);
        EXPECT_EQ(hits.front()->GetNode()->Name, c.expected);
        Tap({360, 640});
        // The exact list also shows that the three covered elements get nothing. The exit after
        // the click comes from the release, which ends the hover as a lifted finger would.
        EXPECT_EQ(events, (std::vector<std::string>{c.expected + ":enter", c.expected + ":down", c.expected + ":up",
                                                    c.expected + ":click", c.expected + ":exit"}));
        Destroy(low->GetNode());
        Destroy(high->GetNode());
        // Lets the destroyed canvases go before the next case, where they would add to the four
        // expected hits.
        Frames();
    }
}

TEST_F(EventSystemTest, CanvasGroupsAndDisabledElementsLetThePointerThrough) {
    struct Case {
        const char* name;
        std::function<void(Node* top)> change;
        std::string expected; // empty: nothing hit
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Node*) {}, "Top"},
        {"group not blocking", [](Node* top) { top->Parent()->GetComponent<CanvasGroup>()->BlocksRaycasts = false; },
         "Bottom"},
        {"group hidden but blocking", [](Node* top) { top->Parent()->GetComponent<CanvasGroup>()->Alpha = 0; }, "Top"},
        {"not a raycast target", [](Node* top) { top->GetComponent<Image>()->RaycastTarget = false; }, "Bottom"},
        {"inactive", [](Node* top) { top->SetActive(false); }, "Bottom"},
        {"image disabled", [](Node* top) { top->GetComponent<Image>()->SetEnabled(false); }, "Bottom"},
        {"scaled to nothing", [](Node* top) { top->SetLocalScale(0); }, "Bottom"},
        {"canvas disabled",
         [](Node* top) {
             // Climbs from Top over Window to TopCanvas, then from there to Root, whose first
             // child is BottomCanvas. With both canvases off nothing is left to hit.
             top->Parent()->Parent()->GetComponent<Canvas>()->SetEnabled(false);
             top->Parent()->Parent()->Parent()->GetChild(0)->GetComponent<Canvas>()->SetEnabled(false);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventSystem::Get().Reset();
        // One root holds both canvases, so a single Destroy clears the case. BottomCanvas must be
        // created first, because the last case finds it as child 0.
        Node* root = Node::Create("Root");
        Canvas* bottomCanvas = root->CreateChild("BottomCanvas")->AddComponent<Canvas>();
        Canvas* topCanvas = root->CreateChild("TopCanvas")->AddComponent<Canvas>();
        topCanvas->SortOrder = 1;
        Element(bottomCanvas->GetNode(), "Bottom", {0, 0});
        Node* window = topCanvas->GetNode()->CreateChild("Window");
        // The window covers the screen but has no image, so it never takes a hit itself and only
        // passes its group settings to Top.
        window->AddComponent<RectTransform>()->Stretch();
        window->AddComponent<CanvasGroup>();
        Node* top = Element(window, "Top", {0, 0})->GetNode();
        c.change(top);
        Node* hit = EventSystem::Get().Raycast({360, 640});
        EXPECT_EQ(hit ? hit->Name : "", c.expected);
        // The over-UI answer belongs to processed pointer input, so a Process call comes before it
        // is asked.
        EventSystem::Get().Process({360, 640}, true, true, false, true);
        EXPECT_EQ(EventSystem::Get().IsPointerOverUI(), !c.expected.empty());
        Destroy(root);
        Frames();
    }
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameElement) {
    Canvas* canvas = MakeCanvas("Canvas");
    Element(canvas->GetNode(), "A", {-200, 0});
    Element(canvas->GetNode(), "B", {200, 0});
    EventSystem& es = EventSystem::Get();
    // The pointer travels 400 pixels from A to B, which would otherwise count as a drag and cancel
    // the click for another reason.
    es.DragThreshold = 1000; // no drag here
    es.Process({160, 640}, true, true, false, true);
    es.Process({560, 640}, true, false, false, true);
    es.Process({560, 640}, true, false, true, false);
    // Hover follows the pointer to B, while the press stays with A: A gets the up, and nobody gets
    // a click.
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}));
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndCancelsTheClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    // Wide enough that the pointer stays over A throughout, so the missing click is due to the
    // drag and not to leaving the element.
    Element(canvas->GetNode(), "A", {0, 0}, {400, 400});
    EventSystem& es = EventSystem::Get();
    es.Process({360, 640}, true, true, false, true);
    es.Process({365, 640}, true, false, false, true); // under the threshold
    es.Process({380, 640}, true, false, false, true);
    es.Process({390, 640}, true, false, false, true);
    es.Process({390, 640}, true, false, true, false);
    // The move of 5 pixels reports nothing. At 20 pixels from the press, begin and the first drag
    // come in the same call. On release, up comes before end.
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter", "A:down", "A:begin", "A:drag", "A:drag", "A:up", "A:end",
                                                "A:exit"}));
}

TEST_F(EventSystemTest, MouseHoverWithoutExitOnRelease) {
    Canvas* canvas = MakeCanvas("Canvas");
    Element(canvas->GetNode(), "A", {0, 0});
    EventSystem& es = EventSystem::Get();
    es.ExitOnRelease = false;
    // Nothing is pressed here, so enter and exit come from movement alone: the element spans 260
    // to 460 across, and the corner is outside.
    es.Process({360, 640}, true, false, false, false);
    es.Process({0, 0}, true, false, false, false);
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter", "A:exit"}));
}

TEST_F(EventSystemTest, ButtonsClickTintAndObeyGroups) {
    Canvas* canvas = MakeCanvas("Canvas");
    Node* panel = canvas->GetNode()->CreateChild("Panel");
    panel->AddComponent<RectTransform>()->Stretch();
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    Image* image = MakeImage(panel, "Button", {0, 0}, {200, 100});
    Button* button = image->GetNode()->AddComponent<Button>();
    Node* label = image->GetNode()->CreateChild("Label");
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>()->RaycastTarget = true; // a hit on the label reaches the button
    int clicks = 0;
    button->OnClick.AddListener([&] { ++clicks; });

    EventSystem& es = EventSystem::Get();
    es.Process({360, 640}, true, true, false, true);
    EXPECT_TRUE(button->IsPressed());
    // The pressed tint is set while the press is processed; no frame is needed.
    EXPECT_EQ(image->StateTint, button->PressedColour);
    es.Process({360, 640}, true, false, true, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->StateTint, button->NormalColour);

    group->Interactable = false;
    Tap({360, 640});
    // A press from code obeys the group just as a tap does, so the count stays at 1.
    button->Press();
    EXPECT_EQ(clicks, 1);
    // The disabled tint, unlike the pressed one, is checked after a frame, since the group changed
    // without any pointer event.
    Frames();
    EXPECT_EQ(image->StateTint, button->DisabledColour);

    group->Interactable = true;
    button->Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, FrameHookMakesPointerOverUiFreshForUpdates) {
    struct Probe : Component {
        std::vector<bool> seen;
        // Records what gameplay code would see in its own update. If the pointer were processed
        // after the updates, the answers would come one frame late.
        void Update(float) override { seen.push_back(EventSystem::Get().IsPointerOverUI()); }
    };
    Canvas* canvas = MakeCanvas("Canvas");
    // Canvas y points up and screen y down, so 500 above the centre is screen row 640 - 500 = 140.
    Element(canvas->GetNode(), "Hud", {0, 500});
    Probe* probe = Node::Create("Probe")->AddComponent<Probe>();
    Input::FeedPointer({360, 140}, true); // on the element near the top
    Frames();
    Input::FeedPointer({360, 900}, true); // on the board below
    Frames();
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
    // The pointer has left Hud by the second frame, yet begin and drag still go to it, because a
    // drag belongs to the element that was pressed.
    EXPECT_EQ(events, (std::vector<std::string>{"Hud:enter", "Hud:down", "Hud:exit", "Hud:begin", "Hud:drag"}));
}

TEST_F(EventSystemTest, DestroyedTargetsAreForgotten) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* a = Element(canvas->GetNode(), "A", {0, 0});
    EventSystem& es = EventSystem::Get();
    es.Process({360, 640}, true, true, false, true);
    Destroy(a->GetNode());
    Frames();
    // The release meets neither the pressed nor the hovered element any more, so no up, click or
    // exit may be sent.
    es.Process({360, 640}, true, false, true, false);
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter", "A:down"}));
    EXPECT_EQ(es.Pressed(), nullptr);
}

} // namespace
} // namespace quorrel::testing
