#include "core/world_scene.h"

#include <memory>

#include "ads/ads_setup.h"
#include "combat/analytics_state.h"
#include "combat/board_item_handlers.h"
#include "combat/combat_setup.h"
#include "core/board_wiring.h"
#include "core/game.h"
#include "core/game_animations.h"
#include "core/interface_hooks.h"
#include "core/worlds_setup.h"
#include "platform/object_pool.h"
#include "progression/item_handlers.h"
#include "progression/modifiers.h"
#include "progression/reward_handlers.h"
#include "sim/autoplayer.h"
#include "sim/time_away_scene.h"
#include "sim/time_skip.h"
#include "tutorial/tutorial_scene.h"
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
    root->AddComponent<Autoplayer>();
    AdsSetup::BuildWorld(*root);
    Node* interface = scene.CreateNode("Interface");
    BuildInterface(*interface);
    BuildTutorial(*interface);
    BuildWorldsScene(*root, *interface);
    BuildTimeAwayWindows(*interface);
}

void InstallWorldSystems(const std::string& dataDir) {
    GameAnimations::RegisterTemplates();
    BoardWiring::Install(dataDir);
    CombatSetup::Install();
    ItemHandlers::Provide();
    BoardItemHandlers::Provide();
    TimeskipHandler::Provide();
    AdsSetup::Install();
    // The outlets through which the board, the records and combat reach the interface and the world.
    InstallInterface();
    InstallWorlds();
}

} // namespace quorrel
