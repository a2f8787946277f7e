/*
 * Builds the map's node tree, then decides at each rebuild what the areas show and what their
 * buttons do. BuildWorldMap creates the window and its areas; UpdateMap blanks an area, picks one
 * state for it from the configuration, the unlocked list and the current world, and stores the
 * matching action in it. A click runs the stored action, which travels, buys or opens the event
 * rewards. A purchase changes the unlocked list and calls UpdateMap again, so the picture follows
 * the data. While the map is open, UpdateIfOpen counts down to the next event and rebuilds when it
 * is due.
 */
#include "worldmap/world_map.h"

#include <algorithm>

#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "config/config.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "platform/tween/node_tweens.h"
#include "platform/tween/visual_tweens.h"
#include "platform/ui/canvas.h"
#include "progression/player.h"
#include "progression/world_travel.h"
#include "ui/event_windows.h"
#include "ui/feedback_effects.h"
#include "ui/game_ui.h"
#include "ui/reward_windows.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"

namespace quorrel {

using namespace UiKit;

namespace {

constexpr const char* TimeColourOpen = "<color=#ECE37D>";
constexpr const char* TimeColourClose = "</color>";

// A moment already past counts as zero, so a late redraw shows no negative time.
std::string TimeLeft(double seconds) {
    return std::string(TimeColourOpen) + VxTime::MakeLetterDHMS(std::max(0.0, seconds), 2, false) + TimeColourClose;
}

bool Owns(const std::string& worldId) {
    const auto& unlocked = Player::GlobalData.UnlockedWorlds;
    return std::find(unlocked.begin(), unlocked.end(), worldId) != unlocked.end();
}

} // namespace

// Includes the event island, which AreaOf does not know: click listeners go on all eight areas,
// while world ids lead to seven.
std::vector<SectionalWorldArea*> SectionalWorldMap::Areas() {
    return {&Event, &Forest, &Graveyard, &Desert, &Snow, &Volcanic, &City, &Beach};
}

SectionalWorldArea* SectionalWorldMap::AreaOf(const std::string& worldId) {
    // Pairs an id with a member pointer, not an address, so one static table serves whichever map
    // calls it.
    static const std::pair<const char*, SectionalWorldArea SectionalWorldMap::*> table[] = {
        {"world1", &SectionalWorldMap::Forest},
        {"world1-graveyard", &SectionalWorldMap::Graveyard},
        {"world1-desert", &SectionalWorldMap::Desert},
        {"world1-arctic", &SectionalWorldMap::Snow},
        {"world1-volcanic", &SectionalWorldMap::Volcanic},
        {"world2", &SectionalWorldMap::City},
        {"world2-beach", &SectionalWorldMap::Beach}};
    for (const auto& [id, member] : table)
        if (worldId == id)
            return &(this->*member);
    // UpdateMap logs a regular world that ends here and skips it, so a new world needs a row in
    // the table.
    return nullptr;
}

void SectionalWorldMap::Initialize() {
    if (GameUI* ui = GameUI::TryInstance(); ui && ui->WorldButtonRoot)
        OpenButton = ui->WorldButtonRoot->GetComponent<VxButton>();
    if (BadgesButton)
        BadgesButton->OnClick.AddListener([] {
            if (WindowManager* manager = WindowManager::TryInstance())
                manager->ShowWindow<BadgesWindow>();
        });
    OnShow.AddListener([this] { UpdateMap(true); });
    for (SectionalWorldArea* area : Areas())
        if (area->Button)
            area->Button->OnClick.AddListener([area] {
                // Runs a copy, because the action can replace itself: BuyWorld calls UpdateMap,
                // and ResetArea clears area.Action while the call is still going on. An empty
                // action, as in the area of the world being played, does nothing.
                if (auto action = area->Action)
                    action();
            });
    if (Events* timed = Events::TryInstance()) {
        // Held weakly so that OnDestroy can tell whether the event source still exists. The
        // callback captures this, so it must not outlive the map.
        events = WeakRef<Events>(timed);
        eventsToken = timed->OnEventsChanged.Subscribe([this] {
            // A closed map can skip the change, since the show listener rebuilds it in full.
            if (IsOpen)
                UpdateMap(false);
        });
    }
    Window::Initialize();
}

void SectionalWorldMap::OnDestroy() {
    if (Events* timed = events.Get())
        timed->OnEventsChanged.Unsubscribe(eventsToken);
}

// Hides whatever a state may have shown, so the code that fills the area afterwards only has to
// turn on what it needs.
void SectionalWorldMap::ResetArea(SectionalWorldArea& area) {
    if (area.Background)
        area.Background->Colour = area.BaseColour;
    area.Disabled = false;
    if (area.Text)
        SetShown(area.Text->GetNode(), false);
    if (area.Button)
        SetShown(area.Button->GetNode(), false);
    SetShown(area.IconPanel, false);
    SetShown(area.TextInBGPanel, false);
    if (area.Icon) {
        // The tween from SetYouAreHere would otherwise go on moving the icon after the player has
        // left this world. It can stop anywhere on its way, so the position is put back too.
        Tweens::Kill(area.Icon->Rect());
        area.Icon->Rect()->SetAnchoredPosition({0, 0});
    }
    area.Action = {};
}

// Also called on an event area that is already filled in, which is why it turns off the button and
// the action besides setting texts and icon.
void SectionalWorldMap::SetYouAreHere(const WorldDefinition& definition, SectionalWorldArea& area, bool recenter) {
    if (area.Text) {
        SetShown(area.Text->GetNode(), true);
        area.Text->SetText(definition.DisplayName);
    }
    SetShown(area.IconPanel, true);
    SetShown(area.TextInBGPanel, true);
    if (area.Button)
        SetShown(area.Button->GetNode(), false);
    area.Action = {};
    if (area.Icon) {
        area.Icon->Sprite = YouAreHereSprite;
        RectTransform* icon = area.Icon->Rect();
        // Without this, each rebuild would leave one more tween pulling at the same icon.
        Tweens::Kill(icon);
        icon->SetAnchoredPosition({0, 0});
        Tweens::AnchorPosY(icon, 15, 1.0f).SetLoops(10000, LoopType::Yoyo).SetUpdate(true);
    }
    if (area.TextInBG)
        area.TextInBG->SetText("You are Here");
    // The whole map fits the window, so there is nothing to scroll to.
    (void)recenter;
}

// Takes the first state that fits a world: being played, then owned, then locked. The order
// matters because the current world can be in the unlocked list as well and would then offer to
// enter itself.
void SectionalWorldMap::UpdateMap(bool recenter) {
    const std::string current = WorldTravel::Current().CurrentWorldId();
    for (const WorldDefinition& world : Config::Worlds) {
        if (world.IsEventWorld)
            continue;
        SectionalWorldArea* area = AreaOf(world.Id);
        if (!area) {
            Vx::LogError("Could not find " + world.Id + " world.");
            continue;
        }
        ResetArea(*area);
        if (world.Id == current) {
            SetYouAreHere(world, *area, recenter);
            continue;
        }
        if (Owns(world.Id)) {
            SetShown(area->Text->GetNode(), true);
            area->Text->SetText(world.DisplayName);
            SetShown(area->Button->GetNode(), true);
            // ResetArea leaves Interactable alone, so the button may still be off from when the
            // world was too expensive.
            area->Button->Interactable = true;
            area->ButtonText->SetText("Enter");
            const std::string id = world.Id;
            area->Action = [this, id] { EnterWorld(id); };
            continue;
        }
        const WorldDefinition* predecessor = nullptr;
        bool predecessorOwned = false;
        // More than one world may unlock this one. The first one found supplies the coin and the
        // currency, while owning any of them is enough to put it on sale.
        for (const WorldDefinition& other : Config::Worlds)
            if (other.UnlocksWorld == world.Id) {
                if (!predecessor)
                    predecessor = &other;
                predecessorOwned = predecessorOwned || Owns(other.Id);
            }
        // Done before the checks below, so a world on sale is grey as well until it is owned.
        area->Background->Colour = DisabledAreaColor;
        area->Disabled = true;
        // Without an owned predecessor the area stays as ResetArea left it: a grey shape with no
        // name, icon or button.
        if (!predecessor || !predecessorOwned)
            continue;
        SetShown(area->IconPanel, true);
        area->Icon->Sprite = LockedSprite;
        if (world.ComingSoon) {
            SetShown(area->TextInBGPanel, true);
            area->TextInBG->SetText("Coming Soon...");
            continue;
        }
        SetShown(area->Text->GetNode(), true);
        area->Text->SetText(world.DisplayName);
        SetShown(area->Button->GetNode(), true);
        area->ButtonText->SetText(GameUI::GetCoinString(*predecessor) + " " +
                                  Vx::FormatDouble(world.UnlockCost, 4, 2, "", false));
        // Holds for the money at this rebuild; TrySpendMoney decides again at the click.
        area->Button->Interactable = Player::CanAffordMoney(world.UnlockCost, predecessor->Currency);
        // The action keeps pointers to entries of Config::Worlds, so that list must stay in place
        // while the button can be pressed.
        const WorldDefinition* target = &world;
        area->Action = [this, target, predecessor] { BuyWorld(*target, *predecessor); };
    }
    UpdateEventArea();
    if (CurrencyAmount)
        CurrencyAmount->SetText(Vx::FormatDouble(Player::ActiveCurrency().Amount, 4, 2, "", false));
    if (CurrencyIcon)
        if (GameUI* ui = GameUI::TryInstance(); ui && ui->CoinImage)
            CurrencyIcon->Sprite = ui->CoinImage->Sprite;
}

// Shows a running event with its end and a button, or a countdown to the next one, or "Coming
// Soon..." when neither is known. A missing Events object counts as neither.
void SectionalWorldMap::UpdateEventArea() {
    SectionalWorldArea& area = Event;
    ResetArea(area);
    Events* timed = Events::TryInstance();
    const EventData* running = timed ? timed->CurrentEvent : nullptr;
    const EventData* next = timed ? timed->NextEvent : nullptr;
    SetShown(area.Text->GetNode(), true);
    SetShown(area.IconPanel, true);
    SetShown(area.TextInBGPanel, true);
    if (running) {
        area.Text->SetText(running->DisplayName);
        area.Icon->Sprite = running->IconName;
        area.TextInBG->SetText("Ends in: " + TimeLeft(running->EndTime - VxTime::GetTime()));
        SetShown(area.Button->GetNode(), true);
        area.Button->Interactable = true;
        area.ButtonText->SetText("Enter Event");
        area.Action = [] {
            WindowManager* manager = WindowManager::TryInstance();
            if (auto* window = manager ? manager->TryGetWindow<EventRewardsWindow>() : nullptr)
                window->Show();
        };
        // Has to follow the lines above, because it overwrites their texts, icon, button and
        // action when the player is already in the event's world. IsWorld is asked first so that
        // GetWorld gets a known id.
        if (running->WorldId == WorldTravel::Current().CurrentWorldId() && Config::IsWorld(running->WorldId))
            SetYouAreHere(Config::GetWorld(running->WorldId), area, false);
        return;
    }
    area.Text->SetText("Event Island");
    area.Icon->Sprite = QuestionMark;
    area.TextInBG->SetText(next ? "Starting in: " + TimeLeft(next->StartTime - VxTime::GetTime()) : "Coming Soon...");
}

// Works only while no event runs and a next one is known. With a start at 1000 and the clock at
// 990 it writes the text for 10 seconds; at 1000 nothing is left, so it calls ReifyCurrentEvents
// and rebuilds the map.
void SectionalWorldMap::UpdateIfOpen(float) {
    Events* timed = Events::TryInstance();
    if (!timed || timed->CurrentEvent || !timed->NextEvent)
        return;
    const double left = timed->NextEvent->StartTime - VxTime::GetTime();
    if (left > 0) {
        Event.TextInBG->SetText("Starting in: " + TimeLeft(left));
        return;
    }
    timed->ReifyCurrentEvents();
    UpdateMap(false);
}

void SectionalWorldMap::EnterWorld(const std::string& worldId) {
    WorldTravel::Travel(worldId);
}

// Paying comes first, so a refusal returns before the unlocked list is touched. Buying does not
// travel: the rebuilt area offers "Enter" instead.
bool SectionalWorldMap::BuyWorld(const WorldDefinition& world, const WorldDefinition& predecessor) {
    if (!Player::TrySpendMoney(world.UnlockCost, predecessor.Currency, "purchase_world_" + world.Id)) {
        if (MessagePopup* popup = MessagePopup::TryInstance())
            popup->ShowMessage(InsufficientFunds, MessageLevel::WARNING, InsufficientFundsText);
        return false;
    }
    // Logged once the payment went through: a refused purchase unlocks nothing.
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::WorldUnlocked), AnalyticsParameters{{"world", world.Id}});
    // Keeps the list free of duplicates if the world was already in it.
    if (!Owns(world.Id))
        Player::GlobalData.UnlockedWorlds.push_back(world.Id);
    UpdateMap(false);
    return true;
}

