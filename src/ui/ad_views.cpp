/*
 * Puts the ad offers on screen: a window for a single offer, and a layer of HUD buttons that
 * follow objects of the world. The views decide nothing about the offers. Presses are passed on to
 * the logic objects, and what those objects hold is copied back into texts, pictures and
 * visibility on every update. The logic is looked up at the moment of use and may be absent, in
 * which case a press does nothing. The builders create the nodes first, because listeners are
 * attached only to buttons that already exist.
 */
#include "ui/ad_views.h"

#include <cmath>

#include "ads/ad_bonus_details.h"
#include "ads/ad_bonus_displays.h"
#include "ads/ad_placements.h"
#include "ads/random_ad_bonus.h"
#include "board/game_board.h"
#include "board/merger.h"
#include "combat/enemies.h"
#include "combat/enemy.h"
#include "platform/camera.h"
#include "platform/frame_time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"

namespace quorrel {

using namespace UiKit;

namespace {

// Bonuses beyond the sixth get no row; LateUpdate stops filling when the rows run out.
constexpr int BonusRowCount = 6;

// A world point as a position on the canvas of `node`.
bool CanvasPosition(Node* node, Vector3 world, Vector2& out) {
    // Without a main camera or a canvas the result is false and `out` keeps its old value, so
    // callers may use the position only after a true result.
    Camera* camera = Camera::Main();
    Canvas* canvas = Canvas::Of(node);
    if (!camera || !canvas)
        return false;
    out = canvas->ScreenToLocal(camera->WorldToScreen(world));
    return true;
}

// A node without a RectTransform is left where it is.
void Place(Node* node, Vector2 position) {
    if (auto* rect = node->GetComponent<RectTransform>())
        rect->SetAnchoredPosition(position);
}

} // namespace

// The ad-bonus window.

AdBonusDetails* AdBonusWindow::Logic() const {
    return AdBonusDetails::TryInstance();
}

// Ties window and logic together in both directions: the logic's events open and close the window,
// and closing the window is reported back as a declined offer. The IsOpen tests on both sides stop
// the echo, since a side that has already marked itself closed is not closed again.
void AdBonusWindow::Initialize() {
    Window::Initialize();
    if (AdBonusDetails* logic = Logic()) {
        logic->OnShow.AddListener([this] {
            // Restarts the confirm button's pulse, so each offer begins with the button at its
            // normal size.
            pulseTime = 0;
            Show();
        });
        logic->OnHide.AddListener([this] {
            if (IsOpen) {
                // Dropped before Hide, so the forced state does not outlast an offer that the
                // logic itself has ended.
                IsForcedOpen = false;
                Hide();
            }
        });
    }
    // Closed by its close button or the background: the offer is declined.
    OnHide.AddListener([this] {
        if (AdBonusDetails* logic = Logic(); logic && logic->IsOpen)
            logic->PressClose();
    });
    // This button and the two below are optional. Their handlers fetch the logic when pressed
    // instead of capturing it, so no pointer to it is kept between presses.
    if (ConfirmButton)
        ConfirmButton->OnClick.AddListener([this] {
            if (AdBonusDetails* logic = Logic())
                logic->PressConfirm();
        });
    if (GemConfirmButton)
        GemConfirmButton->OnClick.AddListener([this] {
            if (AdBonusDetails* logic = Logic())
                logic->PressGem();
        });
    if (NoThanksButton)
        NoThanksButton->OnClick.AddListener([this] {
            if (AdBonusDetails* logic = Logic())
                logic->PressClose();
        });
}

// Copies the logic's current state into the controls on each update instead of listening for
// changes, so a new text or icon appears without any event. Without the logic the controls keep
// their last contents.
void AdBonusWindow::UpdateIfOpen(float) {
    AdBonusDetails* logic = Logic();
    if (!logic)
        return;
    if (TitleText)
        TitleText->SetText(logic->TitleText);
    // Bounded by both the lines built and the logic's display count, so neither array is read past
    // its end. A hidden line keeps its old icon and text until it is shown again.
    for (size_t i = 0; i < Lines.size() && i < size_t(AdBonusDetails::DisplayCount); ++i) {
        const auto& display = logic->Displays[i];
        SetShown(Lines[i].Root, display.Shown);
        if (!display.Shown)
            continue;
        Lines[i].Icon->Sprite = display.Icon;
        Lines[i].Description->SetText(display.Description);
    }
    SetShown(Plus, logic->PlusShown);
    if (GemConfirmButton)
        SetShown(GemConfirmButton->GetNode(), logic->GemRootShown);
    if (GemText)
        GemText->SetText(logic->GemText);
    const AdStreakUI& streak = logic->Streak;
    if (StreakFill)
        StreakFill->SetFillAmount(streak.ProgressBarFill);
    if (StreakNumbers)
        StreakNumbers->SetText(streak.ProgressNumbers);
    if (StreakGems)
        StreakGems->SetText(streak.GemsAmount);
    if (StreakWatch)
        StreakWatch->SetText(streak.WatchAdsText);
    // The confirm button pulses: 1 to 1.15 and back, half a second each way, eased in and out.
    if (ConfirmButton) {
        // Unscaled time keeps the pulse going when game time is slowed or stopped.
        pulseTime += Time::UnscaledDeltaTime();
        // Phase runs from 0 to 1 each second and t folds it into a rise and a fall. At 0.125 s, t
        // is 0.25, eased is 0.125 and the scale about 1.019. At 0.25 s, t is 0.5 and the scale
        // 1.075; at 0.5 s it peaks at 1.15; at 0.75 s it is back at 1.075.
        float phase = std::fmod(pulseTime, 1.0f);
        float t = phase < 0.5f ? phase * 2 : 2 - phase * 2;
        float eased = t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        float scale = 1 + 0.15f * eased;
        ConfirmButton->GetNode()->SetLocalScale({scale, scale, 1});
    }
}

AdBonusWindow* BuildAdBonusWindow(Node* canvas) {
    WindowFrame frame;
    auto* window = MakeWindow<AdBonusWindow>(canvas, "AdBonusWindow", {640, 900}, "", frame);
    Node* panel = frame.Panel;

    window->TitleText = Label(panel, "Title", AdBonusDetails::AdText, 34, Palette::Gold, Top, {0, -70}, {520, 70});
    // Lines are 96 high and 110 apart, which leaves a gap of 14: the first sits at -170, the
    // second at -280.
    for (int i = 0; i < AdBonusDetails::DisplayCount; ++i) {
        AdBonusWindow::Line line;
        line.Root = Element(panel, "Bonus" + std::to_string(i), Top, {0, -170 - 110.0f * float(i)}, {560, 96});
        Picture(line.Root, "Back", "Panel", Palette::PanelLight, Centre, {0, 0}, {560, 96});
        line.Icon = Picture(line.Root, "Icon", "", Color::White(), Left, {56, 0}, {76, 76});
        line.Description = Label(line.Root, "Description", "", 28, Palette::Text, Left, {320, 0}, {420, 84},
                                 TextAlignment::Left, false);
        window->Lines.push_back(line);
    }
    // At -225 the sign is centred exactly between the first two lines, (-170 - 280) / 2.
    window->Plus = Picture(panel, "Plus", "Plus", Palette::Gold, Top, {-250, -225}, {36, 36})->GetNode();

    window->ConfirmButton = MakeButton(panel, "ConfirmButton", Bottom, {-130, 250}, {250, 100}, "Pill", Palette::Green,
                                       "Film", "Watch", 34);
    window->GemConfirmButton =
        MakeButton(panel, "GemConfirmButton", Bottom, {150, 250}, {220, 100}, "Pill", Palette::Sky);
    window->GemText =
        Label(window->GemConfirmButton->GetNode(), "GemText", "", 34, Palette::Text, Centre, {0, 0}, {200, 80});
    window->NoThanksButton = MakeButton(panel, "NoThanksButton", Bottom, {0, 150}, {240, 64}, "Pill",
                                        Palette::PanelLight, "", "No thanks", 28);

    Node* streak = Element(panel, "AdStreak", Bottom, {0, 60}, {560, 90});
    window->StreakWatch =
        Label(streak, "WatchAdsText", "", 24, Palette::Muted, Left, {150, 26}, {300, 36}, TextAlignment::Left, false);
    window->StreakGems = Label(streak, "GemsAmount", "", 26, Palette::Gold, Right, {-110, 26}, {220, 36});
    // Back, fill and numbers share one centre and are created in this order, so the fill covers
    // the back and the numbers stay readable on top.
    Picture(streak, "ProgressBack", "Pill", {0.08f, 0.09f, 0.12f, 1}, Centre, {0, -18}, {540, 34});
    window->StreakFill = Picture(streak, "ProgressBarFill", "Pill", Palette::Yellow, Centre, {0, -18}, {540, 34});
    window->StreakFill->FillMethod = ImageFillMethod::Horizontal;
    window->StreakNumbers = Label(streak, "ProgressNumbers", "", 24, Palette::Text, Centre, {0, -18}, {540, 34});
    return window;
}

// The heads-up display's ad pieces.

void AdHudView::Connect() {
    // The handlers for the turret and the boss badge go through weak references that LateUpdate
    // renews, so a press acts on the object the button was last shown for, or on nothing if that
    // object has since gone.
    if (CrateButton)
        CrateButton->OnClick.AddListener([] {
            if (RandomAdBonusButtons* crates = RandomAdBonusButtons::TryInstance())
                crates->OpenCurrentAvailable();
        });
    if (SuperchargeButton)
        SuperchargeButton->OnClick.AddListener([this] {
            if (SuperchargableTurret* turret = promptedTurret.Get())
                turret->SuperchargeButtonPressed();
        });
    if (BossBadgeButton)
        BossBadgeButton->OnClick.AddListener([this] {
            if (BossAdCanvas* badge = shownBadge.Get())
                badge->OnClicked();
        });
    if (OfferwallButton)
        OfferwallButton->OnClick.AddListener([] {
            if (VxOfferwall* wall = VxOfferwall::TryInstance())
                wall->OpenOfferwall();
        });
}

// Recomputes visibility and position of every piece from the current state of the world, so
// nothing has to announce that a crate, turret or boss has appeared or vanished.
void AdHudView::LateUpdate() {
    RandomAdBonusButtons* crates = RandomAdBonusButtons::TryInstance();
    // Shared scratch for all the pieces below. It is meaningful only right after a CanvasPosition
    // call that returned true, which is why each placement depends on its own shown flag.
    Vector2 at;
    bool crateShown = crates && crates->CrateVisible && CrateButton &&
                      CanvasPosition(CrateButton->GetNode(), crates->CratePosition, at);
    if (CrateButton) {
        SetShown(CrateButton->GetNode(), crateShown);
        if (crateShown) {
            Place(CrateButton->GetNode(), at);
            CrateButton->GetNode()->SetLocalRotation(Quaternion::Euler(0, 0, crates->SwingDegrees));
            CrateButton->Interactable = crates->CrateInteractable;
        }
    }
    // The arrow floats 110 units above the crate and bobs by 12 either way, so between 98 and 122,
    // about once a second (6 radians per second). It is hidden along with the crate, whatever
    // PointerShown says.
    if (CratePointer) {
        SetShown(CratePointer, crateShown && crates->PointerShown);
        if (crateShown)
            Place(CratePointer, at + Vector2{0, 110 + 12 * std::sin(float(Time::RealtimeSinceStartup()) * 6)});
    }

    // There is a single bubble for the whole board: the first prompted turret in the order of
    // Mergers gets it, and others wait until that one is no longer prompted.
    SuperchargableTurret* prompted = nullptr;
    if (GameBoard* board = GameBoard::TryInstance())
        for (Merger* merger : board->Mergers)
            if (auto* turret = merger ? merger->GetNode()->GetComponent<SuperchargableTurret>() : nullptr;
                turret && turret->SuperchargePrompted) {
                prompted = turret;
                break;
            }
    // Stored even when null, so a turret that is no longer prompted cannot be reached through the
    // button.
    promptedTurret = WeakRef<SuperchargableTurret>(prompted);
    if (SuperchargeButton) {
        bool shown = prompted && CanvasPosition(SuperchargeButton->GetNode(), prompted->GetNode()->Position(), at);
        SetShown(SuperchargeButton->GetNode(), shown);
        if (shown)
            Place(SuperchargeButton->GetNode(), at + Vector2{0, 95});
    }

    // Takes the first active enemy whose badge carries a BossAdCanvas; enemies without a badge, or
    // whose badge lacks that component, are passed over.
    BossAdCanvas* badge = nullptr;
    if (Enemies* enemies = Enemies::TryInstance())
        for (Enemy* enemy : enemies->ActiveEnemies)
            if (enemy && enemy->BossBadge)
                if ((badge = enemy->BossBadge->GetComponent<BossAdCanvas>()) != nullptr)
                    break;
    shownBadge = WeakRef<BossAdCanvas>(badge);
    if (BossBadgeButton) {
        // The button hangs just under the badge's picture, between it and the boss's head.
        Node* look = badge ? badge->GetNode()->Find("Look") : nullptr;
        // With a "Look" child at z 5 the anchor is at z 4.7; without one the badge's own position
        // serves. The zero vector is never placed, because `shown` is false without a badge.
        Vector3 anchor = look    ? look->Position() - Vector3(0, 0, 0.3f)
                         : badge ? badge->GetNode()->Position()
                                 : Vector3();
        bool shown = badge && CanvasPosition(BossBadgeButton->GetNode(), anchor, at);
        SetShown(BossBadgeButton->GetNode(), shown);
        if (shown)
            Place(BossBadgeButton->GetNode(), at);
    }

    if (OfferwallButton) {
        VxOfferwall* wall = VxOfferwall::TryInstance();
        SetShown(OfferwallButton->GetNode(), wall && wall->IsAvailable());
    }

    AdBonusDisplays* displays = AdBonusDisplays::TryInstance();
    // Counts across both loops: the first fills rows from the top, the second hides the rest. With
    // two bonuses, rows 0 and 1 are filled and 2 to 5 hidden; without a displays object all rows
    // are hidden.
    size_t row = 0;
    if (displays)
        for (const auto& [id, display] : displays->Displays) {
            if (row >= BonusRows.size())
                break;
            BonusRow& r = BonusRows[row++];
            SetShown(r.Root, true);
            r.Icon->Sprite = display.Icon;
            r.Timer->SetText(display.Timer);
        }
    for (; row < BonusRows.size(); ++row)
        SetShown(BonusRows[row].Root, false);
}

// Everything is created inactive, so no empty row or stray button is visible before the first
// LateUpdate decides what to show.
void BuildAdHud(Node* hudRoot) {
    Node* holder = Stretched(hudRoot, "AdHud");
    auto* view = holder->AddComponent<AdHudView>();
    for (int i = 0; i < BonusRowCount; ++i) {
        AdHudView::BonusRow row;
        // Rows are 60 high and 66 apart, running down the left side from -540 to -870 for the
        // sixth.
        row.Root = Element(holder, "Bonus" + std::to_string(i), TopLeft, {80, -540 - 66.0f * float(i)}, {140, 60});
        Picture(row.Root, "Back", "Pill", Palette::Panel, Centre, {0, 0}, {140, 60});
        row.Icon = Picture(row.Root, "icon", "", Color::White(), Left, {30, 0}, {46, 46});
        row.Timer = Label(row.Root, "timer", "", 24, Palette::Text, Right, {-48, 0}, {90, 44});
        row.Root->SetActive(false);
        view->BonusRows.push_back(row);
    }
    // The zero offset is only a starting value: LateUpdate moves the crate, its arrow, the bubble
    // and the boss button whenever they are shown. The offerwall button keeps the place given
    // here.
    view->CrateButton = MakeButton(holder, "Crate", Centre, {0, 0}, {120, 120}, "Circle", Palette::Purple, "Gift");
    view->CrateButton->GetNode()->SetActive(false);
    view->CratePointer =
        Picture(holder, "CratePointer", "ArrowDown", Palette::Yellow, Centre, {0, 0}, {60, 60})->GetNode();
    view->CratePointer->SetActive(false);
    view->SuperchargeButton =
        MakeButton(holder, "SuperchargeBubble", Centre, {0, 0}, {110, 90}, "Pill", Palette::Orange, "Bolt");
    view->SuperchargeButton->GetNode()->SetActive(false);
    view->BossBadgeButton =
        MakeButton(holder, "BossAdBadge", Centre, {0, 0}, {150, 64}, "Pill", Palette::Vermillion, "Film", "Nuke", 26);
    view->BossBadgeButton->GetNode()->SetActive(false);
    view->OfferwallButton =
        MakeButton(holder, "Offerwall", TopRight, {-60, -420}, {96, 96}, "Circle", Palette::Sky, "Gem", "Free", 20);
    view->OfferwallButton->GetNode()->SetActive(false);
    // Has to come last, because Connect skips any button that is still null and is not called
    // again here.
    view->Connect();
}

} // namespace quorrel
