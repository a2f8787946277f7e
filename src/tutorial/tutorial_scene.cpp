/*
 * Builds the tutorial's node tree in code and wires it together. The two pointer builders are
 * registered as templates first, then looked up and handed to TutorialManager, which shares one
 * node with LeadTutorial. The dialog, its progress bar, the tap hint and both "next" buttons are
 * created inactive, so building the scene shows none of them; whoever runs a step has to activate
 * the parts it needs.
 */
#include "tutorial/tutorial_scene.h"

#include "platform/render/sprite_renderer.h"
#include "platform/templates.h"
#include "platform/ui/canvas.h"
#include "tutorial/lead_tutorial.h"
#include "tutorial/tutorial_manager.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"

namespace quorrel {

namespace {

// The finger for things on the board: a hand whose fingertip is at the pointer's origin, over a click ring.
void BuildWorldPointer(Node& root) {
    // Zero scale here and zero alpha on the ring below both hide the click ring, so a new pointer
    // shows only the hand. An animation has to raise both before the ring can be seen.
    Node* circle = root.CreateChild("ClickCircle");
    circle->SetLocalScale(0.0f);
    Node* ring = circle->CreateChild("ClickCircleImage");
    auto* ringSprite = ring->AddComponent<SpriteRenderer>();
    ringSprite->Sprite = "Ring";
    ringSprite->Size = {5, 5};
    ringSprite->SortingOrder = 40;
    ringSprite->Colour = {1, 1, 1, 0};
    Node* finger = root.CreateChild("Finger");
    finger->SetLocalScale(0.175f);
    Node* hand = finger->CreateChild("FingerImage");
    // This offset is in the finger's space, which is scaled by 0.175: 0.6 and 1.5 become about
    // 0.105 and 0.26 units of the pointer root, and the 6-unit hand comes out about 1.05 units
    // wide.
    hand->SetLocalPosition({0.6f, 1.5f, -2.9f});
    auto* handSprite = hand->AddComponent<SpriteRenderer>();
    handSprite->Sprite = "Hand";
    handSprite->Size = {6, 6};
    // One above the ring's 40, so the hand is drawn over the ring.
    handSprite->SortingOrder = 41;
}

// The finger for controls: the hand's tip at the pointer's place.
void BuildUiPointer(Node& root) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SizeDelta = {10, 10};
    Node* circle = UiKit::Element(&root, "ClickCircle", UiKit::Centre, {0, 0}, {40, 40});
    circle->SetLocalScale(0.0f);
    Node* ring = UiKit::Stretched(circle, "ClickCircleImage");
    auto* ringImage = ring->AddComponent<Image>();
    ringImage->Sprite = "Ring";
    ringImage->Colour = {1, 1, 1, 0};
    // Neither picture of this pointer takes raycasts; otherwise the finger would catch the tap
    // meant for the control it points at.
    ringImage->RaycastTarget = false;
    Node* pointer = UiKit::Element(&root, "Pointer", UiKit::Centre, {0, 0}, {96, 96}, {0.45f, 1.0f});
    auto* hand = UiKit::Stretched(pointer, "Hand")->AddComponent<Image>();
    hand->Sprite = "Hand";
    hand->RaycastTarget = false;
}

} // namespace

void RegisterTutorialTemplates() {
    Templates::Register(PointerTemplatePath, BuildWorldPointer);
    Templates::Register(UiPointerTemplatePath, BuildUiPointer);
}

Node* BuildTutorial(Node& parent) {
    using namespace UiKit;
    // Must come before the Templates::Find calls below, which look up the same two paths.
    RegisterTutorialTemplates();
    Node* canvasNode = parent.CreateChild("TutorialCanvas");
    auto* canvas = canvasNode->AddComponent<Canvas>();
    canvas->SortOrder = 300;
    Node* root = Stretched(canvasNode, "Tutorial");
    auto* manager = root->AddComponent<TutorialManager>();
    auto* lead = root->AddComponent<LeadTutorial>();
    manager->PointerTemplate = Templates::Find(PointerTemplatePath);
    manager->UiPointerTemplate = Templates::Find(UiPointerTemplatePath);
    manager->PointerDragSpeed = 1.0f;

    // The blocker lies under everything else of the tutorial and catches taps only while waiting for one.
    auto* blocker = Stretched(root, "TapToContinueBlocker")->AddComponent<Image>();
    blocker->Colour = {0, 0, 0, 0.001f};
    blocker->RaycastTarget = false;
    manager->TapToContinueBlocker = blocker;
    Text* tapHint = Label(root, "TapToContinue", "Tap to continue", 30, Palette::Muted, Bottom, {0, 240}, {600, 50});
    manager->TapToContinueTextRoot = tapHint->GetNode();
    tapHint->GetNode()->SetActive(false);

    // Bare markers for the two dialog places. The middle one has the same anchor and offset as the
    // dialog box below, so the box starts out at the middle place.
    manager->MiddlePosition = Element(root, "MiddlePosition", Top, {0, -330}, {10, 10});
    manager->BottomPosition = Element(root, "BottomPosition", Bottom, {0, 330}, {10, 10});

    Node* dialog = Element(root, "DialogTextRoot", Top, {0, -330}, {660, 170});
    Picture(dialog, "Back", "Panel", {0.98f, 0.96f, 0.90f, 1}, Centre, {0, 0}, {660, 170});
    Picture(dialog, "Speaker", "Star", Color::White(), TopLeft, {22, -18}, {56, 56});
    manager->DialogText = Label(dialog, "DialogText", "", 31, {0.12f, 0.14f, 0.18f, 1}, Centre, {0, 0}, {600, 150});
    Node* fillRoot = Element(dialog, "TimedDialogFillRoot", Bottom, {0, 14}, {560, 14});
    Picture(fillRoot, "Track", "Pill", {0, 0, 0, 0.2f}, Centre, {0, 0}, {560, 14});
    Image* fill = Picture(fillRoot, "Fill", "", Palette::Sky, Centre, {0, 0}, {560, 14});
    // With a horizontal fill, progress is shown by changing the filled part and the bar keeps its
    // 560-unit width over the track.
    fill->FillMethod = ImageFillMethod::Horizontal;
    manager->TimedDialogFillRoot = fillRoot;
    manager->TimedDialogFill = fill;
    VxButton* next =
        MakeButton(dialog, "NextButton", BottomRight, {-70, 0}, {120, 56}, "Pill", Palette::Blue, "", "Next", 26);
    next->GetNode()->SetActive(false);
    manager->NextButton = next;
    manager->DialogTextRoot = dialog;
    // The box, the bar and the small button are switched off separately, so activating the dialog
    // alone shows text without progress bar or button.
    dialog->SetActive(false);
    fillRoot->SetActive(false);

    VxButton* bigNext =
        MakeButton(root, "NextButtonRoot", Top, {0, -500}, {300, 96}, "Pill", Palette::Orange, "", "Next", 40);
    lead->NextButtonRoot = bigNext->GetNode();
    lead->NextButton = bigNext;
    bigNext->GetNode()->SetActive(false);
    lead->LockIcon = "Lock";
    lead->TutorialManager = manager;
    return root;
}

} // namespace quorrel
