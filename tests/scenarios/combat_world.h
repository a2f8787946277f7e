/*
 * Constructing a CombatWorld first replaces process-wide state (clock, random seed, sheets,
 * settings, player data, hooks) and then builds the node tree under "Main" that works on it. As
 * frames run, WorldDriver moves the clock and updates the board, hero, enemies and modifiers in
 * turn. Because that state belongs to the whole process, two worlds alive at once would overwrite
 * each other's, so a test holds one at a time.
 */
#pragma once
// A headless world built from the packaged content: sheets, settings, the world's map, the board and combat
// templates, a frame driver in the game controller's order and a wall clock that moves with the frames. For
// scenario tests that play whole rounds; the game controller itself is not needed.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../support/process_reset.h"
#include "analytics/vx_analytics.h"
#include "board/board_templates.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "combat/combat_setup.h"
#include "combat/enemies.h"
#include "combat/hero_dude.h"
#include "combat/map_spawner.h"
#include "combat/turret_shop.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "config/game_settings_loader.h"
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
        // The clock moves before the updates, so they read this frame's time. It takes unscaled
        // time because a changed time scale must not stretch the wall clock.
        if (Clock)
            Clock->Advance(Time::UnscaledDeltaTime());
        Player::GlobalData.TotalPlayTime += dt;
        GameBoard* board = GameBoard::TryInstance();
        // The board, hero, enemies and modifiers are looked up afresh every frame and skipped
        // while absent, so the driver also runs in a world without a hero.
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

// Binary mode keeps the bytes as stored. A file that can't be opened gives an empty string, not an
// error.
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
        // VxTime and the driver share this one clock object, so what the driver advances is what
        // the game reads.
        VxTime::SetClock(clock);
        // Seeded before the tables and the board are built, so draws from this generator during
        // set-up also follow the seed.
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

        // These live outside this object, so what an earlier world in the same process left in
        // them is dropped before the new nodes exist.
        BoardOutlet::SetCurrent(nullptr);
        VxAnalytics::ClearRecorded();
        TweenManager::Get().Clear();
        InstallTweenHook(engine);
        BoardTemplates::ClearMapHooks();
        BoardTemplates::Register(dataDir, {worldId});
        CombatSetup::Install();
        Enemies::AutoplayerEnabled = false;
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
        // Both pointers stay null until here; they are fetched only once the map spawner has been
        // initialized.
        board = GameBoard::Instance();
        enemies = Enemies::Instance();
        if (GameSettings::Instance().HeroEnabled)
            HeroDude::Instance()->Initialize();
    }

    CombatWorld(const CombatWorld&) = delete;
    CombatWorld& operator=(const CombatWorld&) = delete;

    // Members are destroyed in reverse order, so this one, declared first, does its reset after
    // the runner and the engine are gone. Keep it above them.
    testing::ProcessResetOnExit resetAfterTheEngine;
    Engine engine;
    HeadlessRunner runner{engine};
    std::shared_ptr<ManualClock> clock;
    // The raw pointers are borrowed from the node tree; this class never deletes them.
    MapSpawner* spawnerOfMaps = nullptr;
    WorldDriver* driver = nullptr;
    GameBoard* board = nullptr;
    Enemies* enemies = nullptr;
    TurretShop* shop = nullptr;
};

} // namespace quorrel::scenario
