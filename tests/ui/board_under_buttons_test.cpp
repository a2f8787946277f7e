#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "ui/game_ui.h"
#include "ui/ui_kit.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"

namespace quorrel::testing {
namespace {

// A button drawn over a turret (a supercharge bubble, a crate) takes the press; the turret under it is not picked
// up, while a press beside the button still picks up its turret.
TEST(BoardUnderButtons, APressOnAButtonOverATurretIsTheButtons) {
    BootedWorld world;
    GameBoard* board = GameBoard::Instance();
    std::vector<GroundTile*> tiles;
    for (GroundTile* tile : board->GroundTiles)
        if (!tile->HasOccupant() && tiles.size() < 2)
            tiles.push_back(tile);
    ASSERT_EQ(tiles.size(), 2u);
    for (GroundTile* tile : tiles)
        tile->SpawnMerger("Lvl_001");
    world.Frames(2);

    Node* hud = world.Ui().Root;
    Canvas* canvas = Canvas::Of(hud);
    Vector2 under = Camera::Main()->WorldToScreen(tiles[0]->GetNode()->Position());
    int clicks = 0;
    VxButton* button = UiKit::MakeButton(hud, "OverTurret", UiKit::Centre, canvas->ScreenToLocal(under), {90, 90},
                                         "Circle", Color::White(), "Bolt");
    button->OnClick.AddListener([&clicks] { ++clicks; });
    world.Frames(1);

    struct Case {
        Vector2 At;
        int Clicks;
        bool Picked;
    };
    for (const Case& c :
         {Case{under, 1, false}, Case{Camera::Main()->WorldToScreen(tiles[1]->GetNode()->Position()), 1, true}}) {
        Input::FeedPointer(c.At, true);
        world.Frames(1);
        EXPECT_EQ(board->SelectedMerger.Get() != nullptr, c.Picked);
        Input::FeedPointer(c.At, false);
        world.Frames(2);
        EXPECT_EQ(clicks, c.Clicks);
    }
}

} // namespace
} // namespace quorrel::testing
