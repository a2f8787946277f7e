/*
 * Builds the loading overlay's node tree once and then copies the lifecycle's state into it every
 * frame. The view keeps pointers to the widgets it updates, and data flows one way, from
 * GameLifeCycle to the screen. The support button is the exception: DebugToFile decides whether it
 * shows and receives its press.
 */
#include "core/loading_overlay.h"

#include "core/debug_to_file.h"
#include "core/game_life_cycle.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"

namespace quorrel {

void LoadingOverlayView::LateUpdate() {
    GameLifeCycle* lifeCycle = GameLifeCycle::TryInstance();
    // Without a lifecycle the overlay keeps what it last showed.
    if (!lifeCycle || !Group)
        return;
    Group->Alpha = lifeCycle->LoadingGroup.Alpha;
    Group->Interactable = lifeCycle->LoadingGroup.Interactable;
    Group->BlocksRaycasts = lifeCycle->LoadingGroup.BlocksRaycasts;
    // A fatal error replaces the narration for as long as it is set, so later loading lines cannot
    // cover it.
    if (LoadingText)
        LoadingText->SetText(lifeCycle->FatalError.empty() ? lifeCycle->LoadingText : lifeCycle->FatalError);
    if (VersionText)
        VersionText->SetText(lifeCycle->VersionText);
    if (PlayerIdText)
        PlayerIdText->SetText(lifeCycle->PlayFabIdText);
    if (SupportButton) {
        DebugToFile* watchdog = DebugToFile::TryInstance();
        UiKit::SetShown(SupportButton->GetNode(), watchdog && watchdog->SupportShown);
    }
}

Node* CreateLoadingOverlay() {
    using namespace UiKit;
    Node* node = Node::Create("LoadingOverlay");
    auto* canvas = node->AddComponent<Canvas>();
    canvas->SortOrder = LoadingOverlayView::SortOrder;
    // Everything drawn hangs under this root, so the one CanvasGroup on it governs the opacity and
    // input of the whole overlay.
    Node* root = Stretched(node, "Overlay");
    auto* view = node->AddComponent<LoadingOverlayView>();
    view->Group = root->AddComponent<CanvasGroup>();
    auto* back = Stretched(root, "Back")->AddComponent<Image>();
    back->Colour = {0.07f, 0.09f, 0.12f, 1};
    Picture(root, "Emblem", "Emblem", Color::White(), Centre, {0, 140}, {220, 220});
    Label(root, "Title", "Quorrel", 84, Palette::Gold, Centre, {0, -20}, {680, 110});
    view->LoadingText =
        Label(root, "LoadingText", "", 32, Palette::Text, Centre, {0, -140}, {660, 120}, TextAlignment::Center, false);
    view->VersionText =
        Label(root, "VersionText", "", 24, Palette::Muted, Bottom, {0, 70}, {660, 40}, TextAlignment::Center, false);
    view->PlayerIdText =
        Label(root, "PlayerIdText", "", 22, Palette::Muted, Bottom, {0, 36}, {660, 36}, TextAlignment::Center, false);
    view->SupportButton =
        MakeButton(root, "SupportButton", Centre, {0, -280}, {320, 96}, "Pill", Palette::Green, "", "Support", 36);
    view->SupportButton->OnClick.AddListener([] {
        if (DebugToFile* watchdog = DebugToFile::TryInstance())
            watchdog->SendDebugAsEmail();
    });
    // Starts hidden; LateUpdate shows it once the watchdog's SupportShown is set.
    view->SupportButton->GetNode()->SetActive(false);
    // Keeps the overlay alive when the world scene replaces the start-up scene, since later world
    // switches use it too.
    SceneManager::DontDestroyOnLoad(node);
    return node;
}

} // namespace quorrel
