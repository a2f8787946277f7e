// Daily rewards and boosts on the booted game, by mouse: claims across a moved device clock, and a damage boost
// that acts on a fought round and then runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "combat/enemies.h"
#include "combat/enemy.h"
#include "config/config.h"
#include "foundation/vx_time.h"
#include "platform/input.h"
#include "progression/boosts.h"
#include "progression/daily_rewards.h"
#include "progression/modifiers.h"
#include "progression/reward_handlers.h"
#include "ui/reward_windows.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"

namespace quorrel::testing {
namespace {

class RewardsScenario : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<BootedWorld>(false);
        auto& global = Player::GlobalData;
        global.TutorialCompleted = true;
        global.ShopTutorialCompleted = true;
        global.HeroTutorialCompleted = true;
        global.DailyRewardsTutorialCompleted = true;
        global.BoostsTutorialCompleted = true;
        world->Enter("world1");
        clock = dynamic_cast<ManualClock*>(&VxTime::GetClock());
        ASSERT_NE(clock, nullptr);
    }

    // A press and a release on the node's place on the screen, then a few frames.
    void Click(const Node* node) {
        ASSERT_NE(node, nullptr);
        Vector2 at = node->GetComponent<RectTransform>()->ScreenPosition();
        Input::FeedPointer(at, true);
        world->Frames(1);
        Input::FeedPointer(at, false);
        world->Frames(5);
    }
    template <class W> W& Window() { return *world->Windows().GetWindow<W>(); }

    std::unique_ptr<BootedWorld> world;
    ManualClock* clock = nullptr;
};

TEST_F(RewardsScenario, DailyClaimsFollowTheClockForwardAndNeverTwiceWhenItGoesBack) {
    GameUI& ui = world->Ui();
    auto& daily = Window<DailyRewardsWindow>();
    const int gems = Player::GlobalData.GemCount;
    EXPECT_TRUE(ui.DailyRewardBadge.Root->ActiveSelf());

    Click(ui.DailyRewardButtonRoot);
    ASSERT_TRUE(daily.IsOpen);
    Click(daily.ClaimButton->GetNode());
    // Granted and saved at once, before the claimed day has finished its animation.
    EXPECT_TRUE(daily.Animating);
    EXPECT_EQ(Player::GlobalData.GemCount, gems + 10);
    EXPECT_EQ(Player::GlobalData.StreakLength, 1);
    world->Seconds(2.5);
    EXPECT_FALSE(daily.IsOpen);
    EXPECT_FALSE(ui.DailyRewardBadge.Root->ActiveSelf());

    // Past the next claim: the badge shows and day two is claimed.
    clock->Advance(DailyRewards::SecondsUntilNextClaim() + 1);
    world->Frames(2);
    EXPECT_TRUE(ui.DailyRewardBadge.Root->ActiveSelf());
    Click(ui.DailyRewardButtonRoot);
    Click(daily.ClaimButton->GetNode());
    EXPECT_EQ(Player::GlobalData.StreakLength, 2);
    world->Seconds(2.5);

    // Two days back: nothing to claim, and the wait is at most a day.
    clock->Advance(-2 * DailyRewards::OneDay);
    Click(ui.DailyRewardButtonRoot);
    ASSERT_TRUE(daily.IsOpen);
    EXPECT_FALSE(daily.ClaimRoot->ActiveSelf());
    EXPECT_TRUE(daily.CountdownRoot->ActiveSelf());
    EXPECT_LE(DailyRewards::SecondsUntilNextClaim(), DailyRewards::OneDay);
    EXPECT_EQ(Player::GlobalData.StreakLength, 2);

    // Left open past the next claim, the window turns claimable within a second.
    clock->Advance(DailyRewards::SecondsUntilNextClaim() + 1);
    world->Seconds(1.1);
    EXPECT_TRUE(daily.ClaimRoot->ActiveSelf());
}

TEST_F(RewardsScenario, ADamageBoostRaisesAFoughtRoundsShotsThenRunsOut) {
    GameBoard* board = GameBoard::Instance();
    auto free = std::find_if(board->GroundTiles.begin(), board->GroundTiles.end(), [](GroundTile* tile) {
        return tile->Definition && tile->Definition->TileType == TileType::ATTACKING && !tile->HasOccupant();
    });
    ASSERT_NE(free, board->GroundTiles.end());
    Merger* turret = (*free)->SpawnMerger(Config::Mergers[3].ID);
    ASSERT_NE(turret, nullptr);
    auto ringShown = [turret] {
        Node* ring = turret->GetNode()->Find("DamageBoostEffect");
        return ring && !ring->IsDestroying();
    };

    // The smallest health drop of any enemy over some seconds of a fought round: one plain shot.
    auto smallestShot = [this](double seconds) {
        std::map<const Enemy*, double> health;
        double smallest = 0;
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            world->Frames(1);
            for (const Enemy* enemy : Enemies::Instance()->ActiveEnemies) {
                auto seen = health.find(enemy);
                if (seen != health.end() && enemy->Alive) {
                    double drop = seen->second - enemy->CurrentHealth;
                    if (drop > 1e-9 && (smallest == 0 || drop < smallest))
                        smallest = drop;
                }
                health[enemy] = enemy->CurrentHealth;
            }
        }
        return smallest;
    };
    const double plain = smallestShot(40);
    ASSERT_GT(plain, 0);

    // Granted: announced in the reward window; collected; started from the boosts window by mouse.
    GrantResult grant = RewardHandlers::Instance()->Grant("boost_damage_30m", "Test Reward");
    ASSERT_TRUE(grant.Ok());
    auto& modal = Window<RewardsModal>();
    EXPECT_TRUE(modal.IsOpen);
    Click(modal.CloseButton->GetNode());
    EXPECT_FALSE(modal.IsOpen);
    Click(world->Ui().BoostsButtonRoot);
    auto& boosts = Window<BoostInventoryWindow>();
    ASSERT_TRUE(boosts.IsOpen);
    Click(boosts.Boosts[0].Button->GetNode());
    ASSERT_NE(Boosts::Running(Stat::DAMAGE), nullptr);
    Click(boosts.CloseButton->GetNode());

    const double boosted = smallestShot(40);
    EXPECT_NEAR(boosted, 2 * plain, 1e-6);
    EXPECT_TRUE(ringShown());

    // Half an hour and a minute later the boost has left the saved list and shots are plain again.
    clock->Advance(31 * 60);
    world->Frames(2);
    EXPECT_TRUE(Player::GlobalData.ActiveBoosts.empty());
    EXPECT_NEAR(smallestShot(40), plain, 1e-6);
    EXPECT_FALSE(ringShown());
}

} // namespace
} // namespace quorrel::testing
