#pragma once
// A headless world for combat: one world, ten turret levels, two enemy kinds (a walker and a boss kind), a small
// map with a straight path, the board and combat templates, and recording outlets for sounds, messages and ad
// offers. A driver runs the frame in the game controller's order; the wall clock moves with the frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/vx_analytics.h"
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
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/log_stream.h"
#include "foundation/random.h"
#include "foundation/vx_time.h"
#include "outlets/board_outlet.h"
#include "outlets/call_trace.h"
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
#include "support/test_world.h"

namespace quorrel::testing {

// Runs one frame of the world in the game controller's order, and moves the wall clock with real time.
class CombatDriver : public Component {
public:
    std::shared_ptr<ManualClock> Clock;
    void Update(float dt) override {
        // Uses unscaled time, so slow motion or a faster game does not bend the wall clock.
        // Without a clock the frame runs all the same.
        if (Clock)
            Clock->Advance(Time::UnscaledDeltaTime());
        if (GameBoard* board = GameBoard::TryInstance())
            board->UpdateGameboard(dt);
        if (HeroDude* hero = HeroDude::TryInstance())
            hero->UpdateHeroDude(dt);
        // Looked up again instead of kept from above, so a board that went away during the hero's
        // update is skipped and not used.
        if (GameBoard* board = GameBoard::TryInstance())
            board->VisualUpdateMergers(dt);
        if (Enemies* enemies = Enemies::TryInstance())
            enemies->UpdateEnemies(dt);
        if (Modifiers* modifiers = Modifiers::TryInstance())
            modifiers->UpdateModifiers(dt);
    }
};

// Turret level `index` as the battle tests price it: 100 gold, five gems more per level, ads offered at every level.
inline MergerDefinition MakeCombatTurret(int index) {
    MergerDefinition d = MakeTurret(index);
    d.ShopCost = 100;
    d.GemCost = 5 + index;
    d.CanShowAdInShop = true;
    return d;
}

class CombatFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestWorldTables tables;
        GameSettings& s = tables.Settings;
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

        WorldDefinition& world = tables.World;
        world.DisplayName = "Forest";
        world.EnemyHealthMultiplier = 1;
        world.EnemyHealthScaling = 1.5f;
        world.EnemySpeed = 1;
        world.RoundDifficultyStep = 10;
        world.BossHealthMultiplier = 1.5f;
        world.GoldMultiplier = 1;
        tables.Levels = {LevelDefinition{1, 1000}, LevelDefinition{2, -1}};
        for (int i = 0; i < 10; ++i)
            tables.Turrets.push_back(MakeCombatTurret(i));
        TestWorld started = StartTestWorld(engine, std::move(tables));
        clock = started.Clock;
        feedback = started.Feedback;
        ads = started.Ads;
        Config::Enemies = {MakeEnemy("zombie", false, 1), MakeEnemy("brute", true, 0)};
        CombatSetup::Install();
    }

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
        // The driver sits on the root and gets the fixture's clock at once, so the wall clock
        // moves from the first frame on.
        root->AddComponent<CombatDriver>()->Clock = clock;
        // The board is initialised before the spawner, so that it is ready when the spawner starts
        // up.
        board->Initialize();
        spawner = Enemies::Instance();
        spawner->Initialize();
    }
    void Build(bool startLoop = true) { Build(MakeCombatMap(), startLoop); }

    void Frames(int n) { runner.RunFrames(n); }
    void Seconds(double s) { runner.RunSeconds(s); }
    bool RunUntil(const std::function<bool()>& done, int64_t maxFrames) { return runner.RunUntil(done, maxFrames); }

    GroundTile& Tile(int i) { return *board->GroundTiles.at(size_t(i)); }
    // The level is the index in Config::Mergers, counted from 0: Spawn(1, 2) puts Lvl_003 on tile
    // 1. A tile or level out of range throws from at().
    Merger* Spawn(int tile, int level) { return Tile(tile).SpawnMerger(Config::Mergers.at(size_t(level)).ID); }
    TurretAttack* Attack(Merger* merger) { return merger->GetNode()->GetComponent<TurretAttack>(); }
    Modifiers& Stats() { return *Modifiers::Instance(); }

    // An enemy of the walking kind at `position`, already targetable.
    Enemy* Walker(Vector3 position, double health = 100) {
        Enemy* enemy = spawner->SpawnEnemy(Config::Enemies.front(), health, 1);
        enemy->SetPosition(position);
        enemy->IsTargetable = true;
        // Keeps the enemy where the test puts it. CurrentSpeedMultiplier is a separate value, so
        // slowing can still be seen on a standing enemy.
        enemy->CurrentSpeed = 0;
        return enemy;
    }

    int Round() const { return Player::WorldData->RoundNumber; }
    void SetRound(int round) { Player::WorldData->RoundNumber = round; }
    // Counts exact name matches since SetUp() emptied the record.
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : VxAnalytics::Recorded())
            n += e.Name == name;
        return n;
    }

    LogCapture log;
    Engine engine;
    // Declared after the engine because it is constructed from it; members are built in the order
    // they are written.
    HeadlessRunner runner{engine};
    GameBoard* board = nullptr;
    Enemies* spawner = nullptr;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<RecordingFeedback> feedback;
    std::shared_ptr<RecordingAds> ads;
};

} // namespace quorrel::testing
