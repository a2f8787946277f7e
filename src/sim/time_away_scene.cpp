/*
 * Creates the battery, time-skip, idle-earnings and welcome-back windows in code and hands them to
 * the interface's window manager. BuildTimeAwayWindows finds the manager, lets one builder per
 * window add its nodes under the manager's inactive canvas, and registers the new windows at the
 * end, when their fields are already filled. Each builder lays out a panel and stores the texts,
 * buttons and roots that the window needs later in the window's public fields. No amounts, prices
 * or press handlers are set here.
 */
#include "sim/time_away_scene.h"

#include "foundation/vx.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "sim/battery_window.h"
#include "sim/idle_earnings.h"
#include "sim/time_skip.h"
#include "ui/game_ui.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"

namespace quorrel {

using namespace UiKit;

namespace {

// The caption is a child label, 16 units narrower and 10 lower than the pill, so a 340 by 100
// button gets a 324 by 90 text box. A size under those margins would make the box negative. Pass
// null for `captionText` when nobody needs to change the caption later.
VxButton* PillButton(Node* parent, const std::string& name, Vector2 at, Vector2 size, Color colour,
                     const std::string& caption, Text** captionText, float captionSize = 34) {
    VxButton* button = MakeButton(parent, name, Centre, at, size, "Pill", colour);
    button->PressType = ButtonPressType::Scale;
    button->Pressiness = 0.94f;
    Text* text = Label(button->GetNode(), "Caption", caption, captionSize, Palette::Text, Centre, {0, 0},
                       {size.x - 16, size.y - 10});
    if (captionText)
        *captionText = text;
    return button;
}

// MakeWindow fills `panel`, so it has to run before any child is made. The title is a label of its
// own rather than the frame's title, which gives the window a pointer through which it can change
// the wording.
void BuildIdleEarnings(Canvas* canvas) {
    Node* panel = nullptr;
    auto* window = MakeWindow<IdleEarnings>(canvas, "IdleEarningsWindow", {620, 700}, "", panel, false);
    window->titleText = Label(panel, "Title", "Welcome Back!", 50, Palette::Gold, Top, {0, -64}, {560, 80});
    window->detailsText =
        Label(panel, "Details", "", 32, Palette::Text, Centre, {0, 120}, {560, 220}, TextAlignment::Center, false);
    // The button root and the loading text below share one place, at y -70, so they are readable
    // only when one of them is hidden.
    window->buttonRoot = Element(panel, "ButtonRoot", Centre, {0, -70}, {340, 100});
    window->buttonsParent = Element(window->buttonRoot, "Buttons", Centre, {0, 0}, {340, 100});
    window->MainButton =
        PillButton(window->buttonsParent, "MainButton", {0, 0}, {340, 100}, Palette::Green, "", &window->buttonText);
    window->loadingAdText =
        Label(panel, "LoadingAd", "Loading ad...", 30, Palette::Muted, Centre, {0, -70}, {400, 60})->GetNode();
    // The rows are spaced by hand. The main button spans y -20 to -120, this root -148 to -232 and
    // the No Thanks button -255 to -325, inside a panel that ends at -350. Making one row taller
    // means moving those under it.
    window->GemRoot = Element(panel, "GemRoot", Centre, {0, -190}, {300, 84});
    window->GemButton =
        PillButton(window->GemRoot, "GemButton", {0, 0}, {300, 84}, Palette::Purple, "", &window->GemText, 30);
    window->AdStreakText = Label(panel, "AdStreak", "", 24, Palette::Muted, Bottom, {0, 30}, {560, 40});
    Text* noThanks = nullptr;
    window->NoThanksButton =
        PillButton(panel, "NoThanksButton", {0, -290}, {260, 70}, Palette::PanelLight, "No Thanks", &noThanks, 28);
}

// Same pattern as the idle-earnings window, but the frame draws the title, since this one does not
// change with the window's state here.
void BuildWelcomeBack(Canvas* canvas) {
    Node* panel = nullptr;
    auto* window =
        MakeWindow<WelcomeBackWindow>(canvas, "WelcomeBackWindow", {640, 900}, "Welcome Back!", panel, false);
    window->OfflineTimeText = Label(panel, "OfflineTime", "", 32, Palette::Text, Top, {0, -170}, {580, 100});
    window->WavesAdvancedText = Label(panel, "WavesAdvanced", "", 32, Palette::Text, Top, {0, -280}, {580, 100});
    // Shifted 30 units to the right of the middle to make room for the coin picture at its left.
    window->YouEarnedText = Label(panel, "YouEarned", "", 32, Palette::Text, Top, {30, -390}, {500, 100});
    window->CoinIcon = Picture(panel, "CoinIcon", "Coin", Color::White(), Top, {-200, -410}, {56, 56});
    window->WatchAnAdToDoubleText = Label(panel, "WatchAnAdToDouble", "", 28, Palette::Muted, Centre, {0, -70},
                                          {580, 60}, TextAlignment::Center, false);
    // Takes the same place as the loading text at y -160; showing one calls for hiding the other.
    window->Buttons = Element(panel, "Buttons", Centre, {0, -160}, {340, 100});
    window->DoubleEarnings = PillButton(window->Buttons, "DoubleEarnings", {0, 0}, {340, 100}, Palette::Green,
                                        "Double!", &window->DoubleEarningsText);
    window->LoadingAdText =
        Label(panel, "LoadingAd", "Loading ad...", 30, Palette::Muted, Centre, {0, -160}, {400, 60})->GetNode();
    window->GemsRoot = Element(panel, "GemsRoot", Centre, {0, -270}, {300, 84});
    window->GemsButton =
        PillButton(window->GemsRoot, "GemsButton", {0, 0}, {300, 84}, Palette::Purple, "", &window->GemsText, 30);
    window->NoThanksButton = PillButton(panel, "NoThanksButton", {0, -370}, {260, 70}, Palette::PanelLight, "No Thanks",
                                        &window->NoThanksText, 28);
    window->AdStreakText = Label(panel, "AdStreak", "", 24, Palette::Muted, Bottom, {0, 30}, {580, 40});
}

// The one button here collects and closes at once. TimeskipHandler::HandlePurchase has paid the
// money before the window appears, so the button needs no payout of its own.
void BuildTimeSkip(Canvas* canvas) {
    Node* panel = nullptr;
    auto* window = MakeWindow<TimeSkipWindow>(canvas, "TimeSkipWindow", {600, 520}, "Time Skip!", panel, false);
    window->Description =
        Label(panel, "Description", "", 34, Palette::Text, Centre, {0, 20}, {540, 200}, TextAlignment::Center, false);
    Text* caption = nullptr;
    VxButton* ok = PillButton(panel, "OkButton", {0, -170}, {260, 90}, Palette::Blue, "Collect", &caption);
    window->CloseButton = ok;
}

void BuildBattery(Canvas* canvas) {
    Node* panel = nullptr;
    auto* window = MakeWindow<BatteryWindow>(canvas, "BatteryWindow", {620, 640}, "Battery", panel);
    Label(panel, "Explain", "Double all coins from enemies while charged", 28, Palette::Muted, Top, {0, -130},
          {560, 60}, TextAlignment::Center, false);
    window->Coin = Picture(panel, "Coin", "Coin", Color::White(), Centre, {-150, 110}, {80, 80});
    Label(panel, "Times", "x2", 54, Palette::Gold, Centre, {-40, 110}, {120, 80});
    Node* track = Element(panel, "Track", Centre, {0, 0}, {520, 56});
    Picture(track, "Back", "Pill", {0.03f, 0.05f, 0.06f, 1}, Centre, {0, 0}, {520, 56});
    // Makes a bar that grows to the right: both anchors sit on the track's left edge and the pivot
    // is at the bar's own left, so a larger SizeDelta.x moves just the right end. The height
    // follows the track less 10 units, 46 for the 56-unit track. The width starts at 0, so a bar
    // stays invisible until it is given one.
    auto bar = [track](const std::string& name, Color colour) {
        Node* node = Node::Create(name, track);
        auto* rect = node->AddComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {0, 1});
        rect->Pivot = {0, 0.5f};
        rect->SizeDelta = {0, -10};
        auto* image = node->AddComponent<Image>();
        image->Sprite = "Pill";
        image->Colour = colour;
        // The bars are display only and must not catch taps.
        image->RaycastTarget = false;
        return rect;
    };
    // Partly transparent, which tells the time about to be added from the solid green time already
    // there.
    window->TimerToAdd = bar("TimerToAdd", {0.0f, 0.62f, 0.45f, 0.45f});
    window->Timer = bar("Timer", Palette::Green);
    window->TimerText = Label(track, "TimerText", "", 28, Palette::Text, Centre, {0, 0}, {500, 50});
    window->AddHours = PillButton(panel, "AddHours", {0, -150}, {360, 100}, Palette::Blue, "", &window->AddHoursText);
    window->AdStreakText = Label(panel, "AdStreak", "", 24, Palette::Muted, Bottom, {0, 30}, {560, 40});
    // The opening button belongs to the heads-up display, so that has to be built before this
    // runs. Without it OpenButton keeps its default and the window is still made.
    if (GameUI* ui = GameUI::TryInstance(); ui && ui->BatteryButton)
        window->OpenButton = ui->BatteryButton->GetComponent<VxButton>();
    window->GetNode()->AddComponent<BatteryHud>();
}

} // namespace