namespace {

// Fills every pointer of the area. UpdateMap and UpdateEventArea use most of them without a null
// check, so an area has to pass through here before the map is first shown.
void BuildArea(SectionalWorldArea& area, Node* content, const std::string& name, Vector2 at, Color colour) {
    area.Name = name;
    // Kept so that ResetArea can bring the colour back after a greyed world is bought.
    area.BaseColour = colour;
    area.Root = Element(content, name, Centre, at, {320, 220});
    area.Background = Picture(area.Root, "Background", "Panel", colour, Centre, {0, 0}, {320, 220});
    area.Text = Label(area.Root, "Text", name, 30, Palette::Text, Top, {0, -30}, {300, 44});
    area.IconPanel = Element(area.Root, "IconPanel", Centre, {0, 10}, {70, 70});
    Picture(area.IconPanel, "Back", "Circle", Palette::Shade, Centre, {0, 0}, {70, 70});
    area.Icon = Picture(area.IconPanel, "Icon", "Lock", Color::White(), Centre, {0, 0}, {56, 56});
    area.TextInBGPanel = Element(area.Root, "TextInBGPanel", Bottom, {0, 82}, {300, 40});
    Picture(area.TextInBGPanel, "Back", "Pill", Palette::Shade, Centre, {0, 0}, {300, 40});
    area.TextInBG = Label(area.TextInBGPanel, "TextInBG", "", 22, Palette::Text, Centre, {0, 0}, {296, 38});
    area.Button = MakeButton(area.Root, "Button", Bottom, {0, 38}, {240, 64}, "Pill", Palette::Blue);
    area.ButtonText = Label(area.Button->GetNode(), "Caption", "Enter", 26, Palette::Text, Centre, {0, 0}, {236, 60});
}

} // namespace

