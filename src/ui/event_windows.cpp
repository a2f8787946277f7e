/*
 * Shows a timed event's rewards and the player's progress towards them, and keeps the event timers
 * on the heads-up display current. Showing the rewards window rebuilds its entries from the shown
 * event; while it is open, UpdateIfOpen recolours those entries each frame from the event world's
 * progress. EventTimerLook works apart from that: it binds once to the GameUI's timer roots,
 * copies the state of Events into them in LateUpdate, and opens the rewards window when one is
 * pressed. Both sides look up Events afresh and cope with its absence.
 */
#include "ui/event_windows.h"

#include <algorithm>

#include "config/config.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "platform/ui/canvas.h"
#include "progression/player.h"
#include "progression/timed_events.h"
#include "ui/game_ui.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"

namespace quorrel {

using namespace UiKit;

namespace {

// Replaces each occurrence of the key. The search resumes behind the inserted value, so a value
// that itself contains the key cannot make it loop. The key must not be empty, as an empty one
// matches everywhere.
std::string Fill(std::string text, std::string_view key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
// 1234,567 at 4, then 1,234,567 at 1. The sign is kept out of the count, or -123 would turn into
// -,123.
std::string WithSeparators(int value) {
    std::string digits = std::to_string(std::abs(value));
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), ",");
    return value < 0 ? "-" + digits : digits;
}

} // namespace

void EventRewardsWindow::Initialize() {
    Window::Initialize();
    if (EnterWorldButton)
        EnterWorldButton->OnClick.AddListener([] {
            if (Events* events = Events::TryInstance())
                events->TeleportToCurrentWorld();
        });
    // Entries are made anew at each showing, since the shown event may have changed. With no event
    // the earlier content is left in place.
    OnShow.AddListener([this] {
        Events* events = Events::TryInstance();
        const EventData* event = events ? events->ShownEvent() : nullptr;
        if (event)
            Rebuild(*event);
    });
}

void EventRewardsWindow::Rebuild(const EventData& event) {
    if (EventTitle)
        EventTitle->SetText(event.DisplayName);
    if (Description)
        Description->SetText(Fill(DescriptionTemplate, "{event}", event.DisplayName));
    if (EventIcon)
        EventIcon->Sprite = event.IconName;
    // UpdateIfOpen follows the node pointers in RewardEntries without checking them, so the list
    // has to be emptied together with the nodes, even when there is no Content to refill.
    for (RewardEntry& entry : RewardEntries)
        Destroy(entry.Root);
    RewardEntries.clear();
    if (!Content)
        return;
    float y = 0;
    for (const EventRewardItem& row : event.Rewards) {
        RewardEntry entry;
        entry.Round = row.Round;
        entry.Root = Element(Content, "Reward_" + std::to_string(row.Round), Top, {0, y - 52}, {600, 100});
        entry.RewardContent = Picture(entry.Root, "RewardContent", "Panel", BorderColour, Centre, {0, 0}, {600, 100});
        entry.Inlay = Picture(entry.Root, "Inlay", "Panel", BackgroundColour, Centre, {0, 0}, {588, 88});
        // A reward whose id is not in Config::Items still gets an entry, with an empty icon name
        // and the event row's own description.
        auto item = Config::Items.find(row.ItemId);
        entry.Icon = Picture(entry.Root, "Icon", item != Config::Items.end() ? item->second.IconName : "",
                             Color::White(), Left, {56, 0}, {76, 76});
        if (item != Config::Items.end() && item->second.HandlerType == HandlerType::BADGE)
            Picture(entry.Icon->GetNode(), "EventIcon", event.IconName, Color::White(), Centre, {0, 0}, {40, 40});
        entry.RewardTitle = Label(entry.Root, "RewardTitle", "Complete Round " + std::to_string(row.Round), 26,
                                  Palette::Gold, Left, {250, 20}, {300, 40}, TextAlignment::Left);
        entry.Description =
            Label(entry.Root, "Description", item != Config::Items.end() ? item->second.Description : row.Description,
                  20, Palette::Text, Left, {250, -18}, {300, 36}, TextAlignment::Left, false);
        // The bar to the next reward runs down the right-hand side of the entry.
        entry.ProgressBarBackground = Element(entry.Root, "ProgressBarBackground", Right, {-30, -60}, {14, 60});
        Picture(entry.ProgressBarBackground, "Back", "Pill", Palette::Shade, Centre, {0, 0}, {14, 60});
        Node* bar = Node::Create("ProgressBar", entry.ProgressBarBackground);
        entry.ProgressBar = bar->AddComponent<RectTransform>();
        // With a SizeDelta of zero the anchors alone give the bar its size. It starts as the top
        // 5% of its background, and UpdateIfOpen lengthens it downwards by lowering AnchorMin.y.
        entry.ProgressBar->SetAnchors({0, 0.95f}, {1, 1});
        entry.ProgressBar->SizeDelta = {0, 0};
        bar->AddComponent<Image>()->Colour = BorderColourComplete;
        entry.ProgressText =
            Label(entry.Root, "ProgressText", std::to_string(row.Round), 24, Palette::Text, Right, {-70, 0}, {60, 40});
        entry.Checkmark =
            Picture(entry.Root, "Checkmark", "Check", BorderColourComplete, Right, {-70, 0}, {44, 44})->GetNode();
        entry.Checkmark->SetActive(false);
        RewardEntries.push_back(entry);
        // Each entry is 100 high, which leaves a gap of 8 to the next: they sit at -52, -160, -268
        // and so on.
        y -= 108;
    }
}

