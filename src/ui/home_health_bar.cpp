/*
 * Keeps a health bar at the home's place on the screen. BuildHomeHealthBar makes the bar hidden
 * and puts the component on the HUD's root; each LateUpdate then asks Wanted whether to show it
 * and, if so, moves, fills and colours it. With the presentation off, nothing is touched.
 */
#include "ui/home_health_bar.h"

#include <algorithm>

#include "combat/enemies.h"
#include "platform/camera.h"
#include "platform/presentation.h"
#include "platform/ui/canvas.h"
#include "ui/game_ui.h"
#include "ui/ui_kit.h"

namespace quorrel {

bool HomeHealthBar::Wanted(const Enemies& enemies) {
    if (enemies.HomeHealthBarShown)
        return false;
    // Spawning counts by itself, so the bar stays up in a gap where the enemies on the board are
    // dead but more are due.
    bool enemiesComing = enemies.RoundBegun && (enemies.IsSpawning || !enemies.ActiveEnemies.empty());
    return enemiesComing || enemies.HomeHealth < enemies.MaxHealthOfHome();
}

bool HomeHealthBar::Shown() const {
    return Bar && Bar->ActiveInHierarchy();
}

void HomeHealthBar::LateUpdate() {
    if (!Presentation::Shown())
        return;
    Enemies* enemies = Enemies::TryInstance();
    Camera* camera = Camera::Main();
    auto* rect = Bar ? Bar->GetComponent<RectTransform>() : nullptr;
    Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    Node* home = enemies ? enemies->TownHallParent : nullptr;
    bool show = enemies && camera && canvas && home && home->ActiveInHierarchy() && Wanted(*enemies);
    UiKit::SetShown(Bar, show);
    if (!show)
        return;
    // The floor of 1 avoids dividing by zero. Thresholds are strict: 60 of 120 gives 0.5 and is
    // yellow, 30 of 120 gives 0.25 and is vermillion.
    fraction = std::clamp(float(enemies->HomeHealth) / float(std::max(1, enemies->MaxHealthOfHome())), 0.0f, 1.0f);
    Vector2 at = canvas->ScreenToLocal(camera->WorldToScreen(home->Position()));
    rect->SetAnchoredPosition(at + Vector2(0, Lift));
    if (Fill) {
        Fill->SetFillAmount(fraction);
        Fill->Colour = fraction > 0.5f ? Palette::Green : fraction > 0.25f ? Palette::Yellow : Palette::Vermillion;
    }
}

HomeHealthBar* BuildHomeHealthBar(GameUI& ui) {
    using namespace UiKit;
    Node* bar = Element(ui.Root, "HomeHealthBar", Centre, {0, 0}, {80, 40});
    // The bar hides itself, so it is watched from the root, which stays.
    auto* health = ui.Root->AddComponent<HomeHealthBar>();
    health->Bar = bar;
    Picture(bar, "LabelBack", "Pill", {0.03f, 0.05f, 0.06f, 0.6f}, Top, {0, -10}, {64, 20});
    Label(bar, "Label", "Home", 16, Palette::Text, Top, {0, -10}, {80, 20});
    Picture(bar, "Track", "Pill", {0.03f, 0.05f, 0.06f, 0.85f}, Bottom, {0, 9}, {80, 18});
    health->Fill = Picture(bar, "Fill", "Pill", Palette::Green, Bottom, {0, 9}, {72, 12});
    health->Fill->FillMethod = ImageFillMethod::Horizontal;
    bar->SetActive(false);
    return health;
}

} // namespace quorrel
