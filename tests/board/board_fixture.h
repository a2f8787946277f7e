#pragma once
// A headless world just big enough for the board: ten turret levels, one world, a few player levels, a grid map,
// the board templates, a camera looking down, and recording fakes for messages, sounds and ad offers. A driver
// component runs the board's share of each frame as the game controller does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/vx_analytics.h"
#include "board/board_combat.h"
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
#include "outlets/board_outlet.h"
#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"
#include "persistence/player_save.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/input.h"
#include "platform/templates.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_hooks.h"
#include "progression/player.h"
#include "support/test_world.h"

namespace quorrel::board_testing {

using testing::MakeGridMap;
using testing::MakeTurret;
using testing::RecordingAds;
using testing::RecordingFeedback;
using RecordedSound = RecordingFeedback::Sound;

// Counts fixed ticks per merger.
// The world above the board as a test arranges it; an answer left unset behaves like the null object.
class ScriptedBoardWorld : public BoardOutlet {
public:
    std::function<bool()> OnIsPrestigeNonstop;
    std::function<float()> OnTimeSinceLastPlay;
    std::function<void(const BoardReward&)> OnShowReward;
    std::function<Node*(Node*, Node*, int, float, float)> OnShowPointerDrag;
    std::function<void(Node*)> OnHidePointer;

    bool IsPrestigeNonstop() override { return OnIsPrestigeNonstop && OnIsPrestigeNonstop(); }
    float TimeSinceLastPlay() override { return OnTimeSinceLastPlay ? OnTimeSinceLastPlay() : 0.0f; }
    void ShowReward(const BoardReward& reward) override {
        if (OnShowReward)
            OnShowReward(reward);
    }
    Node* ShowPointerDrag(Node* from, Node* to, int repeats, float scale, float alpha) override {
        return OnShowPointerDrag ? OnShowPointerDrag(from, to, repeats, scale, alpha) : nullptr;
    }
    void HidePointer(Node* pointer) override {
        if (OnHidePointer)
            OnHidePointer(pointer);
    }
};

// A level-up grows the board, as in the booted game.
class BoardGrowsAtLevelUp : public WorldOutlet {
public:
    bool AddNextTile() override {
        GameBoard* board = GameBoard::TryInstance();
        return board && board->AddNextTile(true);
    }
};

// Counts fixed ticks per merger.
class CountingCombat : public MergerCombat {
public:
    // Holds a reference, so the counter must live as long as ticks can arrive. Mergers made by one
    // factory share the counter: two mergers ticking three times add 6.
    explicit CountingCombat(int& ticks) : ticks(ticks) {}
    void Tick(float) override { ++ticks; }

private:
    int& ticks;
};

// Runs the board's frame work in the order of the game controller.
class BoardDriver : public Component {
public:
    void Update(float dt) override {
        // The board can be gone while the driver's node still runs, hence the check in each frame.
        // The visual update comes second, so it shows the state this frame has just produced.
        if (GameBoard* board = GameBoard::TryInstance()) {
            board->UpdateGameboard(dt);
            board->VisualUpdateMergers(dt);
        }
    }
};

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing::TestWorldTables tables;
        tables.Settings.EnableChestBuysTurret = false;
        tables.Levels = {LevelDefinition{1, 10}, LevelDefinition{2, 20}, LevelDefinition{3, 30}, LevelDefinition{4, 40},
                         LevelDefinition{5, -1}};
        for (int i = 0; i < 10; ++i)
            tables.Turrets.push_back(MakeTurret(i));
        testing::TestWorld world = testing::StartTestWorld(engine, std::move(tables));
        clock = world.Clock;
        feedback = world.Feedback;
        ads = world.Ads;
        WorldOutlet::SetCurrent(std::make_shared<BoardGrowsAtLevelUp>());
        boardWorld = std::make_shared<ScriptedBoardWorld>();
        BoardOutlet::SetCurrent(boardWorld);
    }

    static GameSettings& settings() { return GameSettings::Instance(); }

    // Builds the map and initialises its board; the driver then runs it every frame.
    GameBoard& Build(const MapData& map) {
        Node* root = Node::Create("Map");
        // Overwrites the fixture's board pointer, so Tile, Spawn and BoxCount work on the newest
        // board. A test that builds again first destroys the old map, which is the board node's
        // parent, and runs a frame.
        board = BoardTemplates::BuildMap(*root, map);
        root->AddComponent<BoardDriver>();
        board->Initialize();
        return *board;
    }
    // Thirty places are more than a new player's six tiles, so the board has room to grow.
    GameBoard& Build(int locations = 30, int attackingEvery = 0) {
        return Build(MakeGridMap(locations, attackingEvery));
    }

    void Frames(int n) { runner.RunFrames(n); }
    void Seconds(double s) { runner.RunSeconds(s); }

    // Throws when the board has no such tile, which ends the test with an error instead of reading
    // past the list.
    GroundTile& Tile(int i) { return *board->GroundTiles.at(size_t(i)); }
    // The level is the index in Config::Mergers, not the number in the ID, so Spawn(0, 2) puts
    // Lvl_003 on tile 0.
    Merger* Spawn(int tile, int level) { return Tile(tile).SpawnMerger(Config::Mergers.at(size_t(level)).ID); }
    // Gives -1 when no turret stands on the tile, which is also what a tile with an unopened box
    // gives.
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
        // With 20 steps the first move covers a twentieth of the way and the last reaches `to`
        // with the pointer still down. The release then happens without a jump, in a frame of its
        // own.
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
    std::shared_ptr<ScriptedBoardWorld> boardWorld;
    std::shared_ptr<RecordingAds> ads;
};

} // namespace quorrel::board_testing
