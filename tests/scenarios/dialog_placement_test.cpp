#include "board/new_item_unlocked_screen.h"
#include "scenarios/tutorial_player.h"
#include "tutorial/dialog_placement.h"
#include "ui/game_windows.h"
#include "ui/keep_clear.h"

namespace quorrel::testing {
namespace {

// The opening makes the first level 3 turret while its bubble speaks; the new-turret window that opens then
// must keep its close button clear of the bubble, which is drawn above it.
TEST(DialogPlacementScenario, TheOpeningsBubbleNeverCoversAWindowsCloseButton) {
    BootedWorld world(false);
    TutorialPlayer player(world.Host());
    TutorialManager* tutorial = TutorialManager::Instance();
    auto* newTurret = world.Windows().GetWindow<NewItemWindow>();
    int framesSeenTogether = 0;
    while (world.Host().Frames() < 6000 && !Player::GlobalData.TutorialCompleted) {
        Node* bubble = tutorial->DialogTextRoot;
        if (bubble->ActiveInHierarchy() && newTurret->IsOpen) {
            ++framesSeenTogether;
            ScreenRect bubbleRect = bubble->GetComponent<RectTransform>()->ScreenBounds();
            ScreenRect closeRect = newTurret->CloseButton->GetNode()->GetComponent<RectTransform>()->ScreenBounds();
            ASSERT_FALSE(Overlaps(bubbleRect, closeRect))
                << "bubble y " << bubbleRect.Y << ".." << bubbleRect.Y + bubbleRect.Height << ", close button y "
                << closeRect.Y << ".." << closeRect.Y + closeRect.Height << " at frame " << world.Host().Frames();
        }
        if (!player.Act())
            player.Step();
    }
    EXPECT_TRUE(Player::GlobalData.TutorialCompleted) << "stuck after" << player.Script();
    EXPECT_GT(framesSeenTogether, 0) << "the new-turret window never opened under a spoken line";
    auto* placement = tutorial->GetComponent<DialogPlacement>();
    ASSERT_TRUE(placement);
    EXPECT_FALSE(placement->Moved()) << "the bubble is back in its place";
}

} // namespace
} // namespace quorrel::testing