// The manager is looked for among the direct children of `interfaceRoot`, not deeper. If several
// children had one, the last would be used.
void BuildTimeAwayWindows(Node& interfaceRoot) {
    WindowManager* manager = nullptr;
    for (Node* child : interfaceRoot.Children())
        if (auto* found = child->GetComponent<WindowManager>())
            manager = found;
    // Both pointers are used right below, so an interface without them cannot be given these
    // windows.
    Vx::Assert(manager && manager->InactiveCanvas, "The interface has no window manager for the time-away windows");
    Canvas* canvas = manager->InactiveCanvas;
    // Remembers where the new children start, so that windows already on the canvas are not added
    // to the manager again. With 9 children before and four windows built, the loop below visits
    // indexes 9 to 12.
    size_t before = canvas->GetNode()->Children().size();
    BuildBattery(canvas);
    BuildTimeSkip(canvas);
    BuildIdleEarnings(canvas);
    BuildWelcomeBack(canvas);
    const auto& children = canvas->GetNode()->Children();
    // Children without a Window component are passed over. The loop counts on Add leaving the
    // canvas's child list as it is.
    for (size_t i = before; i < children.size(); ++i)
        if (auto* window = children[i]->GetComponent<Window>())
            manager->Add(window);
}

} // namespace quorrel
