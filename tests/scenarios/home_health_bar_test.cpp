#include "combat/enemies.h"
#include "scenarios/tutorial_player.h"
#include "ui/home_health_bar.h"

namespace quorrel::testing {
namespace {

// An empty board lets the first enemy through: the bar stands over the home while the round runs, shows the
// fall, and is full again when the next round comes.
TEST(HomeHealthBarScenario, TheBarOverTheHomeFollowsTheRound) {
    BootedWorld world;
    Enemies* enemies = Enemies::Instance();
    auto* health = world.Ui().Root->GetComponent<HomeHealthBar>();
    ASSERT_TRUE(health);
    EXPECT_FALSE(health->Shown()) << "no round yet";

    ASSERT_TRUE(world.Host().RunUntil([&] { return enemies->IsSpawning; }, 1200));
    world.Frames(2);
    EXPECT_TRUE(health->Shown());
    EXPECT_FLOAT_EQ(health->Fraction(), 1.0f);
    Vector2 home = Camera::Main()->WorldToScreen(enemies->TownHallParent->Position());
    Vector2 bar = TutorialPlayer::OnScreen(health->Bar);
    EXPECT_NEAR(bar.x, home.x, 2.0f);
    EXPECT_GT(bar.y, home.y) << "at the home's door step";

    ASSERT_TRUE(world.Host().RunUntil([&] { return enemies->HomeHealth <= 0; }, 3600));
    world.Frames(2);
    EXPECT_TRUE(health->Shown()) << "the fall shows";
    EXPECT_FLOAT_EQ(health->Fraction(), 0.0f);

    ASSERT_TRUE(world.Host().RunUntil([&] { return enemies->HomeHealth > 0 && enemies->IsSpawning; }, 1200));
    world.Frames(2);
    EXPECT_TRUE(health->Shown());
    EXPECT_FLOAT_EQ(health->Fraction(), 1.0f);
}

} // namespace
} // namespace quorrel::testing
