#include "core/world_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "board/board_templates.h"
#include "board/game_board.h"
#include "combat/combat_setup.h"
#include "combat/enemies.h"
#include "combat/hero_dude.h"
#include "combat/map_spawner.h"
#include "combat/modifiers.h"
#include "config/config.h"
#include "core/game.h"
#include "core/game_animations.h"
#include "core/game_hooks.h"
#include "core/game_life_cycle.h"
#include "core/object_pool.h"
#include "ui/interface_scene.h"

namespace quorrel {

namespace {

// The board's and the battle's templates for the configuration loaded now (maps per world, enemy kinds).
void RegisterWorldTemplates() {
    GameLifeCycle* lifeCycle = GameLifeCycle::TryInstance();
    std::string dataDir = lifeCycle && !lifeCycle->DataDir.empty() ? lifeCycle->DataDir : QUORREL_DEFAULT_DATA_DIR;
    std::vector<std::string> worlds;
    for (const auto& world : Config::Worlds)
        worlds.push_back(world.Id);
    BoardTemplates::ClearMapHooks();
    BoardTemplates::Register(dataDir, worlds);
    CombatSetup::Install();
}

void InstallBattleHooks() {
    GameHooks& hooks = GameHooks::Get();
    hooks.InitializeMap = [] {
        if (MapSpawner* spawner = MapSpawner::TryInstance())
            spawner->Initialize();
    };
    hooks.IsMergerSelected = [] {
        GameBoard* board = GameBoard::TryInstance();
        return board && board->SelectedMerger;
    };
    hooks.UpdateBoard = [](float dt) {
        if (GameBoard* board = GameBoard::TryInstance())
            board->UpdateGameboard(dt);
    };
    hooks.VisualUpdateMergers = [](float dt) {
        if (GameBoard* board = GameBoard::TryInstance())
            board->VisualUpdateMergers(dt);
    };
    hooks.UpdateEnemies = [](float dt) {
        if (Enemies* enemies = Enemies::TryInstance())
            enemies->UpdateEnemies(dt);
    };
    hooks.InitializeHero = [] {
        if (HeroDude* hero = HeroDude::TryInstance())
            hero->Initialize();
    };
    hooks.UpdateHero = [](float dt) {
        if (HeroDude* hero = HeroDude::TryInstance())
            hero->UpdateHeroDude(dt);
    };
    hooks.BoardBeforeSave = [] {
        if (GameBoard* board = GameBoard::TryInstance())
            board->OnBeforeSave();
    };
}

} // namespace

void BuildWorldScene(Scene& scene) {
    Node* root = scene.CreateNode("Game");
    root->AddComponent<Game>();
    root->AddComponent<ObjectPool>();
    root->AddComponent<GameAnimations>();
    root->AddComponent<Modifiers>();
    RegisterWorldTemplates();
    scene.CreateNode("Map")->AddComponent<MapSpawner>();
    BuildInterface(*scene.CreateNode("Interface"));
}

void InstallWorldSystems() {
    GameAnimations::RegisterTemplates();
    InstallBattleHooks();
    InstallInterface();
}

} // namespace quorrel
