/*
 * Hooks prestige and world travel into the running game. Two stateless outlet objects are
 * installed once and look up the current controllers at each call, so they keep working when a
 * world switch builds the scene anew. Scene objects are added separately for each world scene.
 */
#include "core/worlds_setup.h"

#include <memory>

#include "combat/enemies.h"
#include "combat/round_tracking.h"
#include "config/config.h"
#include "core/game.h"
#include "core/game_life_cycle.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/prestige.h"
#include "progression/timed_events.h"
#include "progression/world_travel.h"
#include "tutorial/lead_tutorial.h"
#include "ui/game_ui.h"
#include "ui/prestige_windows.h"
#include "ui/window_manager.h"
#include "worldmap/world_map.h"

namespace quorrel {

namespace {

// A prestige resets the world through the lifecycle.
class GamePrestige : public PrestigeOutlet {
public:
    // With no Enemies instance, the base outlet's own answer stands in.
    int RoundLevel() override {
        Enemies* enemies = Enemies::TryInstance();
        return enemies ? enemies->RoundLevel() : PrestigeOutlet::RoundLevel();
    }
    void SaveRoundResults() override {
        RoundTracking* tracking = RoundTracking::TryInstance();
        if (tracking && tracking->SwitchedOn())
            tracking->WriteResults();
    }
    // Unlike the calls around it, this has no null check, so a lifecycle must exist before a
    // prestige.
    void Reset(double tokens) override { GameLifeCycle::Instance()->Prestige(tokens); }
};

// The map and the events travel through the game controller's save and the lifecycle's switch.
class GameWorldTravel : public WorldTravel {
public:
    void SaveGame() override {
        if (Game* game = Game::TryInstance())
            game->DoGlobalSave();
    }
    // True means the request was handed on; false means no lifecycle exists or a switch is already
    // under way.
    bool SwitchToWorld(const std::string& worldId) override {
        GameLifeCycle* lifeCycle = GameLifeCycle::TryInstance();
        if (!lifeCycle || lifeCycle->IsSwitching)
            return false;
        lifeCycle->SwitchToWorld(worldId, false);
        return true;
    }
    std::string CurrentWorldId() override {
        Game* game = Game::TryInstance();
        return game && game->CurrentWorld ? game->CurrentWorld->Id : Player::WorldId;
    }
};

} // namespace

void BuildWorldsScene(Node& gameRoot, Node& interfaceRoot) {
    gameRoot.AddComponent<Prestige>();
    gameRoot.AddComponent<Events>();
    // The interface must be built first: without its "Windows" node and manager the map is skipped
    // silently.
    if (Node* windows = interfaceRoot.Find("Windows"))
        if (auto* manager = windows->GetComponent<WindowManager>())
            BuildWorldMap(*manager);
}

void InstallWorlds() {
    PrestigeOutlet::SetCurrent(std::make_shared<GamePrestige>());
    WorldTravel::SetCurrent(std::make_shared<GameWorldTravel>());
    PrestigeTokenHandler::Provide();
}

} // namespace quorrel