void EventRewardsWindow::UpdateIfOpen(float) {
    Events* events = Events::TryInstance();
    if (GoldText)
        GoldText->SetText(Vx::FormatDouble(Player::ActiveCurrency().Amount, 4, 2, "", false));
    if (GemsText)
        GemsText->SetText(WithSeparators(Player::GlobalData.GemCount));
    if (!events)
        return;
    if (TimerText)
        TimerText->SetText(events->ShownEvent() ? Fill(Fill(TimerTemplate, "{verbs}", events->TimerVerb()), "{timer}",
                                                       VxTime::MakeLetterDHMS(events->SecondsLeft(), 2, false))
                                                : "");
    const PlayerWorldData* world = events->EventWorld.get();
    int previousRound = 0;
    for (size_t i = 0; i < RewardEntries.size(); ++i) {
        RewardEntry& entry = RewardEntries[i];
        bool complete = false;
        if (world) {
            // One is taken off because the highest round reached is not yet completed: for a
            // reward at round 25, reaching 25 gives 24 and is not complete, reaching 26 gives 25
            // and is. The cap stops progress at this entry's round.
            const int progress = std::min(int(world->HighestRoundAchieved) - 1, entry.Round);
            complete = progress >= entry.Round;
            // The stretch leading to this reward is drawn on the entry above. With rewards at 10,
            // 25 and 50 and 10 rounds completed, the third pass hands over progress 10 with
            // previousRound 25, so progress can lie below the start of the stretch.
            if (i > 0) {
                RewardEntry& previous = RewardEntries[i - 1];
                previous.ProgressBar->AnchorMin.y = EventRewardBarAnchor(progress, previousRound, entry.Round);
                SetShown(previous.ProgressBarBackground, true);
            }
        } else {
            entry.ProgressBar->AnchorMin.y = 0.95f;
        }
        // Hidden here and shown again by the next entry's pass, so this order matters. The last
        // entry has no successor and its bar stays hidden, as do all bars when there is no event
        // world.
        SetShown(entry.ProgressBarBackground, false);
        entry.Complete = complete;
        entry.Inlay->Colour = complete ? BackgroundColourComplete : BackgroundColour;
        entry.RewardContent->Colour = complete ? BorderColourComplete : BorderColour;
        SetShown(entry.Checkmark, complete);
        SetShown(entry.ProgressText->GetNode(), !complete);
        previousRound = entry.Round;
    }
}

