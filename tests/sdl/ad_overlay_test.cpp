/*
 * Plays the rewarded-ad flow by mouse: a crate or a turret's bubble opens an offer window, its
 * confirm button starts the test ad, and a press on the ad's overlay ends it with or without a
 * reward. The fixture opens a hidden frontend, boots a world and sets the local ad service to its
 * viewer answer, so the overlay waits for a press. Payment is read from game state: the damage
 * stat for crates, the Supercharged flag for the turret. Overlay clicks use the layout for a 720
 * by 1280 picture, so the frontend must draw at that size.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "ads/ad_bonus_details.h"
#include "ads/random_ad_bonus.h"
#include "ads/vx_reward_ads.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "combat/supercharge.h"
#include "platform/sdl/rgba_image.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/services/local_ads.h"
#include "platform/services/services.h"
#include "platform/services/test_ad_overlay.h"
#include "progression/modifiers.h"
#include "sdl/hidden_frontend.h"
#include "ui/ad_views.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"

namespace quorrel::testing {
namespace {

// A person at the window: presses and releases the left mouse button through SDL's own event queue.
void Click(SdlFrontend& frontend, BootedWorld& world, Vector2 at) {
    // The press is pumped and given two frames before the release is queued, so the game steps
    // with the button held. Queued together, both could be handled before any frame saw the button
    // down.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(at.x);
        e.button.y = int(at.y);
        SDL_PushEvent(&e);
        frontend.PumpEvents();
        world.Frames(2);
    }
}

Vector2 ScreenOf(Node* node) {
    return node->GetComponent<RectTransform>()->ScreenPosition();
}

Vector2 Centre(const ScreenRect& r) {
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
}

int CountColour(const RgbaImage& image, ScreenRect area, Rgba8 colour) {
    int n = 0;
    // The box is not clipped to the image, so callers must pass one that lies wholly inside it.
    for (int y = int(area.Y); y < int(area.Y + area.Height); ++y)
        for (int x = int(area.X); x < int(area.X + area.Width); ++x) {
            Rgba8 p = image.At(x, y);
            // A pixel counts when its three channel differences add up to less than 30, alpha
            // aside. Against {51, 173, 84}, the colour {61, 173, 84} is 10 away and counts, while
            // {71, 183, 84} is 30 away and does not.
            n += std::abs(p.R - colour.R) + std::abs(p.G - colour.G) + std::abs(p.B - colour.B) < 30;
        }
    return n;
}

class AdOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenHidden(frontend));
        world = std::make_unique<BootedWorld>();
        // The cast gives null when another ad service is installed, and the assertion then stops
        // the setup before the pointer is used.
        local = dynamic_cast<LocalAdMediation*>(&Services::Ads());
        ASSERT_NE(local, nullptr);
        local->SetAnswer(LocalAdAnswer::Viewer);
        world->Seconds(1);
        ASSERT_TRUE(VxRewardAds::Instance()->IsReady());
        crates = RandomAdBonusButtons::Instance();
        // With a single bonus in the list the crate's reward is known, so the tests can look for
        // it in the damage stat.
        crates->Bonuses = {"ad_damage"};
        Player::GlobalData.FirstFreeBonusGiven = true;
        Player::GlobalData.GemCount = 0;
    }
    // Shows a paid crate and taps it: the ad-bonus window opens with its offer.
    void OpenCrate() {
        crates->ShowNewCrate();
        // Cleared after the crate is shown, so that it overrides whatever ShowNewCrate chose, and
        // before the frames in which the interface catches up.
        crates->IsCurrentRewardFree = false;
        world->Frames(2);
        AdHudView* hud = world->Ui().GetNode()->GetComponentInChildren<AdHudView>();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(hud->CrateButton->GetNode()->ActiveInHierarchy());
        Click(frontend, *world, ScreenOf(hud->CrateButton->GetNode()));
        ASSERT_TRUE(AdBonusDetails::Instance()->IsOpen);
        window = world->Windows().GetWindow<AdBonusWindow>();
        ASSERT_TRUE(window->IsOpen);
    }
    double Damage() { return Modifiers::Instance()->ProcessStat(Stat::DAMAGE, 1); }

    SdlFrontend frontend;
    // Declared after the frontend and so destroyed before it. The pointer delays the boot until
    // SetUp has opened the window.
    std::unique_ptr<BootedWorld> world;
    LocalAdMediation* local = nullptr;
    RandomAdBonusButtons* crates = nullptr;
    AdBonusWindow* window = nullptr;
};

TEST_F(AdOverlay, ACrateWatchedToItsEndPaysItsBonus) {
    OpenCrate();
    Click(frontend, *world, ScreenOf(window->ConfirmButton->GetNode()));
    EXPECT_FALSE(window->IsOpen);
    ASSERT_TRUE(TestAdOverlay::Current().Shown);
    EXPECT_EQ(TestAdOverlay::Current().Placement, "River");
    frontend.DrawScene();
    RgbaImage shot = frontend.Capture();
    auto layout = TestAdOverlay::LayoutFor(720, 1280);
    EXPECT_GT(CountColour(shot, layout.Finish, {51, 173, 84, 255}), 2000) << "the Finish button is drawn";

    // Read before the wait, so the same value serves twice: unchanged while the ad plays, doubled
    // once Finish is pressed.
    double before = Damage();
    world->Seconds(2);
    EXPECT_DOUBLE_EQ(Damage(), before) << "the game waits while the ad plays";
    Click(frontend, *world, Centre(layout.Finish));
    world->Frames(3);
    EXPECT_FALSE(TestAdOverlay::Current().Shown);
    EXPECT_DOUBLE_EQ(Damage(), before * 2);
}

TEST_F(AdOverlay, AnAbandonedOrClosedAdPaysNothing) {
    // A long play time keeps the ad unfinished when the press comes, a few frames after it opens.
    local->SetPlaySeconds(30);
    auto layout = TestAdOverlay::LayoutFor(720, 1280);
    for (Vector2 press : {Centre(layout.Abandon), Centre(layout.Close)}) {
        double before = Damage();
        OpenCrate();
        Click(frontend, *world, ScreenOf(window->ConfirmButton->GetNode()));
        ASSERT_TRUE(TestAdOverlay::Current().Shown);
        Click(frontend, *world, press);
        // Waits past the time allowed for a late reward, so that one paid after the overlay has
        // gone would still show in the damage below.
        world->Seconds(VxRewardAds::LateRewardSeconds + 0.5);
        EXPECT_FALSE(TestAdOverlay::Current().Shown);
        EXPECT_FALSE(VxRewardAds::Instance()->ShowingAd);
        EXPECT_DOUBLE_EQ(Damage(), before);
        world->Seconds(1);
    }
}

// The prompt's bubble over a turret is pressed by mouse; the turret under it is not picked up.
TEST_F(AdOverlay, TheSuperchargeBubbleOverATurretOpensItsOffer) {
    GroundTile* attacking = nullptr;
    for (GroundTile* tile : GameBoard::Instance()->GroundTiles)
        if (!attacking && tile->Definition->TileType == TileType::ATTACKING && !tile->HasOccupant())
            attacking = tile;
    ASSERT_NE(attacking, nullptr);
    attacking->SpawnMerger("Lvl_001");
    world->Frames(2);
    Merger* merger = attacking->OccupantMerger();
    ASSERT_NE(merger, nullptr);
    auto* turret = merger->GetNode()->GetComponent<SuperchargableTurret>();
    ASSERT_NE(turret, nullptr);
    turret->PromptSupercharge();
    world->Frames(2);
    AdHudView* hud = world->Ui().GetNode()->GetComponentInChildren<AdHudView>();
    ASSERT_TRUE(hud->SuperchargeButton->GetNode()->ActiveInHierarchy());
    Click(frontend, *world, ScreenOf(hud->SuperchargeButton->GetNode()));
    EXPECT_EQ(GameBoard::Instance()->SelectedMerger, nullptr);
    ASSERT_TRUE(AdBonusDetails::Instance()->IsOpen);
    // This test does not go through OpenCrate, so it has to fetch the offer window itself.
    window = world->Windows().GetWindow<AdBonusWindow>();
    Click(frontend, *world, ScreenOf(window->ConfirmButton->GetNode()));
    ASSERT_TRUE(TestAdOverlay::Current().Shown);
    Click(frontend, *world, Centre(TestAdOverlay::LayoutFor(720, 1280).Finish));
    world->Frames(3);
    EXPECT_TRUE(turret->Supercharged);
}

} // namespace
} // namespace quorrel::testing
