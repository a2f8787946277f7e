// The game controller reaches the board through its hooks once the board is wired in.
#include "board_fixture.h"

#include "core/board_wiring.h"
#include "core/game_hooks.h"
#include "platform/templates.h"

namespace quorrel::board_testing {
namespace {

class BoardWiringTest : public BoardFixture {
protected:
    void TearDown() override {
        GameHooks::Reset();
        BoardFixture::TearDown();
    }
};

TEST_F(BoardWiringTest, ControllerCallsReachTheBoard) {
    BoardWiring::Install(QUORREL_TEST_DATA_DIR);
    EXPECT_TRUE(quorrel::Templates::Has("Maps/world1"));
    EXPECT_TRUE(quorrel::Templates::Has("Towers/Turret_30"));
    GameHooks& hooks = GameHooks::Get();
    EXPECT_EQ(hooks.GroundTileCount(), 0) << "no board yet";

    MapData map = MakeGridMap(30);
    Node* root = Node::Create("Map");
    board = BoardTemplates::BuildMap(*root, map);
    board->Initialize();
    EXPECT_EQ(hooks.GroundTileCount(), 6);
    EXPECT_EQ(hooks.EmptyTileCount(), 6);
    EXPECT_EQ(hooks.CurrentHighestMerger(), -1);

    hooks.FillBoardWithLowestMerger();
    EXPECT_EQ(hooks.EmptyTileCount(), 0);
    EXPECT_EQ(hooks.CurrentHighestMerger(), 0);
    hooks.BoardBeforeSave();
    EXPECT_EQ(Player::WorldData->GroundTileOccupants, std::vector<std::string>(6, "Lvl_001"));

    int ticks = 0;
    MergerCombat::Factory() = [&ticks](Merger&) { return new CountingCombat(ticks); };
    Spawn(0, 1);
    hooks.UpdateBoard(0.1f);
    EXPECT_EQ(ticks, 6);
    EXPECT_FALSE(hooks.IsMergerSelected());
    board->SelectMerger(Tile(0).OccupantMerger());
    EXPECT_TRUE(hooks.IsMergerSelected());

    // A level-up grows the board.
    Player::EarnExperience(10, false);
    EXPECT_EQ(hooks.GroundTileCount(), 7);
}

} // namespace
} // namespace quorrel::board_testing
