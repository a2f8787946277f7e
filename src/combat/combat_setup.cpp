/*
 * Builds the battle objects in code and hooks them into the board. Install() registers named
 * templates, sets the factory that gives a merger its attack, and adds a hook that furnishes a map
 * with weapons, spawner, hero and wave texts. The builders only create nodes and fill in
 * components; the templates run later, when something such as the spawner asks for a copy by name.
 * The names registered here must therefore match the ones handed to the spawner.
 */
#include "combat/combat_setup.h"

#include "board/board_templates.h"
#include "board/game_board.h"
#include "board/map_data.h"
#include "combat/analytics_state.h"
#include "combat/animation_triggers.h"
#include "combat/board_weapons.h"
#include "combat/boss_ad_badge.h"
#include "combat/enemies.h"
#include "combat/enemy.h"
#include "combat/hero_dude.h"
#include "combat/map_spawner.h"
#include "combat/missile.h"
#include "combat/supercharge.h"
#include "combat/turret_attack.h"
#include "combat/turret_shop.h"
#include "combat/wave_text.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "platform/object_pool.h"
#include "platform/render/art_names.h"
#include "platform/render/shape_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/templates.h"

namespace quorrel {

namespace {

Color Hex(const char* text) {
    Color colour;
    Color::TryParseHex(text, colour);
    return colour;
}

// Returns the new shape so that a caller can adjust it further, as the enemy's health bar does
// with its sorting order.
ShapeRenderer* AddShape(Node& node, ShapeKind kind, Vector3 size, const char* colour) {
    auto* shape = node.AddComponent<ShapeRenderer>();
    shape->Shape = kind;
    shape->Size = size;
    shape->Colour = Hex(colour);
    return shape;
}

// Creates the parts an enemy needs whatever its kind; the figure comes from a separate
// "Enemies/..." template. The health bar, burning mark and crit ring start hidden, so a fresh
// enemy shows none of them until other code switches them on.
void BuildEnemy(Node& root) {
    auto* enemy = root.AddComponent<Enemy>();
    enemy->MeshParentParent = root.CreateChild("MeshParentParent");
    enemy->MeshParent = enemy->MeshParentParent->CreateChild("MeshParent");
    enemy->HealthBarCanvas = root.CreateChild("HealthBarCanvas");
    // Above the standing figure's head: up the screen on the ground, a little raised.
    enemy->HealthBarCanvas->SetLocalPosition({0, 0.5f, 1.2f});
    AddShape(*enemy->HealthBarCanvas, ShapeKind::Quad, {0.8f, 0.01f, 0.12f}, "#3CD070")->SortingOrder = 5;
    enemy->HealthBarCanvas->SetActive(false);
    enemy->BurningIndicator = root.CreateChild("BurningIndicator");
    AddShape(*enemy->BurningIndicator, ShapeKind::Triangle, {0.4f, 0.01f, 0.4f}, "#FF7A1A");
    enemy->BurningIndicator->SetActive(false);
    enemy->CritRing = root.CreateChild("CritRing");
    AddShape(*enemy->CritRing, ShapeKind::Ring, {1.2f, 0.01f, 1.2f}, "#FFE066");
    enemy->CritRing->SetActive(false);
}

// A picture standing on `node`, facing the camera.
SpriteRenderer* AddStandingArt(Node& node, const std::string& art, Vector2 size, int sortingOrder = 0) {
    auto* sprite = node.AddComponent<SpriteRenderer>();
    sprite->Sprite = art;
    sprite->Size = size;
    sprite->Billboard = true;
    sprite->SortingOrder = sortingOrder;
    return sprite;
}

// Each enemy kind has its own drawn figure; bosses are drawn larger by their scale, in the boss's own figure.
void BuildEnemyModel(Node& root, const std::string& assetPath) {
    AddStandingArt(root, ArtNames::Enemy(assetPath), {1.25f, 1.25f});
    root.AddComponent<AnimationTriggers>();
}

void BuildMissile(Node& root, float speed) {
    root.AddComponent<Missile>()->Speed = speed;
}

void BuildMissileLook(Node& root, const char* colour) {
    AddShape(root, ShapeKind::Sphere, {0.18f, 0.18f, 0.18f}, colour);
}

// The hero's node carries the logic and its "Model" child the picture. The animator and event
// firer sit on the child, so both are handed to HeroDude here.
void BuildHero(Node& mapRoot, const MapData& map) {
    Node* node = mapRoot.CreateChild("HeroDude");
    node->SetPosition(map.Hero.Position);
    auto* hero = node->AddComponent<HeroDude>();
    hero->ShotLocation = map.Hero.ShotLocation;
    Node* model = node->CreateChild("Model");
    AddStandingArt(*model, "Hero", {1.3f, 1.3f}, 4);
    hero->VisualAnimator = model->AddComponent<AnimationTriggers>();
    hero->EventFirer = model->AddComponent<HeroDudeAnimationEventFirer>();
}

// Copies the map's data into the spawner and builds the town hall beneath it. The rubble starts
// hidden: a lost round in breach gameplay swaps it with the visual, and the revival swaps them
// back.
void BuildSpawner(Node& mapRoot, const MapData& map) {
    Node* node = mapRoot.CreateChild("Enemies");
    auto* spawner = node->AddComponent<Enemies>();
    spawner->ConfigureFromMap(map);
    spawner->EnemyTemplate = "Combat/Enemy";
    spawner->BossAdBadgeTemplate = "Combat/BossAdBadge";
    Node* home = node->CreateChild("TownHall");
    home->SetPosition(map.HomeZone.Position);
    spawner->TownHallParent = home;
    spawner->TownHallVisual = home->CreateChild("Visual");
    spawner->TownHallVisual->SetLocalPosition({0, 0, -0.6f});
    AddStandingArt(*spawner->TownHallVisual, "Home", {1.6f, 1.6f}, 4);
    spawner->TownHallHealthBar = home->CreateChild("HealthBar");
    spawner->TownHallHealthBar->SetLocalPosition({0, 1.5f, 0});
    spawner->Rubble = home->CreateChild("Rubble");
    AddShape(*spawner->Rubble, ShapeKind::Cross, {1.2f, 0.3f, 1.2f}, "#6E6259");
    spawner->Rubble->SetActive(false);
    // Both fields point to the same node, so the spawner's per-frame health bar update also
    // switches the town hall's bar on and off.
    spawner->HealthBarCanvas = spawner->TownHallHealthBar;
}

// Runs as the board's map hook. The pool and both text displays are added only if no instance
// exists yet, while weapons and spawner are built for each map and the hero only when the settings
// enable it.
void AddCombatToMap(Node& mapRoot, GameBoard& board, const MapData& map) {
    if (!ObjectPool::TryInstance())
        mapRoot.AddComponent<ObjectPool>();
    Node* weaponsNode = mapRoot.CreateChild("Weapons");
    auto* weapons = weaponsNode->AddComponent<BoardWeapons>();
    weapons->CreateFromMap(map);
    board.Combat = weapons;
    BuildSpawner(mapRoot, map);
    if (GameSettings::Instance().HeroEnabled)
        BuildHero(mapRoot, map);
    if (!WaveText::TryInstance())
        mapRoot.CreateChild("WaveText")->AddComponent<WaveText>();
    if (!RoundDisplay::TryInstance())
        mapRoot.CreateChild("RoundDisplay")->AddComponent<RoundDisplay>();
}

} // namespace

void CombatSetup::RegisterTemplates() {
    Templates::Register("Combat/Enemy", BuildEnemy);
    Templates::Register("Combat/Missile", [](Node& root) { BuildMissile(root, 24); });
    Templates::Register("Combat/HeroMissile", [](Node& root) { BuildMissile(root, 18); });
    Templates::Register("Combat/HeroMissileLook", [](Node& root) { BuildMissileLook(root, "#F2C14E"); });
    Templates::Register("Combat/BossAdBadge", [](Node& root) {
        root.AddComponent<BossAdCanvas>();
        // The badge stands at its boss; its picture floats above the boss's head.
        Node* look = root.CreateChild("Look");
        look->SetLocalPosition({0, 0.5f, 1.05f});
        AddStandingArt(*look, ArtNames::BossAdBadge, {0.6f, 0.6f}, 30);
    });
    // A look that is already registered under this name is kept; this one only fills the gap.
    if (!Templates::Has("Board/Missile"))
        Templates::Register("Board/Missile", [](Node& root) { BuildMissileLook(root, "#FFF1A8"); });
    RegisterEnemyModels();
}

// Can be called repeatedly: kinds without an asset and paths already registered are skipped. The
// spawner calls it again when it initializes, so kinds added to the configuration after start-up
// get a figure too.
void CombatSetup::RegisterEnemyModels() {
    for (size_t kind = 0; kind < Config::Enemies.size(); ++kind) {
        const std::string& asset = Config::Enemies[kind].AssetPath;
        std::string path = "Enemies/" + asset;
        if (asset.empty() || Templates::Has(path))
            continue;
        // The lambda holds its own copy of the asset name, because `asset` refers into the
        // configuration table and the builder runs later.
        Templates::Register(path, [asset](Node& root) { BuildEnemyModel(root, asset); });
    }
}

void CombatSetup::Install() {
    RegisterTemplates();
    // The factory must be set before mergers are created for them to get their attack through it.
    MergerCombat::Factory() = [](Merger& merger) -> MergerCombat* { return TurretAttack::AttachTo(merger); };
    BoardTemplates::AddMapHook(AddCombatToMap);
    AnalyticsState::Install();
}

} // namespace quorrel
