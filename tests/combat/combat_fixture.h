#pragma once
// A headless world for combat: one world, ten turret levels, two enemy kinds (a walker and a boss kind), a small
// map with a straight path, the board and combat templates, and recording outlets for sounds, messages and ad
// offers. A driver runs the frame in the game controller's order; the wall clock moves with the frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/vx_analytics.h"
#include "board/board_hooks.h"
#include "board/board_templates.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/map_data.h"
#include "board/merger.h"
#include "combat/combat_setup.h"
#include "combat/enemies.h"
#include "combat/enemy.h"
#include "combat/hero_dude.h"
#include "combat/turret_attack.h"
#include "combat_globals.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "core/game_hooks.h"
#include "foundation/log_stream.h"
#include "foundation/random.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "persistence/player_save.h"
#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/input.h"
#include "platform/templates.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_hooks.h"
#include "progression/modifiers.h"
#include "progression/player.h"

namespace quorrel::testing {

class RecordingFeedback : public FeedbackOutlet {
public:
    struct Message {
        MessageLevel Level;
        std::string Title;
        std::string Text;
    };
    void ShowMessage(MessageLevel level, const std::string& title, const std::string& text) override {
        Messages.push_back({level, title, text});
    }
    void PlaySound(const std::string& clip, float, PitchVariation) override { Sounds.push_back(clip); }
    void TapEffect(Vector2) override { ++Taps; }
    int Count(const std::string& clip) const { return int(std::count(Sounds.begin(), Sounds.end(), clip)); }
    std::vector<Message> Messages;
    std::vector<std::string> Sounds;
    int Taps = 0;
};

// The ad-bonus window opens while CanOpen is set; offers are kept so a test can watch or refuse them.
class RecordingAds : public AdOutlet {
public:
    bool OpenBonusWindow() override { return CanOpen; }
    void DisplayBonusOffer(AdBonusOffer offer) override { Offers.push_back(std::move(offer)); }
    bool RewardedAdReady() override { return CanOpen; }
    void ShowRewardedAd(RewardedAdRequest request) override { Requests.push_back(std::move(request)); }
    void ShowInterstitial() override { ++Interstitials; }
    bool CanOpen = false;
    std::vector<AdBonusOffer> Offers;
    std::vector<RewardedAdRequest> Requests;
    int Interstitials = 0;
};

// Runs one frame of the world in the game controller's order, and moves the wall clock with real time.
class CombatDriver : public Component {
public:
    std::shared_ptr<ManualClock> Clock;
    void Update(float dt) override {
        if (Clock)
            Clock->Advance(Time::UnscaledDeltaTime());
        if (GameBoard* board = GameBoard::TryInstance())
            board->UpdateGameboard(dt);
        if (HeroDude* hero = HeroDude::TryInstance())
            hero->UpdateHeroDude(dt);
        if (GameBoard* board = GameBoard::TryInstance())
            board->VisualUpdateMergers(dt);
        if (Enemies* enemies = Enemies::TryInstance())
            enemies->UpdateEnemies(dt);
        if (Modifiers* modifiers = Modifiers::TryInstance())
            modifiers->UpdateModifiers(dt);
    }
};

inline MergerDefinition MakeTurret(int index) {
    MergerDefinition d;
    char id[24];
    std::snprintf(id, sizeof id, "Lvl_%03d", index + 1);
    d.ID = id;
    d.DisplayName = "Turret " + std::to_string(index + 1);
    char model[24];
    std::snprintf(model, sizeof model, "Turret_%02d", index + 1);
    d.VisualAssetName = model;
    d.VisualAssetTemplate = std::string("Towers/") + model;
    d.Icon = "Icon_" + std::string(model);
    d.ShopCost = 100;
    d.GemCost = 5 + index;
    d.Index = index;
    d.MergeXP = index + 1;
    d.CanShowAdInShop = true;
    d.ShopUnlockMerger = index == 0 ? -1 : index;
    return d;
}

inline EnemyDefinition MakeEnemy(const std::string& id, bool canBoss, float weight) {
    EnemyDefinition e;
    e.Id = id;
    e.AssetPath = id == "zombie" ? "Zombie" : "Brute";
    e.Speed = 1;
    e.Difficulty = 1;
    e.Weight = weight;
    e.Scale = 1;
    e.CanBoss = canBoss;
    return e;
}

// Twelve places in two rows; the first three attack. The path runs down the left side from z 10 to z -10.
inline MapData MakeCombatMap() {
    MapData map;
    map.Id = "world1";
    for (int i = 0; i < 12; ++i) {
        MapLocation l;
        l.Position = {-1.5f + 1.5f * float(i % 6), 0, 1.5f - 1.5f * float(i / 6)};
        l.TileType = i < 3 ? TileType::ATTACKING : TileType::MERGING;
        l.PathSide = PathSide::Left;
        l.Radius = 4;
        map.Locations.push_back(l);
    }
    map.EnemyMovementBehaviour = EnemyBehaviour::FollowPath;
    map.Points = {{-4, 0, 10}, {-4, 0, 6}, {-4, 0, 2}, {-4, 0, -2}, {-4, 0, -6}, {-4, 0, -10}};
    map.EnemySpawnPoints = {{-4, 0, 10}};
    map.TargettableZone = {{-4, 0, 0}, {4, 1, 12}};
    map.HomeZone = {{-4, 0, -11}, {2, 1, 1}};
    map.RoundLevelHardCoding = {1, 1, 1};
    map.Hero = {{3, 0, -6}, {3, 1, -6}};
    return map;
}

class CombatFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LogStream::Get().SetEcho(false, true);
        clock = std::make_shared<ManualClock>();
        VxTime::SetClock(clock);
        PlayerSave::SetCurrent(std::make_shared<PlayerSave>());
        GameSettings s;
        s.EnableChestBuysTurret = false;
        s.RoundsBetweenBosses = 10;
        s.RoundsBetweenMiniBosses = 5;
        s.BossGemsMin = 10;
        s.BossGemsMax = 16;
        s.MiniBossGemsMin = 3;
        s.MiniBossGemsMax = 6;
        s.KickstartRoundLossBase = 3;
        s.EnemyHealthMultiplier = 1;
        s.EnemyList = "zombie,brute";
        s.HeroEnabled = true;
        s.GlobalShopCostMultiplier = 1;
        s.ShopTimesToOpenBetweenAds = 3;
        GameSettings::SetInstance(s);

