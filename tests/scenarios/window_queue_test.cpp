/*
 * Drags a turret between two free tiles and triggers a level-up on the way. The pointer is fed by
 * hand, frame by frame, so the test can change the player's experience and inspect the board while
 * the press is still held.
 */
#include <vector>

#include "board/ground_tile.h"
#include "board/merger.h"
#include "scenarios/tutorial_player.h"
#include "ui/game_windows.h"

namespace quorrel::testing {
namespace {

// A level-up while the player holds a turret: the window waits, the turret keeps following the finger and lands
// where it is let go, and the window opens right after.
TEST(WindowQueueScenario, ALevelUpDuringADragOpensItsWindowAfterTheDrop) {
    BootedWorld world;
    GameBoard* board = GameBoard::Instance();
    std::vector<GroundTile*> empty;
    // Only free merging tiles qualify; the first becomes the start of the drag and the second its
    // target.
    for (GroundTile* tile : board->GroundTiles)
        if (!tile->HasOccupant() && tile->Definition->TileType == TileType::MERGING)
            empty.push_back(tile);
    ASSERT_GE(empty.size(), 2u);
    Merger* merger = empty[0]->SpawnMerger("Lvl_001");
    ASSERT_TRUE(merger);
    world.Frames(30);
    const Vector2 from = TutorialPlayer::OnScreen(empty[0]->GetNode());
    const Vector2 to = TutorialPlayer::OnScreen(empty[1]->GetNode());
    // Feeds the pointer before every frame, so the press stays unbroken across calls until one
    // passes false.
    auto hold = [&](Vector2 at, bool pressed, int frames) {
        for (int i = 0; i < frames; ++i) {
            Input::FeedPointer(at, pressed);
            world.Frames(1);
        }
    };

    hold(from, true, 2);
    ASSERT_EQ(board->SelectedMerger.Get(), merger);
    hold((from + to) * 0.5f, true, 10);
    // Grants the current level's whole XP requirement in mid-drag, so the level-up falls while the
    // turret is held.
    Player::EarnExperience(Player::CurLevelDefinition.XP, true);
    // Ninety held frames give the window ample time to open wrongly and the turret time to reach
    // the finger.
    hold(to, true, 90);

    auto* levelUp = world.Windows().GetWindow<LevelUpWindow>();
    EXPECT_FALSE(levelUp->IsOpen) << "the window waits while the turret is held";
    EXPECT_EQ(board->SelectedMerger.Get(), merger) << "the drag is kept";
    Vector2 shown = TutorialPlayer::OnScreen(merger->GetNode());
    EXPECT_LT((shown - to).Magnitude(), 40.0f) << "the turret follows the finger";

    // Releases at the same point, so the drop lands on the second tile.
    hold(to, false, 2);
    EXPECT_FALSE(board->SelectedMerger);
    EXPECT_EQ(merger->ParentTile, empty[1]);
    EXPECT_TRUE(levelUp->IsOpen) << "the window opens once the turret is let go";
}

} // namespace
} // namespace quorrel::testing
