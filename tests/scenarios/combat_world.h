#pragma once
// A headless world built from the packaged content: sheets, settings, the world's map, the board and combat
// templates, a frame driver in the game controller's order and a wall clock that moves with the frames. For
// scenario tests that play whole rounds; the game controller itself is not needed.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../combat/combat_globals.h"
#include "analytics/vx_analytics.h"
#include "board/board_hooks.h"
#include "board/board_templates.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "board/turret_shop.h"
#include "combat/combat_outlets.h"
#include "combat/combat_setup.h"
#include "combat/enemies.h"
#include "combat/hero_dude.h"
#include "combat/map_spawner.h"
#include "combat/modifiers.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "config/game_settings_loader.h"
#include "core/game_hooks.h"
#include "foundation/log_stream.h"
#include "foundation/random.h"
#include "foundation/vx_time.h"
#include "persistence/player_save.h"
#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/input.h"
#include "platform/templates.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_hooks.h"
#include "progression/player.h"

// The benchmarks read the packaged content too.
#ifndef QUORREL_TEST_DATA_DIR
#define QUORREL_TEST_DATA_DIR QUORREL_DEFAULT_DATA_DIR
#endif

namespace quorrel::scenario {

// One frame of the world in the game controller's order; the wall clock follows real time.
class WorldDriver : public Component {
public:
    std::shared_ptr<ManualClock> Clock;
    // The tiles' per-frame visual work; measurements switch it off to see the rest of the frame.
    bool TileVisuals = true;
    void Update(float dt) override {
        if (Clock)
            Clock->Advance(Time::UnscaledDeltaTime());
        Player::GlobalData.TotalPlayTime += dt;
        GameBoard* board = GameBoard::TryInstance();
        if (board)
            board->UpdateGameboard(dt);
        if (HeroDude* hero = HeroDude::TryInstance())
            hero->UpdateHeroDude(dt);
        if (board && TileVisuals)
            board->VisualUpdateMergers(dt);
        if (Enemies* enemies = Enemies::TryInstance())
            enemies->UpdateEnemies(dt);
        if (Modifiers* modifiers = Modifiers::TryInstance())
            modifiers->UpdateModifiers(dt);
    }
};

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CombatWorld {
public:
    explicit CombatWorld(const std::string& worldId = "world1", uint64_t seed = 11) {
        LogStream::Get().SetEcho(false, getenv("QUORREL_QUIET") != nullptr);
        clock = std::make_shared<ManualClock>();
        VxTime::SetClock(clock);
        VxRandom::Game().Seed(seed);
        const std::string dataDir = QUORREL_TEST_DATA_DIR;
        Config::ResetTables();
        Config& config = Config::Instance();
        config.LoadPackagedSheets(dataDir);
        config.Initialize();
        GameSettings::SetInstance(LoadGameSettingsSheet(ReadText(std::filesystem::path(dataDir) / "settings.csv")));

        PlayerSave::SetCurrent(std::make_shared<PlayerSave>());
        Player::Reset();
        Player::GlobalData.TutorialCompleted = true;
        Player::GlobalData.ShopTutorialCompleted = true;
        Player::GlobalData.HeroTutorialCompleted = true;
        Player::GlobalData.BreachTestGroup = BreachTestGroup::Control;
        Player::GlobalData.UnlockedWorlds = {worldId};
        Player::InitializeWorldData(worldId);
        Player::WorldId = worldId;

        BoardHooks::Reset();
        VxAnalytics::ClearRecorded();
        TweenManager::Get().Clear();
        InstallTweenHook(engine);
        BoardTemplates::ClearMapHooks();
        BoardTemplates::Register(dataDir, {worldId});
        CombatSetup::Install();
        Enemies::AutoplayerEnabled = nullptr;
        Time::SetTimeScale(1);
        Time::SetTargetFrameRate(60);
        Input::Reset();

        Node* root = Node::Create("Main");
        root->AddComponent<Modifiers>();
        shop = root->CreateChild("TurretShop")->AddComponent<TurretShop>();
        spawnerOfMaps = root->AddComponent<MapSpawner>();
        driver = root->AddComponent<WorldDriver>();
        driver->Clock = clock;
        spawnerOfMaps->Initialize();
        board = GameBoard::Instance();
        enemies = Enemies::Instance();
        if (GameSettings::Instance().HeroEnabled)
            HeroDude::Instance()->Initialize();
    }

    ~CombatWorld() { testing::ResetCombatGlobals(); }

    CombatWorld(const CombatWorld&) = delete;
    CombatWorld& operator=(const CombatWorld&) = delete;

    Engine engine;
    HeadlessRunner runner{engine};
    std::shared_ptr<ManualClock> clock;
    MapSpawner* spawnerOfMaps = nullptr;
    WorldDriver* driver = nullptr;
    GameBoard* board = nullptr;
    Enemies* enemies = nullptr;
    TurretShop* shop = nullptr;
};

// A simple player: opens every box, merges whenever it can, keeps its strongest turrets on the attacking tiles
// and buys the best turret it can afford.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(CombatWorld& w) : world(w) {}

