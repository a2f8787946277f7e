/*
 * Moves the tutorial's speech bubble out of the way of open windows' close buttons after each
 * frame's updates. LateUpdate first learns the bubble's proper place, then collects the close
 * buttons on show, and works out the shift from that proper place rather than from where the
 * bubble stands now. That way the result does not build up from frame to frame, and the bubble
 * returns by itself once nothing is covered.
 */
#include "tutorial/dialog_placement.h"

#include <vector>

#include "platform/presentation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tutorial/tutorial_manager.h"
#include "ui/keep_clear.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel {

namespace {

const RectTransform* ShownRect(const Node* node) {
    return node && node->ActiveInHierarchy() ? node->GetComponent<RectTransform>() : nullptr;
}

} // namespace

void DialogPlacement::LateUpdate() {
    // Where the bubble stands on the screen matters to nobody else.
    if (!Presentation::Shown())
        return;
    Node* dialog = Manager ? Manager->DialogTextRoot : nullptr;
    auto* rect = dialog ? dialog->GetComponent<RectTransform>() : nullptr;
    Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!rect || !canvas || !dialog->ActiveInHierarchy()) {
        // Forgetting the move makes the next shown position count as the new home.
        moved = false;
        return;
    }
    // A new line puts the bubble where the script wants it; that becomes its place.
    if (!moved || dialog->Position() != placed)
        home = dialog->Position();
    moved = false;

    std::vector<ScreenRect> closeButtons;
    ScreenRect panel;
    if (WindowManager* windows = WindowManager::TryInstance())
        for (const Window* window : windows->Windows) {
            const RectTransform* close =
                window->IsOpen && window->CloseButton ? ShownRect(window->CloseButton->GetNode()) : nullptr;
            if (!close)
                continue;
            // The panel to step around is the parent of the first close button found; later
            // windows add just their buttons.
            if (closeButtons.empty())
                if (const RectTransform* around = ShownRect(close->GetNode()->Parent()))
                    panel = around->ScreenBounds();
            closeButtons.push_back(close->ScreenBounds());
        }

    const float pixelsPerUnit = canvas->ScaleFactor();
    ScreenRect atHome = rect->ScreenBounds();
    // Bounds are measured where the bubble stands, then moved back to home. Screen Y grows
    // downwards and canvas y upwards: with home at 100, the bubble at 70 and a scale of 2, Y drops
    // by 60 pixels.
    atHome.Y -= (home.y - dialog->Position().y) * pixelsPerUnit;
    float shift = closeButtons.empty()
                      ? 0.0f
                      : ShiftClear(atHome, closeButtons, panel, float(Screen::Height()), Margin * pixelsPerUnit);
    // A positive shift is in pixels down the screen, hence the division and the minus.
    Vector3 target = home - Vector3(0, shift / pixelsPerUnit, 0);
    if (dialog->Position() != target)
        dialog->SetPosition(target);
    moved = shift != 0;
    placed = target;
}

} // namespace quorrel
