/*
 * Reports whether the calls the game is expected to make reach a supplier. PlayEveryOrder drives a
 * booted game through startup, frames, a save and a pause, so that its calls run. GameCallTable
 * then joins the declared calls, the interfaces, the not-built-yet list and the CallTrace records
 * into rows, matching them by the exact text of the call. A row whose sources disagree gets a
 * reason in Hole, which FormatGameCallTable prints and CountHoles counts. Presence is asked while
 * the table is built, so build it after the run and while the world still exists.
 */
#include "core/game_calls.h"

#include <functional>
#include <set>

#include "board/game_board.h"
#include "combat/enemies.h"
#include "combat/hero_dude.h"
#include "combat/map_spawner.h"
#include "combat/round_tracking.h"
#include "combat/supercharge.h"
#include "config/game_settings.h"
#include "core/game.h"
#include "core/game_animations.h"
#include "core/game_host.h"
#include "outlets/board_outlet.h"
#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"
#include "outlets/world_switcher.h"
#include "platform/engine.h"
#include "platform/game_pause.h"
#include "platform/remote_log.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/player_store.h"
#include "progression/prestige.h"
#include "progression/reward_handlers.h"
#include "progression/timed_events.h"
#include "sim/autoplayer.h"
#include "sim/test_player.h"
#include "tutorial/lead_tutorial.h"
#include "ui/change_log_window.h"
#include "ui/event_windows.h"
#include "ui/feedback_effects.h"
#include "ui/game_ui.h"
#include "ui/prestige_windows.h"
#include "ui/window_manager.h"