    // Where a returning player stands once the opening tutorial is done: two second-level turrets, one of them
    // attacking, and a little money.
    void StartAfterTutorial() {
        GameBoard& board = *world.board;
        GroundTile* attacking = nullptr;
        GroundTile* merging = nullptr;
        for (GroundTile* tile : board.GroundTiles) {
            bool attacks = tile->Definition->TileType == TileType::ATTACKING;
            if (attacks && !attacking)
                attacking = tile;
            if (!attacks && !merging)
                merging = tile;
        }
        if (attacking)
            attacking->SpawnMerger(Config::Mergers[1].ID);
        if (merging)
            merging->SpawnMerger(Config::Mergers[1].ID);
        Player::EarnRawMoney(100, "tutorial");
    }

    void Act() {
        GameBoard& board = *world.board;
        board.OpenAllMergerBoxes();
        for (int merges = 0; merges < 8; ++merges) {
            auto pair = board.FindAvailableMerge();
            if (!pair.Found)
                break;
            pair.First->ParentTile->TryMerge(*pair.Second, false);
            ++Merges;
        }
        PlaceStrongestOnAttackingTiles();
        if (!board.TryGetNextEmptyTile())
            return;
        const MergerDefinition* best = nullptr;
        for (const MergerDefinition& level : Config::Mergers) {
            if (level.ShopUnlockMerger <= 0 || !ShopPrices::CanPurchase(level))
                continue;
            if (ShopPrices::GetCurrentShopCost(level) <= Player::ActiveCurrency().Amount)
                best = &level;
        }
        if (best && world.shop->Purchase(*best, false, false))
            ++Purchases;
    }

    int Merges = 0;
    int Purchases = 0;

private:
    static int LevelOn(const GroundTile* tile) {
        const Merger* merger = tile->OccupantMerger();
        return merger ? merger->Definition->Index : (tile->HasOccupant() ? 1000 : -1);
    }

    // Moves the best waiting turret onto the weakest attacking tile, while that makes the defence stronger.
    void PlaceStrongestOnAttackingTiles() {
        for (int moves = 0; moves < 8; ++moves) {
            GroundTile* weakest = nullptr;
            Merger* strongest = nullptr;
            for (GroundTile* tile : world.board->GroundTiles) {
                if (tile->merging)
                    continue;
                if (tile->Definition->TileType == TileType::ATTACKING) {
                    if (!weakest || LevelOn(tile) < LevelOn(weakest))
                        weakest = tile;
                } else if (Merger* merger = tile->OccupantMerger()) {
                    if (!strongest || merger->Definition->Index > strongest->Definition->Index)
                        strongest = merger;
                }
            }
            if (!weakest || !strongest || strongest->Definition->Index <= LevelOn(weakest))
                return;
            weakest->TryMerge(*strongest, false);
        }
    }

    CombatWorld& world;
};

} // namespace quorrel::scenario
