#include "core/world_scene.h"

#include <memory>

#include "ads/ads_setup.h"
#include "combat/analytics_state.h"
#include "combat/board_item_handlers.h"
#include "combat/combat_setup.h"
#include "combat/enemies.h"
#include "combat/hero_dude.h"
#include "combat/map_spawner.h"
#include "combat/round_tracking.h"
#include "combat/supercharge.h"
#include "combat/turret_shop.h"
#include "combat/wave_text.h"
#include "config/config.h"
#include "core/board_wiring.h"
#include "core/game.h"
#include "core/game_animations.h"
#include "core/game_hooks.h"
#include "core/interface_hooks.h"
#include "core/worlds_setup.h"
#include "persistence/player_login.h"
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

namespace {

// The world scene's controller of type T, made on a node of its own when the scene has none.
template <class T> T& FindOrCreate(const char* name) {
    if (T* found = T::TryInstance())
        return *found;
    return *Node::Create(name)->AddComponent<T>();
}

void InstallGameHooks() {
    GameHooks& hooks = GameHooks::Get();
    hooks.InitializeMap = [] {
        FindOrCreate<WaveText>("WaveText");
        FindOrCreate<RoundDisplay>("RoundDisplay");
        FindOrCreate<TurretShop>("TurretShop");
        FindOrCreate<MapSpawner>("MapSpawner").Initialize();
    };
    hooks.InitializeRoundTracking = [] { FindOrCreate<RoundTracking>("RoundTracking").Initialize(); };
    hooks.InitializeSupercharging = [] { FindOrCreate<SuperchargingManager>("SuperchargingManager").Initialize(); };
    hooks.InitializeHero = [] {
        if (HeroDude* hero = HeroDude::TryInstance())
            hero->Initialize();
    };
    hooks.UpdateHero = [](float dt) {
        if (HeroDude* hero = HeroDude::TryInstance())
            hero->UpdateHeroDude(dt);
    };
    hooks.UpdateEnemies = [](float dt) {
        if (Enemies* enemies = Enemies::TryInstance())
            enemies->UpdateEnemies(dt);
    };
    hooks.TrackRounds = [](float dt) {
        if (RoundTracking* tracking = RoundTracking::TryInstance())
            tracking->Play(dt);
    };
    hooks.ShopCost = [](int mergerIndex) {
        if (mergerIndex < 0 || size_t(mergerIndex) >= Config::Mergers.size())
            return 0.0;
        return ShopPrices::GetCurrentShopCost(Config::Mergers[size_t(mergerIndex)]);
    };
}

} // namespace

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
    InstallGameHooks();
    ItemHandlers::Provide();
    BoardItemHandlers::Provide();
    TimeskipHandler::Provide();
    AdsSetup::Install();
    AnalyticsState::PlayFabId = [] {
        auto* login = PlayerLogin::TryInstance();
        return login ? login->PlayFabID : std::string();
    };
    // The autoplayer plays inside the game's frame; while it plays, the bot loop drives the rounds.
    GameHooks::Get().Autoplay = [](float dt) {
        if (Autoplayer* autoplayer = Autoplayer::TryInstance())
            autoplayer->Play(dt);
    };
    Enemies::AutoplayerEnabled = [] {
        Autoplayer* autoplayer = Autoplayer::TryInstance();
        return autoplayer && autoplayer->Playing();
    };
    // Last, so the interface's windows take over the board's plain pause for its windows.
    InstallInterface();
    InstallWorlds();
}

} // namespace quorrel