void EventTimerLook::Bind(GameUI& ui) {
    // LateUpdate calls this once a GameUI exists. The flag is set even if a root is null, so a
    // root assigned later gets no labels or button.
    if (bound)
        return;
    bound = true;
    auto open = [] {
        WindowManager* manager = WindowManager::TryInstance();
        if (auto* window = manager ? manager->TryGetWindow<EventRewardsWindow>() : nullptr)
            window->Show();
    };
    if (Node* root = ui.EventTimerRoot) {
        Icon = Picture(root, "Icon", "", Color::White(), Left, {20, 0}, {36, 36});
        EventName = Label(root, "EventName", "", 20, Palette::Gold, Left, {110, 0}, {140, 36}, TextAlignment::Left);
        Timer = Label(root, "Timer", "", 20, Palette::Text, Right, {-50, 0}, {100, 36});
        OpenWindow = root->AddComponent<VxButton>();
        OpenWindow->Transition = ButtonTransition::None;
        OpenWindow->OnClick.AddListener(open);
    }
    if (Node* shopRoot = ui.EventShopTimerRoot) {
        auto* button = shopRoot->AddComponent<VxButton>();
        button->Transition = ButtonTransition::None;
        button->OnClick.AddListener(open);
    }
}

void EventTimerLook::LateUpdate() {
    Events* events = Events::TryInstance();
    GameUI* ui = GameUI::TryInstance();
    if (!ui)
        return;
    if (!bound)
        Bind(*ui);
    // The shop timer can be shown without a current event and then has empty text. The world timer
    // needs one, and the lines after its early return rely on that when they follow CurrentEvent.
    const bool shopTimer = events && events->EventShopTimerShown;
    SetShown(ui->EventShopTimerRoot, shopTimer);
    if (shopTimer && ui->EventShopTimerText)
        ui->EventShopTimerText->SetText(events->CurrentEvent
                                            ? events->CurrentEvent->DisplayName + ": " + events->CurrentFormattedTime
                                            : std::string());
    const bool worldTimer = events && events->EventTimerShown && events->CurrentEvent;
    SetShown(ui->EventTimerRoot, worldTimer);
    if (!worldTimer)
        return;
    if (Timer)
        Timer->SetText(events->CurrentFormattedTime);
    if (EventName)
        EventName->SetText(events->CurrentEvent->DisplayName);
    if (Icon)
        Icon->Sprite = events->CurrentEvent->IconName;
}

void BuildEventWindows(Canvas* canvas) {
    WindowFrame frame;
    auto* window = MakeWindow<EventRewardsWindow>(canvas, "EventRewardsWindow", {660, 1120}, "", frame);
    Node* panel = frame.Panel;
    window->EventIcon = Picture(panel, "EventIcon", "", Color::White(), Top, {-240, -70}, {80, 80});
    window->EventTitle = Label(panel, "EventTitle", "", 40, Palette::Gold, Top, {20, -60}, {420, 60});
    window->TimerText = Label(panel, "TimerText", "", 26, Palette::Text, Top, {20, -108}, {420, 40});
    window->Description =
        Label(panel, "Description", "", 22, Palette::Muted, Top, {0, -160}, {600, 60}, TextAlignment::Center, false);
    Picture(panel, "GoldIcon", "Coin", Color::White(), Top, {-200, -215}, {36, 36});
    window->GoldText =
        Label(panel, "GoldText", "", 26, Palette::Text, Top, {-90, -215}, {180, 40}, TextAlignment::Left);
    Picture(panel, "GemIcon", "Gem", Color::White(), Top, {90, -215}, {34, 34});
    window->GemsText =
        Label(panel, "GemsText", "", 26, Palette::Text, Top, {200, -215}, {180, 40}, TextAlignment::Left);
    // The pivot is at the top centre, so the entries run down from there. At 108 each, six take
    // 648 of the 700; a change to the step in Rebuild has to fit this height.
    window->Content = Element(panel, "Content", Top, {0, -250}, {620, 700}, {0.5f, 1});
    window->EnterWorldButton =
        MakeButton(panel, "EnterWorldButton", Bottom, {0, 80}, {340, 96}, "Pill", Palette::Green, "", "Play!", 34);
    // The timer component shares the window's node and so goes when the window is destroyed.
    window->GetNode()->AddComponent<EventTimerLook>();
}

} // namespace quorrel