SectionalWorldMap* BuildWorldMap(WindowManager& manager) {
    WindowFrame frame;
    auto* map =
        MakeWindow<SectionalWorldMap>(manager.ActiveCanvas, "SectionalWorldMap", {700, 1180}, "World Map", frame);
    Node* panel = frame.Panel;
    map->CurrencyIcon = Picture(panel, "CurrencyIcon", "Coin", Color::White(), Top, {-120, -112}, {48, 48});
    map->CurrencyAmount =
        Label(panel, "CurrencyAmount", "0", 32, Palette::Text, Top, {20, -112}, {220, 48}, TextAlignment::Left);
    map->Content = Element(panel, "Content", Centre, {0, -40}, {700, 1000});
    map->BadgesButton =
        MakeButton(panel, "BadgesButton", TopLeft, {70, -112}, {64, 64}, "Circle", Palette::Purple, "Medal");
    // Areas are 320 by 220. Columns at -172 and 172 are 344 apart and leave a gap of 24; rows 240
    // apart leave 20. The chain snakes: it crosses a row, goes straight up, then crosses back. The
    // lowest row reaches down to -390 - 110 = -500, the edge of the 1000 high content.
    Node* content = map->Content;
    // Bottom to top along the chain of worlds, the event island at the top.
    BuildArea(map->Forest, content, "Forest", {-172, -390}, {0.16f, 0.45f, 0.24f, 1});
    BuildArea(map->Graveyard, content, "Graveyard", {172, -390}, {0.36f, 0.32f, 0.44f, 1});
    BuildArea(map->Desert, content, "Desert", {172, -150}, {0.72f, 0.56f, 0.28f, 1});
    BuildArea(map->Snow, content, "Snow", {-172, -150}, {0.45f, 0.62f, 0.75f, 1});
    BuildArea(map->Volcanic, content, "Volcanic", {-172, 90}, {0.62f, 0.22f, 0.14f, 1});
    BuildArea(map->City, content, "City", {172, 90}, {0.24f, 0.30f, 0.46f, 1});
    BuildArea(map->Beach, content, "Beach", {172, 330}, {0.80f, 0.70f, 0.36f, 1});
    BuildArea(map->Event, content, "Event", {-172, 330}, {0.78f, 0.42f, 0.10f, 1});
    manager.Add(map);
    return map;
}

} // namespace quorrel
