// Laying out the board, its growth, the fixed turret tick, saving and restoring what stands on the tiles.
#include "board_fixture.h"

#include "board/occupant_codes.h"
#include "board/plot_purchase.h"
#include "platform/game_pause.h"

namespace quorrel::board_testing {
namespace {

class BoardLayout : public BoardFixture {};

TEST_F(BoardLayout, TileCountFollowsLevelAndPathSettingCappedByLocations) {
    struct Case {
        int level;
        bool originalPath;
        int locations;
        int expected;
        int saved = 0; // the tile count a save brought
    };
    // Level 1 gives 6 tiles and level 5 gives 10, or 14 on the original path. Level 40 is held to
    // the 22 places of its map. A saved count wins over the level, so 40 stays 40 at level 1, but
    // a saved 5000 is cut to 22.
    for (const Case& c : std::vector<Case>{{1, false, 30, 6},
                                           {5, false, 30, 10},
                                           {5, true, 30, 14},
                                           {40, false, 22, 22},
                                           {1, true, 8, 8},
                                           {1, false, 40, 40, 40},
                                           {1, false, 22, 22, 5'000}}) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << c.level << " originalPath " << c.originalPath << " saved " << c.saved);
        // The warnings are checked per case, so those of the previous case must not linger.
        log.Clear();
        Player::Reset();
        // Creates the record that the next lines write to. All of it has to be in place before
        // Build, which reads it to lay out the board.
        Player::InitializeWorldData("world1");
        Player::GlobalData.Level = c.level;
        Player::WorldData->NumGroundTiles = c.saved;
        settings().OriginalPath = c.originalPath;
        GameBoard& b = Build(c.locations, 2);
        EXPECT_EQ(int(b.GroundTiles.size()), c.expected);
        EXPECT_EQ(Player::WorldData->NumGroundTiles, c.expected);
        EXPECT_EQ(
            log.Contains(LogLevel::Warning, "more than the " + std::to_string(c.locations) + " places of its map"),
            c.saved > c.locations);
        if (c.saved > 0) { // a saved count is cut to the map before any tile is tried
            EXPECT_FALSE(log.Contains(LogLevel::Warning, "not enough ground tiles defined"));
        }
        // Removes the whole map, of which the board is a child, and runs a frame so the old board
        // is gone before the next one is built.
        Destroy(b.GetNode()->Parent());
        Frames(1);
    }
}

TEST_F(BoardLayout, FixedTickRunsWholeStepsAndKeepsTheRest) {
    int ticks = 0;
    // Gives mergers a combat part that only counts, so the number of fixed steps can be read
    // directly.
    MergerCombat::Factory() = [&ticks](Merger&) { return new CountingCombat(ticks); };
    Build();
    Spawn(0, 0);
    // With steps of 1/60 s, 0.06 s holds three whole steps (0.05 s) and leaves 0.01 s. The next
    // 0.01 s brings the rest to 0.02 s, enough for a fourth step.
    board->TickMergers(0.06f);
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(board->TickAcc, 0.01f, 1e-4f);
    board->TickMergers(0.01f);
    EXPECT_EQ(ticks, 4);
}

TEST_F(BoardLayout, TurretsGlideHomeEvenOnLongFrames) {
    Build();
    // Covers frames far longer than a normal one, where a movement scaled by frame time could
    // overshoot the tile and swing around it.
    for (float frame : {1.0f / 60, 0.15f, 0.25f, 1.0f}) {
        SCOPED_TRACE(frame);
        Merger* merger = Spawn(0, 1);
        merger->GetNode()->SetPosition(Tile(0).Position() + Vector3(1, 0, 0));
        // Steps the engine directly to choose the frame length, which the fixture's Frames does
        // not offer.
        for (int i = 0; i < 120; ++i)
            engine.Step(frame);
        EXPECT_LT((merger->GetNode()->Position() - Tile(0).Position()).Magnitude(), 0.01f);
    }
}

TEST_F(BoardLayout, PausedBoardDoesNothing) {
    int ticks = 0;
    MergerCombat::Factory() = [&ticks](Merger&) { return new CountingCombat(ticks); };
    auto* pause = Node::Create("Pause")->AddComponent<GamePause>();
    // Requested before the board exists, so no tick can slip in. The same object has to be passed
    // again to lift the pause.
    pause->PauseRequest(pause);
    Build();
    Spawn(0, 0);
    Frames(30);
    EXPECT_EQ(ticks, 0);
    pause->RemovePauseRequest(pause);
    Frames(30);
    // One tick of slack, since rounding in the kept time can push a step into the next frame.
    EXPECT_GE(ticks, 29);
}

TEST_F(BoardLayout, SaveAndRestoreKeepsEmptyTilesMergersAndPresents) {
    Build();
    Spawn(1, 2);
    Tile(2).SpawnBox(Config::Mergers[1], MergerSpawnSource::PRESENT);
    board->OnBeforeSave();
    // A copy, because the second save at the end writes the record again and is compared with this
    // one.
    auto saved = Player::WorldData->GroundTileOccupants;
    ASSERT_EQ(saved.size(), 6u);
    // Empty tiles are saved as empty texts and not left out, so the position in the list stays the
    // tile index.
    EXPECT_EQ(saved[0], "");
    EXPECT_EQ(saved[1], "Lvl_003");
    EXPECT_EQ(saved[2], "box:Lvl_002:PRESENT");

    Destroy(board->GetNode()->Parent());
    Frames(1);
    // The player's record outlives the destroyed map, and the new board restores its tiles from
    // it.
    Build();
    EXPECT_FALSE(Tile(0).HasOccupant());
    EXPECT_EQ(Level(1), 2);
    ASSERT_NE(Tile(2).OccupantBox(), nullptr);
    EXPECT_EQ(Tile(2).OccupantBox()->Merger->ID, "Lvl_002");
    EXPECT_EQ(Tile(2).OccupantBox()->SpawnSource, MergerSpawnSource::PRESENT);
    // The present on tile 2 holds a merger definition but does not count as a merger until it is
    // opened.
    EXPECT_EQ(board->Mergers.size(), 1u);
    board->OnBeforeSave();
    EXPECT_EQ(Player::WorldData->GroundTileOccupants, saved);
}

TEST_F(BoardLayout, OlderAndBrokenOccupantEntriesRestoreSafely) {
    struct Case {
        std::string entry;
        std::string restoredAs; // save text after restoring
    };
    // A bare "box" becomes a default box with the first turret. The old source name SHOP is
    // translated, case is ignored, and an unknown source falls back to DEFAULT with the box kept.
    // A box without a source or an unknown turret leaves the tile empty.
    const std::vector<Case> cases = {
        {"box", "box:Lvl_001:DEFAULT"},
        {"box:Lvl_004:SHOP", "box:Lvl_004:SHOP_PURCHASE"},
        {"box:Lvl_004:shop_gems", "box:Lvl_004:SHOP_GEMS"},
        {"box:Lvl_004:Bogus", "box:Lvl_004:DEFAULT"},
        {"box:Lvl_004", ""},
        {"box:Nope:PRESENT", ""},
        {"Nope", ""},
        {"Lvl_005", "Lvl_005"},
    };
    for (const Case& c : cases)
        Player::WorldData->GroundTileOccupants.push_back(c.entry);
    // A new level 1 player has 6 tiles, too few for the 8 entries, so the saved count is raised to
    // give each entry a tile.
    Player::WorldData->NumGroundTiles = int(cases.size());
    Build();
    // Saving again turns the restored tiles back into text, which shows in one comparison what
    // became of each entry.
    board->OnBeforeSave();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Player::WorldData->GroundTileOccupants[i], cases[i].restoredAs) << cases[i].entry;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Failed to parse MergerSpawnSource: Bogus"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldn't find definition for occupant type Nope"));
}

TEST_F(BoardLayout, OccupantCodesReadEveryForm) {
    using K = OccupantKind;
    struct Case {
        std::optional<std::string> entry;
        K kind;
        std::string id;
        std::string source;
    };
    // A missing entry and an empty one both mean an empty tile. Four fields are malformed, and
    // then no part of the text is passed on as an ID or source.
    for (const Case& c : std::vector<Case>{{std::nullopt, K::Empty, "", ""},
                                           {"", K::Empty, "", ""},
                                           {"box", K::LegacyBox, "", ""},
                                           {"box:Lvl_002:PRESENT", K::Box, "Lvl_002", "PRESENT"},
                                           {"box:a:b:c", K::Malformed, "", ""},
                                           {"Lvl_009", K::Merger, "Lvl_009", ""}}) {
        OccupantCode code = OccupantCodes::Parse(c.entry);
        EXPECT_EQ(code.Kind, c.kind) << c.entry.value_or("null");
        EXPECT_EQ(code.MergerId, c.id);
        EXPECT_EQ(code.SourceText, c.source);
    }
    EXPECT_EQ(OccupantCodes::ParseBoxSource("SHOP"), MergerSpawnSource::SHOP_PURCHASE);
    EXPECT_EQ(OccupantCodes::ParseBoxSource("present"), MergerSpawnSource::PRESENT);
    // An unknown source is left for the caller to decide; restoring a board turns it into DEFAULT.
    EXPECT_EQ(OccupantCodes::ParseBoxSource("nothing"), std::nullopt);
}

TEST_F(BoardLayout, OriginalPathKeepsBoxesOffAttackingTilesAndMarksThemEmpty) {
    settings().OriginalPath = true;
    Build(30, 2); // even places attack
    for (int i = 0; i < 10; ++i)
        board->TrySpawnMergerBox(nullptr, MergerSpawnSource::DEFAULT);
    for (GroundTile* tile : board->GroundTiles) {
        if (tile->Definition->TileType == TileType::ATTACKING) {
            EXPECT_FALSE(tile->HasOccupant()) << tile->Index;
        }
    }
    // The marks are checked after a frame has run. Tile 0 attacks and is empty, so it shows one;
    // tile 1 does not attack and shows none.
    Frames(1);
    EXPECT_TRUE(Tile(0).ExclamationMark->ActiveSelf());
    EXPECT_FALSE(Tile(1).ExclamationMark->ActiveSelf());
}

TEST_F(BoardLayout, PressWhileMergingDisabledDoesNothing) {
    Build();
    MergerBox* box = Tile(0).SpawnBox(Config::Mergers[0], MergerSpawnSource::DEFAULT);
    // The same tap is made twice with only this flag changed, so the second one proves that the
    // first missed because of the flag and not its position.
    board->MergingEnabled = false;
    Tap(Tile(0).Position());
    EXPECT_FALSE(box->Opening);
    board->MergingEnabled = true;
    Tap(Tile(0).Position());
    EXPECT_TRUE(box->Opening);
}

TEST_F(BoardLayout, PlotsAreSoldWhenTheSettingSaysSo) {
    settings().PurchasePlots = true;
    Player::GlobalData.PlotPurchaseTutorialCompleted = true;
    // Rows hold the name, the tile index and the cost: three free tiles, then plots for 50 and 80.
    Config::GroundTiles["default"] = {
        {"default", 0, 0}, {"default", 1, 0}, {"default", 2, 0}, {"default", 3, 50}, {"default", 4, 80}};
    // A new record owns 6 tiles, which would outnumber the free rows; this player owns just the free ones.
    Player::WorldData->NumGroundTiles = 3;
    Build();
    EXPECT_EQ(board->GroundTiles.size(), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "trying the default world tiles"));
    auto plots = board->GetNode()->Parent()->GetComponentsInChildren<PurchasableGroundTile>();
    // Only the next plot is on offer, although two rows with a price remain.
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0]->Index, 3);

    Tap(plots[0]->GetNode()->Position());
    auto& window = PurchaseGroundTileWindow::Get();
    EXPECT_TRUE(window.IsOpen);
    EXPECT_FALSE(window.ConfirmInteractable);
    // Called directly although the confirm button is off, so the purchase itself has to refuse
    // when money is short.
    window.Purchase();
    EXPECT_TRUE(feedback->Said("Insufficient Funds!"));
    EXPECT_EQ(board->GroundTiles.size(), 3u);

    Player::EarnRawMoney(60, "test");
    // Opened again so that the window judges the price against the new balance. 60 minus the cost
    // of 50 leaves the 10 checked below.
    plots[0]->Open();
    EXPECT_TRUE(window.ConfirmInteractable);
    window.Purchase();
    Frames(1);
    EXPECT_EQ(board->GroundTiles.size(), 4u);
    EXPECT_DOUBLE_EQ(double(Player::ActiveCurrency().Amount), 10.0);
    // Fetched again, because buying plot 3 replaces it with an ordinary tile and puts plot 4 on
    // offer.
    plots = board->GetNode()->Parent()->GetComponentsInChildren<PurchasableGroundTile>();
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0]->Index, 4);
    auto events = VxAnalytics::Recorded();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().Name, "plot-purchased");
    EXPECT_EQ(events.back().Parameters.at("Index"), "3");
    EXPECT_EQ(events.back().Parameters.at("Cost"), "50");
}

} // namespace
} // namespace quorrel::board_testing
