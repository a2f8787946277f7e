#pragma once
// A headless world just big enough for the board: ten turret levels, one world, a few player levels, a grid map,
// the board templates, a camera looking down, and recording fakes for messages, sounds and ad offers. A driver
// component runs the board's share of each frame as the game controller does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/vx_analytics.h"
#include "board/board_combat.h"
#include "board/board_hooks.h"
#include "board/board_templates.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/map_data.h"
#include "board/merger.h"
#include "board/merger_box.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/log_stream.h"
#include "foundation/random.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "persistence/player_save.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/input.h"
#include "platform/templates.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_hooks.h"
#include "progression/player.h"

namespace quorrel::board_testing {

struct RecordedSound {
    std::string Clip;
    float BasePitch;
    FeedbackOutlet::PitchVariation Variation;
};

struct RecordedMessage {
    FeedbackOutlet::MessageLevel Level;
    std::string Title;
    std::string Text;
};

class RecordingFeedback : public FeedbackOutlet {
public:
    void ShowMessage(MessageLevel level, const std::string& title, const std::string& text) override {
        Messages.push_back({level, title, text});
    }
    void PlaySound(const std::string& clip, float basePitch, PitchVariation variation) override {
        Sounds.push_back(clip);
        SoundCalls.push_back({clip, basePitch, variation});
    }
    // The last call for a clip, or null.
    const RecordedSound* LastSound(const std::string& clip) const {
        for (auto it = SoundCalls.rbegin(); it != SoundCalls.rend(); ++it)
            if (it->Clip == clip)
                return &*it;
        return nullptr;
    }
    bool Said(const std::string& title) const {
        for (const auto& m : Messages)
            if (m.Title == title)
                return true;
        return false;
    }
    std::vector<RecordedMessage> Messages;
    std::vector<std::string> Sounds;
    std::vector<RecordedSound> SoundCalls;
};

// The ad-bonus window opens when CanOpen is set; offers are kept so a test can watch or decline the ad.
class RecordingAds : public AdOutlet {
public:
    bool OpenBonusWindow() override { return CanOpen; }
    void DisplayBonusOffer(AdBonusOffer offer) override { Offers.push_back(std::move(offer)); }
    bool CanOpen = false;
    std::vector<AdBonusOffer> Offers;
};

// Counts fixed ticks per merger.
class CountingCombat : public MergerCombat {
public:
    explicit CountingCombat(int& ticks) : ticks(ticks) {}
    void Tick(float) override { ++ticks; }

private:
    int& ticks;
};

// Runs the board's frame work in the order of the game controller.
class BoardDriver : public Component {
public:
    void Update(float dt) override {
        if (GameBoard* board = GameBoard::TryInstance()) {
            board->UpdateGameboard(dt);
            board->VisualUpdateMergers(dt);
        }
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
    d.ShopCost = 10 * (index + 1);
    d.GemCost = 5;
    d.Index = index;
    d.MergeXP = index + 1;
    d.CanShowAdInShop = index >= 4;
    d.ShopUnlockMerger = index == 0 ? -1 : index;
    return d;
}

// `count` places in rows of six, 1.5 apart; every `attackingEvery`-th place (from the first) attacks.
inline MapData MakeGridMap(int count, int attackingEvery = 0) {
    MapData map;
    map.Id = "world1";
    map.OrthographicSize = 9;
    map.CameraHeight = 20;
    for (int i = 0; i < count; ++i) {
        MapLocation l;
        l.Position = {-3.75f + 1.5f * float(i % 6), 0, 5.0f - 1.5f * float(i / 6)};
        bool attacking = attackingEvery > 0 && i % attackingEvery == 0;
        l.TileType = attacking ? TileType::ATTACKING : TileType::MERGING;
        l.Radius = 3;
        map.Locations.push_back(l);
    }
    map.Points = {{-5, 0, 9}, {5, 0, -9}};
    map.EnemySpawnPoints = {{-5, 0, 9}};
    map.RoundLevelHardCoding = {1};
    return map;
}

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LogStream::Get().SetEcho(false, true);
        clock = std::make_shared<ManualClock>();
        VxTime::SetClock(clock);
        PlayerSave::SetCurrent(std::make_shared<PlayerSave>());
        GameSettings::SetInstance(GameSettings{});
        settings().EnableChestBuysTurret = false;
        WorldDefinition world;
        world.Id = "world1";
        world.Currency = "gold";
        world.ShotsPerSecond = 2;
        world.ShopCostMultiplier = 1;
        world.ShopCostScaling = 1.15f;
        Config::Worlds = {world};
        Config::Levels = {LevelDefinition{1, 10}, LevelDefinition{2, 20}, LevelDefinition{3, 30},
                          LevelDefinition{4, 40}, LevelDefinition{5, -1}};
        Config::Mergers.clear();
        for (int i = 0; i < 10; ++i)
            Config::Mergers.push_back(MakeTurret(i));
        Config::GroundTiles.clear();
        Player::Reset();
        Player::InitializeWorldData("world1");
        Player::GlobalData.TutorialCompleted = true;
        Player::Hooks().AddNextTile = [] {
            GameBoard* board = GameBoard::TryInstance();
            return board && board->AddNextTile(true);
        };
        VxAnalytics::ClearRecorded();
        VxRandom::Game().Seed(7);
        BoardHooks::Reset();
        MergerCombat::Factory() = nullptr;
        feedback = std::make_shared<RecordingFeedback>();
        FeedbackOutlet::SetCurrent(feedback);
        ads = std::make_shared<RecordingAds>();
        AdOutlet::SetCurrent(ads);
        TweenManager::Get().Clear();
        InstallTweenHook(engine);
        BoardTemplates::ClearMapHooks();
        BoardTemplates::Register(QUORREL_TEST_DATA_DIR, {});
        Time::SetTimeScale(1);
        Input::Reset();
    }

