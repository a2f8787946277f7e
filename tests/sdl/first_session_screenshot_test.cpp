#include <gtest/gtest.h>

#include <algorithm>

#include "board/trash_can_button.h"
#include "combat/hero_dude.h"
#include "platform/sdl/rgba_image.h"
#include "platform/sdl/sdl_frontend.h"
#include "scenarios/tutorial_chapter_player.h"
#include "sdl/drawn_pixels.h"
#include "sdl/hidden_frontend.h"
#include "sim/test_player.h"

namespace quorrel::testing {
namespace {

// A fresh install, played by pointer through the opening and on through the chapters that bring out the hero
// and the shop: in that same session the trash can, the side buttons and the hero are on screen (before, they
// came only after a restart).
TEST(FirstSessionScreenshot, TheInterfaceOfTheFirstSessionShowsWithoutARestart) {
    SdlFrontend frontend;
    ASSERT_TRUE(OpenHidden(frontend));
    BootedWorld world(false);
    ChapterPlayer guide(world.Host());
    ASSERT_TRUE(guide.PlayOpening(6000)) << "stuck after" << guide.Script();
    TestPlayer player;
    player.FramesPerAction = 30;
    auto& global = Player::GlobalData;
    while (world.Host().Frames() < 40000 && !(global.ShopTutorialCompleted && global.HeroTutorialCompleted)) {
        player.Frame();
        if (!guide.Follow())
            guide.Step();
    }
    ASSERT_TRUE(global.ShopTutorialCompleted && global.HeroTutorialCompleted)
        << "round " << Player::WorldData->RoundNumber << " after " << world.Host().Frames() << " frames";
    // The chapter may leave its window open; the player closes it and looks at the board.
    ASSERT_TRUE(guide.FollowUntil([&] { return !world.Windows().AnyWindowOpen(); }, 600));
    world.Frames(60);

    GameUI& ui = world.Ui();
    struct Shown {
        const char* name;
        Node* node;
    };
    const std::vector<Shown> parts = {
        {"trash can", ui.TrashCan ? ui.TrashCan->GetNode() : nullptr},
        {"shop button", ui.ShopButtonRoot},
        {"daily rewards button", ui.DailyRewardButtonRoot},
        {"boosts button", ui.BoostsButtonRoot},
        {"prestige button", ui.PrestigeButtonRoot},
        {"world button", ui.WorldButtonRoot},
    };
    for (const Shown& part : parts) {
        ASSERT_TRUE(part.node) << part.name;
        EXPECT_TRUE(part.node->ActiveInHierarchy()) << part.name;
        EXPECT_GT(DrawnPixels(frontend, part.node), 400) << part.name << " drawn";
    }
    auto* trash = ui.TrashCan ? ui.TrashCan->GetComponent<Image>() : nullptr;
    EXPECT_TRUE(trash && trash->Enabled()) << "the trash can's picture";
    HeroDude* hero = HeroDude::TryInstance();
    ASSERT_TRUE(hero);
    EXPECT_TRUE(hero->GetNode()->ActiveInHierarchy()) << "the hero";
}

} // namespace
} // namespace quorrel::testing