namespace quorrel {

namespace {

// One expected call. Present is a function, not a stored flag, because the list is built once
// while the suppliers come and go with the world.
struct Declared {
    // The key shared with the trace records and the not-built-yet list. If the text differs by one
    // character, the declared row shows no count and the traced call turns up as a separate row
    // with a hole.
    const char* Call;
    const char* Supplier;
    std::function<bool()> Present;
};

// True only while an instance exists. TryInstance is used so that an absent supplier becomes a
// null to test for.
template <class T> bool Has() {
    return T::TryInstance() != nullptr;
}

// For rows that ask for no instance. They can still get a hole from the not-built-yet list or from
// the trace.
bool Always() {
    return true;
}

// The window manager alone is not enough; the window must be found in it as well.
bool PrestigeScreenPresent() {
    WindowManager* windows = WindowManager::TryInstance();
    return windows && windows->TryGetWindow<PrestigeScreenWindow>();
}

bool EventTimerPresent() {
    return FindObjectOfType<EventTimerLook>(true) != nullptr;
}

// With events switched off in the settings, an absent Events is expected and is no hole. Only the
// GameUI.GetCoinString row asks this; the Events.Initialize and Events.UpdateEvents rows use
// Has<Events> and need the instance whatever the setting.
bool EventsPresent() {
    return !GameSettings::Instance().EventsEnabled || Has<Events>();
}

// Same rule for the hero: a world with HeroEnabled off passes without a HeroDude, and one with it
// on needs the instance.
bool HeroPresent() {
    return !GameSettings::Instance().HeroEnabled || Has<HeroDude>();
}

// The calls of the orders that reach a built controller, in the orders' sequence. A call whose owner is not
// built yet is on the not-built-yet list instead (outlets/not_built_yet.cpp); building it moves it here.
const std::vector<Declared>& DeclaredCalls() {
    // Built on the first call and then shared. The sequence here is also the sequence of the first
    // rows in the report.
    static const std::vector<Declared> calls = {
        {"Game.Initialize -> GameUI.SetCoinIcon", "ui/GameUI", Has<GameUI>},
        {"Game.Initialize -> GameUI.Initialize", "ui/GameUI", Has<GameUI>},
        {"Game.Initialize -> GameAnimations.Initialize", "core/GameAnimations", Has<GameAnimations>},
        {"Game.Initialize -> SpriteSprayer.Initialize", "ui/SpriteSprayer", Has<SpriteSprayer>},
        {"Game.Initialize -> ScrollingText.Initialize", "ui/ScrollingText", Has<ScrollingText>},
        {"Game.Initialize -> VxLogging.Initialize", "platform/VxLogging", Has<VxLogging>},
        {"Game.Initialize -> Modifiers.Initialize", "progression/Modifiers", Has<Modifiers>},
        {"Game.Initialize -> Music.Initialize", "ui/Music", Has<Music>},
        {"Game.Initialize -> SoundEffects.Initialize", "ui/SoundEffects", Has<SoundEffects>},
        {"Game.Initialize -> MapSpawner.Initialize", "combat/MapSpawner", Has<MapSpawner>},
        {"Game.Initialize -> Prestige.Initialize", "progression/Prestige", Has<Prestige>},
        {"Game.Initialize -> AdsSetup.InitializeAds", "ads/AdsSetup", Always},
        {"Game.Initialize -> RandomAdBonusButtons.Initialize", "ads/AdsSetup", Always},
        {"Game.Initialize -> RoundTracking.Initialize", "combat/RoundTracking", Has<RoundTracking>},
        {"Game.Initialize -> SuperchargingManager.Initialize", "combat/SuperchargingManager",
         Has<SuperchargingManager>},
        {"Game.Initialize -> HeroDude.Initialize", "combat/HeroDude", HeroPresent},
        {"Game.Initialize -> GameBoard.FillWithLowestMerger", "board/GameBoard", Has<GameBoard>},
        {"Game.Initialize -> WindowManager.Initialize", "ui/WindowManager", Has<WindowManager>},
        {"Game.Initialize -> LeadTutorial.TryStartTutorial", "tutorial/LeadTutorial", Has<LeadTutorial>},
        {"Game.Initialize -> RewardHandlers.RegisterDefaultHandlers", "progression/RewardHandlers",
         Has<RewardHandlers>},
        {"Game.Initialize -> Events.Initialize", "progression/Events", Has<Events>},
        {"Game.Initialize -> TimeAway.CheckEarnings", "sim/TimeAway", Always},
        {"Game.Initialize -> ChangeLogModal.ForceOpen", "ui/ChangeLogModal", Has<ChangeLogModal>},

        {"Game.GameFrame -> GamePause.UpdatePause", "platform/GamePause", Has<GamePause>},
        {"Game.GameFrame -> GameBoard.UpdateGameboard", "board/GameBoard", Has<GameBoard>},
        {"Game.GameFrame -> HeroDude.UpdateHeroDude", "combat/HeroDude", HeroPresent},
        {"Game.GameFrame -> GameBoard.VisualUpdateMergers", "board/GameBoard", Has<GameBoard>},
        {"Game.GameFrame -> GameUI.UpdateUI", "ui/GameUI", Has<GameUI>},
        {"GameUI.Initialize -> EventTimerLook.Bind", "ui/EventTimerLook", EventTimerPresent},
        {"GameUI.UpdateUI -> Prestige.GetCurrentPrestigeRound", "progression/Prestige", Has<Prestige>},
        {"GameUI.GetCoinString -> Events.CurrentEvent", "progression/Events", EventsPresent},
        {"Game.GameFrame -> Enemies.UpdateEnemies", "combat/Enemies", Has<Enemies>},
        {"Game.GameFrame -> AdBonusDisplays.UpdateDisplays", "ads/AdsSetup", Always},
        {"Game.GameFrame -> Autoplayer.Play", "sim/Autoplayer", Has<Autoplayer>},
        {"Game.GameFrame -> RoundTracking.Play", "combat/RoundTracking", Has<RoundTracking>},
        {"Game.GameFrame -> WindowManager.UpdateWindowManager", "ui/WindowManager", Has<WindowManager>},
        {"Game.GameFrame -> RewardWindows.Update", "ui/RewardWindows", Always},
        {"Game.GameFrame -> Modifiers.UpdateModifiers", "progression/Modifiers", Has<Modifiers>},
        {"Game.GameFrame -> Events.UpdateEvents", "progression/Events", Has<Events>},

        {"Game.UpdateTutorials -> GameBoard.CurrentHighestMerger", "board/GameBoard", Has<GameBoard>},
        {"Game.UpdateTutorials -> ShopPrices.GetCurrentShopCost", "combat/ShopPrices", Always},
        {"Game.UpdateTutorials -> LeadTutorial.StartHeroTutorial", "tutorial/LeadTutorial", Has<LeadTutorial>},
        {"Game.UpdateTutorials -> LeadTutorial.StartShopTutorial", "tutorial/LeadTutorial", Has<LeadTutorial>},
        {"Game.UpdateTutorials -> LeadTutorial.StartDailyRewardsTutorial", "tutorial/LeadTutorial", Has<LeadTutorial>},
        {"Game.UpdateTutorials -> LeadTutorial.StartPlotPurchaseTutorial", "tutorial/LeadTutorial", Has<LeadTutorial>},
        {"Game.UpdateTutorials -> LeadTutorial.StartBoostsTutorial", "tutorial/LeadTutorial", Has<LeadTutorial>},
        {"Game.UpdateTutorials -> LeadTutorial.StartPrestigeTutorial", "tutorial/LeadTutorial", Has<LeadTutorial>},
        {"Game.UpdateTutorials -> LeadTutorial.StartPrestigeShopTutorial", "tutorial/LeadTutorial", Has<LeadTutorial>},
        {"Game.UpdateTutorials -> LeadTutorial.StartWorldsTutorial", "tutorial/LeadTutorial", Has<LeadTutorial>},
        {"Game.UpdateTutorials -> LeadTutorial.CheckEventTutorial", "tutorial/LeadTutorial", Has<LeadTutorial>},
        {"Game.UpdateTutorials -> LeadTutorial.UnlockButton", "tutorial/LeadTutorial", Has<LeadTutorial>},

        {"Game.DoGlobalSave -> Modifiers.SaveModifiers", "progression/Modifiers", Has<Modifiers>},
        {"Game.DoGlobalSave -> Prestige.OnBeforeSave", "progression/Prestige", Has<Prestige>},
        {"Game.DoGlobalSave -> GameBoard.OnBeforeSave", "board/GameBoard", Has<GameBoard>},
        {"Game.DoGlobalSave -> Simulator.Save", "sim/Simulator", Always},

        {"Game.OnApplicationPause -> TimeAway.SimulateAway", "sim/TimeAway", Always},
        {"Game.OnApplicationPause -> IdleEarnings.CalculateEarnings", "sim/IdleEarnings", Always},
        {"Game.OnApplicationPause -> TimeAway.CheckEarnings", "sim/TimeAway", Always},

        {"GameLifeCycle.Prestige -> Prestige.EarnPrestigeTokens", "progression/Prestige", Has<Prestige>},
        {"GameLifeCycle.Prestige -> PrestigeScreenWindow.DoAnimation", "ui/PrestigeScreenWindow",
         PrestigeScreenPresent},
        {"GameLifeCycle.Prestige -> Enemies.StartPrestigeNonstop", "combat/Enemies", Has<Enemies>},
        {"GameLifeCycle.Prestige -> GameBoard.FillWithLowestMerger", "board/GameBoard", Has<GameBoard>},
    };
    return calls;
}

// Name serves as the key into the not-built-yet list, as Call does for a declared call. Its
// "interface " prefix keeps it apart from the "owner -> callee" keys.
struct Interface {
    const char* Name;
    const char* Supplier;
    std::function<bool()> Installed;
};

// The interfaces through which lower folders reach the world, and what the booted game installs in each.
const std::vector<Interface>& Interfaces() {
    static const std::vector<Interface> interfaces = {
        {"interface outlets/FeedbackOutlet", "core/InterfaceFeedback", [] { return FeedbackOutlet::Installed(); }},
        {"interface outlets/AdOutlet", "ads/GameAdOutlet", [] { return AdOutlet::Installed(); }},
        {"interface outlets/BoardOutlet", "core/WorldBoard", [] { return BoardOutlet::Installed(); }},
        {"interface outlets/WorldOutlet", "core/WorldProgress", [] { return WorldOutlet::Installed(); }},
        {"interface outlets/WorldSwitcher", "core/GameLifeCycle", [] { return WorldSwitcher::Find() != nullptr; }},
        {"interface progression/PlayerStore", "persistence/SaveGameStore", [] { return PlayerStore::Installed(); }},
    };
    return interfaces;
}

} // namespace

// Works in four passes: declared calls, interfaces, the rest of the not-built-yet list, then the
// rest of the trace. The set of seen keys stops a later pass from repeating a call that an earlier
// one has already explained, so the order of the passes decides which source describes it.
std::vector<GameCallRow> GameCallTable() {
    const auto& records = CallTrace::Records();
    std::vector<GameCallRow> rows;
    std::set<std::string> seen;
    // Copies the trace figures into a row; a call with no record keeps the row's initial counts.
    // Skipped adds both kinds of skip, so NotBuilt 2 and Missing 1 give 3. The reason is set only
    // when Hole is still empty, so a more specific one found earlier stays.
    auto counts = [&records](GameCallRow& row) {
        auto it = records.find(row.Call);
        if (it == records.end())
            return;
        row.Reached = it->second.Reached;
        row.Skipped = it->second.NotBuilt + it->second.Missing;
        if (it->second.Missing > 0 && row.Hole.empty())
            row.Hole = "its supplier was missing when the call ran";
    };

    for (const Declared& call : DeclaredCalls()) {
        GameCallRow row;
        row.Call = call.Call;
        row.Supplier = call.Supplier;
        // Tests the world as it is now, whether or not the call ever ran. A declared call that was
        // never reached is not a hole by itself.
        if (!call.Present())
            row.Hole = "no " + row.Supplier + " in the booted world";
        // Comes second and overwrites the absent-supplier reason, so a stale list entry is what
        // gets reported when both apply.
        if (IsNotBuiltYet(row.Call))
            row.Hole = "built, but still on the not-built-yet list";
        counts(row);
        seen.insert(row.Call);
        rows.push_back(std::move(row));
    }
    for (const Interface& outlet : Interfaces()) {
        GameCallRow row;
        row.Call = outlet.Name;
        row.Supplier = outlet.Supplier;
        // Installed and listed are compared in all four combinations. Installed and unlisted is
        // the good case, absent and listed is accepted as not built yet, and the other two are
        // holes. The trace is not consulted for interfaces.
        bool listed = IsNotBuiltYet(row.Call);
        if (outlet.Installed()) {
            if (listed)
                row.Hole = "installed, but still on the not-built-yet list";
        } else if (listed) {
            // Nothing is installed under this name yet, so the row names no supplier.
            row.Supplier.clear();
            row.NotBuiltYet = true;
        } else {
            row.Hole = "still the null object";
        }
        seen.insert(row.Call);
        rows.push_back(std::move(row));
    }
    // Only entries that neither earlier pass has shown are added. Such a row is no hole in itself,
    // but gets one if its record says the supplier was missing.
    for (const std::string& call : NotBuiltYet()) {
        if (seen.count(call))
            continue;
        GameCallRow row;
        row.Call = call;
        row.NotBuiltYet = true;
        counts(row);
        seen.insert(call);
        rows.push_back(std::move(row));
    }
    // What is left was traced but is neither declared nor listed, so each row here ends up with a
    // hole. A not-built skip decides the reason first, then the missing supplier set by counts,
    // and otherwise the row asks for an entry in the table.
    for (const auto& [call, record] : records) {
        if (seen.count(call))
            continue;
        GameCallRow row;
        row.Call = call;
        row.Supplier = record.Supplier;
        counts(row);
        if (record.NotBuilt > 0)
            row.Hole = "skipped, but not on the not-built-yet list";
        else if (row.Hole.empty())
            row.Hole = "a call of the orders missing from the table in core/game_calls.cpp";
        rows.push_back(std::move(row));
    }
    return rows;
}

// Pads each call to the longest one plus two spaces, so the second column lines up. With a longest
// call of 40 characters, one of 30 gets 12 spaces. The subtraction cannot wrap below zero, because
// width is at least the size of every call. No rows give an empty string.
std::string FormatGameCallTable(const std::vector<GameCallRow>& rows) {
    size_t width = 0;
    for (const GameCallRow& row : rows)
        width = std::max(width, row.Call.size());
    std::string text;
    for (const GameCallRow& row : rows) {
        std::string line = row.Call + std::string(width + 2 - row.Call.size(), ' ');
        line += row.NotBuiltYet ? "not built yet" : row.Supplier;
        if (!row.Hole.empty())
            line += "   HOLE: " + row.Hole;
        text += line + "\n";
    }
    return text;
}

// Returns false only when startup fails, in which case nothing is played and nothing is saved.
// True means the run was completed, not that the table is free of holes; CountHoles answers that.
bool PlayEveryOrder(GameHost& host, int frames, std::string* error) {
    if (!host.RunStartup(60 * 120, error))
        return false;
    TestPlayer player;
    // Skipped when the saved player has already finished the tutorial.
    if (!Player::GlobalData.TutorialCompleted)
        player.StartAfterTutorial();
    for (int i = 0; i < frames; ++i) {
        // The player acts before the host steps, so its input is in place for the frame that
        // follows.
        player.Frame();
        host.Step();
    }
    // Saves explicitly, so the DoGlobalSave calls run even when too few frames were played for an
    // autosave to come due.
    if (Game* game = Game::TryInstance())
        game->DoGlobalSave();
    // Goes to the background and comes back, with one step in each state, so OnApplicationPause is
    // exercised in both directions. This still happens when frames is zero.
    host.GetEngine().NotifyApplicationPause(true);
    host.Step();
    host.GetEngine().NotifyApplicationPause(false);
    host.Step();
    return true;
}

// A row counts once however many causes it had, since Hole keeps a single reason. Rows that are
// merely not built yet have an empty Hole and add nothing.
int CountHoles(const std::vector<GameCallRow>& rows) {
    int holes = 0;
    for (const GameCallRow& row : rows)
        holes += !row.Hole.empty();
    return holes;
}

} // namespace quorrel
