#include "core/world_scene.h"

#include <memory>

#include "board/board_wiring.h"
#include "combat/modifiers.h"
#include "core/game.h"
#include "core/game_animations.h"
#include "core/game_hooks.h"
#include "core/object_pool.h"

namespace quorrel {

void BuildWorldScene(Scene& scene) {
    Node* root = scene.CreateNode("Game");
    root->AddComponent<Game>();
    root->AddComponent<ObjectPool>();
    root->AddComponent<GameAnimations>();
    root->AddComponent<Modifiers>();
}

void InstallWorldSystems(const std::string& dataDir) {
    GameAnimations::RegisterTemplates();
    BoardWiring::Install(dataDir);
}

} // namespace quorrel
