#include "core/world_scene.h"

#include <memory>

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

void InstallWorldSystems() {
    GameAnimations::RegisterTemplates();
}

} // namespace quorrel
