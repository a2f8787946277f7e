// The chapters that take the player further: the world map, prestige and its shop, and the timed event, whose
// second half runs in the event world after the switch.
#include <string>
#include <vector>

#include "config/config.h"
#include "foundation/vx.h"
#include "progression/player.h"
#include "progression/timed_events.h"
#include "tutorial/lead_tutorial.h"
#include "tutorial/open_window.h"
#include "tutorial/tutorial_manager.h"
#include "ui/event_windows.h"
#include "ui/game_ui.h"
#include "ui/prestige_windows.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "worldmap/world_map.h"

namespace quorrel {

namespace {

// Walks the configured event worlds and looks each id up in the saved list of visited worlds. An
// empty list, or one whose ids match no configured event world, gives false.
bool VisitedAnEventWorld() {
    const auto& visited = Player::GlobalData.WorldsVisitted;
    for (const WorldDefinition& world : Config::Worlds)
        if (world.IsEventWorld)
            for (const std::string& id : visited)
                if (id == world.Id)
                    return true;
    return false;
}

// IsWorld is asked first, so GetWorld is only called with an id the config knows; an unknown
// WorldId counts as not being in an event world.
bool InEventWorld() {
    return Config::IsWorld(Player::WorldId) && Config::GetWorld(Player::WorldId).IsEventWorld;
}

} // namespace

void LeadTutorial::StartWorldsTutorial() {
    if (StartedWorldsTutorial)
        return;
    // Set before the routine starts, so another request made while the chapter is still running
    // already returns above. The handle goes into `feature`, which the other chapter starters here
    // write too, so it refers to the chapter started last.
    StartedWorldsTutorial = true;
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    feature = StartRoutine(WorldsTutorial());
}

Routine LeadTutorial::WorldsTutorial() {
    quorrel::TutorialManager* tm = TutorialManager;
    GameUI* ui = GameUI::Instance();
    LogTutorialEvent("worlds", "started");
    UnlockButton(ui->WorldButtonRoot);
    ShowHand(ui->WorldsTutorialHand);
    tm->ShowDialog("Open the Worlds menu to travel to different regions!");
    // Polled once per frame with no time limit: the hand and the dialog stay up until the player
    // opens the map.
    while (!OpenWindow<SectionalWorldMap>())
        co_await WaitFrame{};

    HideHand(ui->WorldsTutorialHand);
    // After one more frame the window is looked up afresh, because it may have closed in between.
    // In that case the pointing step is skipped and the chapter still counts as completed.
    co_await WaitFrame{};
    if (SectionalWorldMap* map = OpenWindow<SectionalWorldMap>()) {
        WeakRef<Node> pointer = PointAtControl(map->Graveyard.Button->GetNode());
        co_await VxButton::WaitForPress(WeakRef<VxButton>(map->Graveyard.Button));
        StopPointingAtControl(pointer);
    }

    tm->HideDialog();
    Player::GlobalData.WorldsTutorialCompleted = true;
    LogTutorialEvent("worlds", "complete");
}

void LeadTutorial::StartPrestigeTutorial() {
    if (StartedPrestigeTutorial)
        return;
    StartedPrestigeTutorial = true;
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    feature = StartRoutine(PrestigeTutorial());
}

// Leads through two presses: the prestige button in the shop window, then the button of the
// confirmation. VxButton::ForcePress narrows input to one button. It is static and outlives this
// routine's locals, so each stage must replace it and the end must clear it.
Routine LeadTutorial::PrestigeTutorial() {
    quorrel::TutorialManager* tm = TutorialManager;
    GameUI* ui = GameUI::Instance();
    LogTutorialEvent("prestige", "started");
    UnlockButton(ui->PrestigeButtonRoot);
    UiKit::SetShown(ui->PrestigeTutorialHand, true);
    ShowHand(ui->PrestigeTutorialHand);
    tm->ShowDialog("Open the Prestige menu to Prestige!");
    while (!OpenWindow<PrestigeShopWindow>())
        co_await WaitFrame{};
    co_await WaitFrame{};

    HideHand(ui->PrestigeTutorialHand);
    tm->HideDialog();
    PrestigeShopWindow* shop = OpenWindow<PrestigeShopWindow>();
    // Weak because the routine sleeps across frames in which the window may go away. An empty
    // reference skips the press loop below.
    WeakRef<VxButton> prestige(shop ? shop->PrestigeButton : nullptr);
    WeakRef<Node> pointer = PointAtControl(prestige ? prestige->GetNode() : nullptr);
    // Forced only while it can be pressed: before the prestige round a forced button would leave the player no
    // button at all, not even the window's close.
    const int presses = prestige ? prestige->PressCount : 0;
    // The press is noticed by comparing counts rather than by waiting on the button, so the
    // forcing can be re-evaluated every frame. With a count of 3 on entry, the loop ends once it
    // reads 4, or when the button is gone.
    while (prestige && prestige->PressCount == presses) {
        VxButton::ForcePress = prestige->Interactable ? prestige : WeakRef<VxButton>();
        co_await WaitFrame{};
    }

    StopPointingAtControl(pointer);
    // Fetched without the IsOpen test that OpenWindow makes, so the confirmation's button is found
    // even if that window is not open yet at this moment.
    auto* confirmation = WindowManager::Instance()->TryGetWindow<PrestigeConfirmationWindow>();
    WeakRef<VxButton> confirm(confirmation ? confirmation->PrestigeButton : nullptr);
    pointer = PointAtControl(confirm ? confirm->GetNode() : nullptr);
    // Takes over from the shop's button, which can still be the forced one after the loop's last
    // pass.
    VxButton::ForcePress = confirm;
    co_await VxButton::WaitForPress(confirm);

    // Emptied before the chapter ends; a leftover reference would keep input bound to the
    // confirmation's button.
    VxButton::ForcePress = WeakRef<VxButton>();
    StopPointingAtControl(pointer);
    Player::GlobalData.PrestigeTutorialCompleted = true;
    LogTutorialEvent("prestige", "complete");
}

void LeadTutorial::StartPrestigeShopTutorial() {
    if (StartedPrestigeShopTutorial)
        return;
    StartedPrestigeShopTutorial = true;
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    feature = StartRoutine(PrestigeShopTutorial());
}

// Shows no hand and no dialog at first: it waits silently until the player opens the prestige
// shop, then forces a press on the first entry.
Routine LeadTutorial::PrestigeShopTutorial() {
    LogTutorialEvent("prestige_shop", "started");
    while (!OpenWindow<PrestigeShopWindow>())
        co_await WaitFrame{};
    co_await WaitFrame{};

    PrestigeShopWindow* shop = OpenWindow<PrestigeShopWindow>();
    // The list is tested for emptiness before front() is called, which is undefined on an empty
    // vector.
    WeakRef<VxButton> first(shop && !shop->Entries.empty() ? shop->Entries.front().Button : nullptr);
    VxButton::ForcePress = first;
    WeakRef<Node> pointer = PointAtControl(first ? first->GetNode() : nullptr);
    co_await VxButton::WaitForPress(first);
    StopPointingAtControl(pointer);
    VxButton::ForcePress = WeakRef<VxButton>();
    Player::GlobalData.PrestigeShopTutorialCompleted = true;
    LogTutorialEvent("prestige_shop", "complete");
}

void LeadTutorial::StartEventTutorial() {
    if (StartedEventTutorial)
        return;
    StartedEventTutorial = true;
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    feature = StartRoutine(EventTutorial());
}

// The pending second half has to be tested first. EventTutorial sets EventTutorialCompleted before
// the player travels, so the completion test further down would otherwise return before the second
// half could ever start.
void LeadTutorial::CheckEventTutorial() {
    if (InTheMiddleOfEventTutorial) {
        // The second half belongs to the event world: a scene of another world keeps waiting for it.
        if (WaitingForWorldToLoad || !InEventWorld())
            return;
        // Cleared before the routine starts, so the next frame's call does not start the second
        // half again; that call then stops at the completion test.
        InTheMiddleOfEventTutorial = false;
        TutorialManager = GetComponent<quorrel::TutorialManager>();
        feature = StartRoutine(EventTutorialEnd());
        return;
    }
    // The first half starts while an event runs and the player is elsewhere.
    if (Player::GlobalData.EventTutorialCompleted || InEventWorld())
        return;
    // Reached on every frame while an event runs, until the chapter completes;
    // StartEventTutorial's own flag turns the repeated calls into no-ops.
    if (Events* events = Events::TryInstance(); events && events->CurrentEvent)
        StartEventTutorial();
}

Routine LeadTutorial::EventTutorial() {
    quorrel::TutorialManager* tm = TutorialManager;
    GameUI* ui = GameUI::Instance();
    auto& global = Player::GlobalData;
    // A player who has already been to an event world is marked as done before anything is logged,
    // unlocked or shown.
    if (VisitedAnEventWorld()) {
        global.EventTutorialCompleted = true;
        co_return;
    }
    LogTutorialEvent("events", "started");
    UnlockButton(ui->WorldButtonRoot);
    ShowHand(ui->WorldsTutorialHand);
    tm->ShowDialog("There's an event happening! Open the Worlds menu to travel to it.");
    while (!OpenWindow<SectionalWorldMap>())
        co_await WaitFrame{};

    HideHand(ui->WorldsTutorialHand);
    tm->HideDialog();
    co_await WaitFrame{};

    SectionalWorldMap* map = OpenWindow<SectionalWorldMap>();
    WeakRef<VxButton> enter(map ? map->Event.Button : nullptr);
    WeakRef<Node> pointer = PointAtControl(enter ? enter->GetNode() : nullptr);
    // From here CheckEventTutorial treats the second half as pending. WaitingForWorldToLoad, a
    // member of this scene's object, holds it back here, while the object of the next scene starts
    // with it false.
    InTheMiddleOfEventTutorial = true;
    LogTutorialEvent("events-mid", "complete");
    global.EventTutorialCompleted = true;
    WaitingForWorldToLoad = true;
    co_await VxButton::WaitForPress(enter);
    StopPointingAtControl(pointer);

    // The event's button opens its rewards window first; that window's button makes the switch.
    if (auto* rewards = OpenWindow<EventRewardsWindow>(); rewards && rewards->EnterWorldButton) {
        WeakRef<VxButton> travel(rewards->EnterWorldButton);
        pointer = PointAtControl(travel->GetNode());
        co_await VxButton::WaitForPress(travel);
        StopPointingAtControl(pointer);
    }
}

// The world button stays locked from the first line to the last, which keeps the player from
// leaving by it between the two dialogs. No completion flag is written here, since the first half
// has already set it.
Routine LeadTutorial::EventTutorialEnd() {
    quorrel::TutorialManager* tm = TutorialManager;
    GameUI* ui = GameUI::Instance();
    LogTutorialEvent("events-end", "started");
    LockButton(ui->WorldButtonRoot, false, "Event Tutorial");
    RoutineHandle dialog = tm->ShowTapDialog("Welcome to this limited time event! Get as far as you can before the "
                                             "end of the event to earn badges and rewards!");
    while (!dialog.IsDone())
        co_await WaitFrame{};
    // Holds the badge message back until the first round is over: at round 1 it waits, at round 2
    // it goes on. A player who arrives at a later round passes straight through.
    while (Player::WorldData->RoundNumber <= 1)
        co_await WaitFrame{};
    dialog = tm->ShowTapDialog(
        "Badges are a great way to see your progress. They are always available on the badge menu in the world map!");
    while (!dialog.IsDone())
        co_await WaitFrame{};
    UnlockButton(ui->WorldButtonRoot);
    LogTutorialEvent("events-end", "complete");
}

} // namespace quorrel
