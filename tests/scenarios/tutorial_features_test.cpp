/*
 * Plays the hero chapter with scheduled pointer clicks and judges it by the completion flag, the
 * newest dialog line and the logged step statuses. Clearing the flag and setting round 2 lets the
 * chapter start; clicks on the chest and then elsewhere show which ones count.
 */
#include <string>
#include <vector>

#include "analytics/vx_analytics.h"
#include "scenarios/tutorial_player.h"

namespace quorrel::testing {
namespace {

std::vector<std::string> StepStatuses(const std::string& step) {
    std::vector<std::string> statuses;
    for (const auto& e : VxAnalytics::Recorded())
        if (e.Name == "tutorial_step" && e.Parameters.at("step") == step)
            statuses.push_back(e.Parameters.at("status"));
    return statuses;
}

// The hero chapter by pointer input: taps on the chest button never count, four taps elsewhere finish it.
TEST(TutorialFeaturesScenario, HeroChapterCountsTapsOutsideTheChestButtonOnly) {
    BootedWorld world(true);
    if (!GameSettings::Instance().HeroEnabled)
        GTEST_SKIP() << "the hero is switched off in this build's settings";
    // The status checks below compare whole lists, so events logged during boot must not be among
    // them.
    VxAnalytics::ClearRecorded();
    Player::GlobalData.HeroTutorialCompleted = false;
    Player::WorldData->RoundNumber = 2;
    TutorialPlayer player(world.Host());
    player.Run(5);
    ASSERT_EQ(StepStatuses("hero"), std::vector<std::string>{"started"});

    GameUI* ui = GameUI::Instance();
    ASSERT_NE(ui->BoxButtonRoot, nullptr);
    // Falls back to the root when there is no separate button node, so the clicks still land on
    // the chest.
    Vector2 chest = TutorialPlayer::OnScreen(ui->BoxButton ? ui->BoxButton->GetNode() : ui->BoxButtonRoot);
    player.Run(200); // the chapter's opening pause
    // Six exceeds the four taps that finish the chapter, so counting chest taps would set the flag
    // here.
    for (int i = 0; i < 6; ++i)
        player.Click(chest);
    EXPECT_FALSE(Player::GlobalData.HeroTutorialCompleted);
    EXPECT_EQ(player.DialogLines.back(), "Time to join the battle! Tap the screen to attack zombies yourself!");

    Vector2 sky = TutorialPlayer::OnScreen(ui->WaveTextParent);
    // Three taps bring the next line but not completion; the fourth, after the pause, does.
    for (int i = 0; i < 3; ++i)
        player.Click(sky);
    EXPECT_EQ(player.DialogLines.back(), "Great! Keep tapping to show those monsters who's boss!");
    EXPECT_FALSE(Player::GlobalData.HeroTutorialCompleted);
    player.Run(200);
    player.Click(sky);
    EXPECT_TRUE(Player::GlobalData.HeroTutorialCompleted);
    EXPECT_EQ(StepStatuses("hero"), (std::vector<std::string>{"started", "complete"}));
}

} // namespace
} // namespace quorrel::testing
