#include "core/world_scene.h"

#include <memory>

#include "combat/modifiers.h"
#include "core/game.h"
#include "core/game_animations.h"
#include "core/game_hooks.h"
#include "core/object_pool.h"

namespace quorrel {

namespace {

// Owns the world's stat modifier registry for as long as the world scene lives.
class WorldModifiers : public Component {
public:
    std::unique_ptr<Modifiers> Registry = std::make_unique<Modifiers>();
};

} // namespace

void BuildWorldScene(Scene& scene) {
    Node* root = scene.CreateNode("Game");
    root->AddComponent<Game>();
    root->AddComponent<ObjectPool>();
    root->AddComponent<GameAnimations>();
    root->AddComponent<WorldModifiers>();
}

void InstallWorldSystems() {
    GameAnimations::RegisterTemplates();
}

} // namespace quorrel
