#include "core/world_scene.h"

#include <memory>

#include "analytics/analytics_state.h"
#include "board/board_wiring.h"
#include "combat/board_item_handlers.h"
#include "combat/combat_setup.h"
#include "combat/modifiers.h"
#include "core/game.h"
#include "core/game_animations.h"
#include "core/game_hooks.h"
#include "core/object_pool.h"
#include "persistence/player_login.h"
#include "progression/item_handlers.h"
#include "progression/reward_handlers.h"
#include "ui/interface_scene.h"

namespace quorrel {

void BuildWorldScene(Scene& scene) {
    // Enemy models follow the configuration, which is only known once start-up has loaded it.
    CombatSetup::RegisterEnemyModels();
    Node* root = scene.CreateNode("Game");
    root->AddComponent<Game>();
    root->AddComponent<ObjectPool>();
    root->AddComponent<GameAnimations>();
    root->AddComponent<Modifiers>();
    root->AddComponent<RewardHandlers>();
    BuildInterface(*scene.CreateNode("Interface"));
}

void InstallWorldSystems(const std::string& dataDir) {
    GameAnimations::RegisterTemplates();
    BoardWiring::Install(dataDir);
    CombatSetup::Install();
    ItemHandlers::Provide();
    BoardItemHandlers::Provide();
    AnalyticsState::PlayFabId = [] {
        auto* login = PlayerLogin::TryInstance();
        return login ? login->PlayFabID : std::string();
    };
    // Last, so the interface's windows take over the board's plain pause for its windows.
    InstallInterface();
}

} // namespace quorrel
