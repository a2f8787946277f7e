// The board's templates are registered, and a level-up reaches the board through the installed world outlet.
#include "board_fixture.h"

#include "core/board_wiring.h"
#include "core/interface_hooks.h"
#include "platform/templates.h"

namespace quorrel::board_testing {
namespace {

class BoardWiringTest : public BoardFixture {
protected:
    void TearDown() override {
        BoardOutlet::SetCurrent(nullptr);
        WorldOutlet::SetCurrent(nullptr);
        BoardFixture::TearDown();
    }
};

TEST_F(BoardWiringTest, TheWorldsOutletsReachTheBoard) {
    BoardWiring::Install(QUORREL_TEST_DATA_DIR);
    EXPECT_TRUE(quorrel::Templates::Has("Maps/world1"));
    EXPECT_TRUE(quorrel::Templates::Has("Towers/Turret_30"));
    InstallInterface();
    EXPECT_TRUE(BoardOutlet::Installed());
    EXPECT_TRUE(WorldOutlet::Installed());
    EXPECT_FALSE(WorldOutlet::Current().AddNextTile()) << "no board yet";

    MapData map = MakeGridMap(30);
    Node* root = Node::Create("Map");
    board = BoardTemplates::BuildMap(*root, map);
    board->Initialize();
    EXPECT_EQ(board->GroundTiles.size(), 6u);

    // A level-up grows the board.
    Player::EarnExperience(10, false);
    EXPECT_EQ(board->GroundTiles.size(), 7u);
}

} // namespace
} // namespace quorrel::board_testing