        WorldDefinition world;
        world.Id = "world1";
        world.DisplayName = "Forest";
        world.Currency = "gold";
        world.ShotsPerSecond = 2;
        world.ShopCostMultiplier = 1;
        world.ShopCostScaling = 1.15f;
        world.EnemyHealthMultiplier = 1;
        world.EnemyHealthScaling = 1.5f;
        world.EnemySpeed = 1;
        world.RoundDifficultyStep = 10;
        world.BossHealthMultiplier = 1.5f;
        world.GoldMultiplier = 1;
        Config::Worlds = {world};
        Config::Levels = {LevelDefinition{1, 1000}, LevelDefinition{2, -1}};
        Config::Mergers.clear();
        for (int i = 0; i < 10; ++i)
            Config::Mergers.push_back(MakeTurret(i));
        Config::Enemies = {MakeEnemy("zombie", false, 1), MakeEnemy("brute", true, 0)};
        Config::GroundTiles.clear();
        Config::StatBonuses.clear();

        Player::Reset();
        Player::InitializeWorldData("world1");
        Player::GlobalData.TutorialCompleted = true;
        VxAnalytics::ClearRecorded();
        VxAnalytics::SetStateFiller(nullptr);
        VxRandom::Game().Seed(7);
        BoardHooks::Reset();
        feedback = std::make_shared<RecordingFeedback>();
        FeedbackOutlet::SetCurrent(feedback);
        ads = std::make_shared<RecordingAds>();
        AdOutlet::SetCurrent(ads);
        TweenManager::Get().Clear();
        InstallTweenHook(engine);
        BoardTemplates::ClearMapHooks();
        BoardTemplates::Register(QUORREL_TEST_DATA_DIR, {});
        CombatSetup::Install();
        Enemies::AutoplayerEnabled = nullptr;
        Time::SetTimeScale(1);
        Input::Reset();
    }

    void TearDown() override { ResetCombatGlobals(); }

    static GameSettings& Settings() { return GameSettings::Instance(); }
    static WorldDefinition& World() { return Config::Worlds.front(); }

    // Builds the map with its board, spawner and weapons; the round loop starts unless `startLoop` is false (the
    // tutorial is then left open so that no round begins by itself).
    void Build(const MapData& map, bool startLoop = true) {
        if (!startLoop)
            Player::GlobalData.TutorialCompleted = false;
        Node* root = Node::Create("World");
        root->AddComponent<Modifiers>();
        Node* mapRoot = Node::Create("Map", root);
        board = BoardTemplates::BuildMap(*mapRoot, map);
        root->AddComponent<CombatDriver>()->Clock = clock;
        board->Initialize();
        spawner = Enemies::Instance();
        spawner->Initialize();
    }
    void Build(bool startLoop = true) { Build(MakeCombatMap(), startLoop); }

    void Frames(int n) { runner.RunFrames(n); }
    void Seconds(double s) { runner.RunSeconds(s); }
    bool RunUntil(const std::function<bool()>& done, int64_t maxFrames) { return runner.RunUntil(done, maxFrames); }

    GroundTile& Tile(int i) { return *board->GroundTiles.at(size_t(i)); }
    Merger* Spawn(int tile, int level) { return Tile(tile).SpawnMerger(Config::Mergers.at(size_t(level)).ID); }
    TurretAttack* Attack(Merger* merger) { return merger->GetNode()->GetComponent<TurretAttack>(); }
    Modifiers& Stats() { return *Modifiers::Instance(); }

    // An enemy of the walking kind at `position`, already targetable.
    Enemy* Walker(Vector3 position, double health = 100) {
        Enemy* enemy = spawner->SpawnEnemy(Config::Enemies.front(), health, 1);
        enemy->SetPosition(position);
        enemy->IsTargetable = true;
        enemy->CurrentSpeed = 0;
        return enemy;
    }

    int Round() const { return Player::WorldData->RoundNumber; }
    void SetRound(int round) { Player::WorldData->RoundNumber = round; }
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : VxAnalytics::Recorded())
            n += e.Name == name;
        return n;
    }

    LogCapture log;
    Engine engine;
    HeadlessRunner runner{engine};
    GameBoard* board = nullptr;
    Enemies* spawner = nullptr;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<RecordingFeedback> feedback;
    std::shared_ptr<RecordingAds> ads;
};

} // namespace quorrel::testing
