/*
 * Builds the tutorial's node tree in code and hands the finished parts to the two components that
 * run the scripts. Both components are added to the root before the parts exist, and their fields
 * are filled in as each part is created. The dialog, its button and progress bar, the large button
 * and the tap hint all start inactive, so nothing readable shows until a script asks for it.
 */
#include "tutorial/tutorial_scene.h"

#include "platform/templates.h"
#include "platform/ui/canvas.h"
#include "tutorial/dialog_placement.h"
#include "tutorial/lead_tutorial.h"
#include "tutorial/tutorial_manager.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"

namespace quorrel {

Node* BuildTutorial(Node& parent) {
    using namespace UiKit;
    // Must come before the two Find calls below, which look the pointer templates up by path.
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

    // Two tiny markers, 330 units in from the top and the bottom edge. The dialog is created at
    // the same anchor and offset as the middle one.
    manager->MiddlePosition = Element(root, "MiddlePosition", Top, {0, -330}, {10, 10});
    manager->BottomPosition = Element(root, "BottomPosition", Bottom, {0, 330}, {10, 10});

    Node* dialog = Element(root, "DialogTextRoot", Top, {0, -330}, {660, 170});
    Picture(dialog, "Back", "Panel", {0.98f, 0.96f, 0.90f, 1}, Centre, {0, 0}, {660, 170});
    Picture(dialog, "Speaker", "Star", Color::White(), TopLeft, {22, -18}, {56, 56});
    manager->DialogText = Label(dialog, "DialogText", "", 31, {0.12f, 0.14f, 0.18f, 1}, Centre, {0, 0}, {600, 150});
    Node* fillRoot = Element(dialog, "TimedDialogFillRoot", Bottom, {0, 14}, {560, 14});
    Picture(fillRoot, "Track", "Pill", {0, 0, 0, 0.2f}, Centre, {0, 0}, {560, 14});
    Image* fill = Picture(fillRoot, "Fill", "", Palette::Sky, Centre, {0, 0}, {560, 14});
    // With a horizontal fill the bar's length follows a fill amount, while the track behind it
    // keeps its full width.
    fill->FillMethod = ImageFillMethod::Horizontal;
    manager->TimedDialogFillRoot = fillRoot;
    manager->TimedDialogFill = fill;
    VxButton* next =
        MakeButton(dialog, "NextButton", BottomRight, {-70, 0}, {120, 56}, "Pill", Palette::Blue, "", "Next", 26);
    next->GetNode()->SetActive(false);
    manager->NextButton = next;
    manager->DialogTextRoot = dialog;
    // Sits on the root rather than on the dialog, so deactivating the dialog does not deactivate
    // the placement with it.
    root->AddComponent<DialogPlacement>()->Manager = manager;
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