    void TearDown() override {
        BoardHooks::Reset();
        MergerCombat::Factory() = nullptr;
        FeedbackOutlet::SetCurrent(nullptr);
        AdOutlet::SetCurrent(nullptr);
        Player::Hooks() = PlayerHooks{};
        Player::Reset();
        VxTime::SetClock(nullptr);
        PlayerSave::SetCurrent(nullptr);
        TweenManager::Get().Clear();
        BoardTemplates::ClearMapHooks();
        Templates::Clear();
    }

    static GameSettings& settings() { return GameSettings::Instance(); }

    // Builds the map and initialises its board; the driver then runs it every frame.
    GameBoard& Build(const MapData& map) {
        Node* root = Node::Create("Map");
        board = BoardTemplates::BuildMap(*root, map);
        root->AddComponent<BoardDriver>();
        board->Initialize();
        return *board;
    }
    GameBoard& Build(int locations = 30, int attackingEvery = 0) {
        return Build(MakeGridMap(locations, attackingEvery));
    }

    void Frames(int n) { runner.RunFrames(n); }
    void Seconds(double s) { runner.RunSeconds(s); }

    GroundTile& Tile(int i) { return *board->GroundTiles.at(size_t(i)); }
    Merger* Spawn(int tile, int level) { return Tile(tile).SpawnMerger(Config::Mergers.at(size_t(level)).ID); }
    int Level(int tile) {
        Merger* m = Tile(tile).OccupantMerger();
        return m ? m->Definition->Index : -1;
    }
    int BoxCount() const {
        int n = 0;
        for (GroundTile* t : board->GroundTiles)
            n += t->OccupantBox() != nullptr;
        return n;
    }

    Vector2 ScreenOf(Vector3 world) const { return Camera::Main()->WorldToScreen(world); }
    // A press and release on a world point, one frame each.
    void Tap(Vector3 world) {
        Input::FeedPointer(ScreenOf(world), true);
        Frames(1);
        Input::FeedPointer(ScreenOf(world), false);
        Frames(1);
    }
    // Presses on `from`, moves over `steps` frames to `to` and lets go there.
    void Drag(Vector3 from, Vector3 to, int steps = 20) {
        Input::FeedPointer(ScreenOf(from), true);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            Input::FeedPointer(ScreenOf(Lerp(from, to, float(i) / float(steps))), true);
            Frames(1);
        }
        Input::FeedPointer(ScreenOf(to), false);
        Frames(1);
    }

    LogCapture log;
    Engine engine;
    HeadlessRunner runner{engine};
    GameBoard* board = nullptr;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<RecordingFeedback> feedback;
    std::shared_ptr<RecordingAds> ads;
};

} // namespace quorrel::board_testing
