/*
 * Checks how earned experience turns into levels and how the level-up screen presents them.
 * EarnExperience changes the player, asks the world outlet for a new tile and, when animation is
 * requested, starts the LevelUpScreen. The fixture installs a scripted world that counts tiles and
 * a feedback recorder that collects sounds; tests replace the world's callbacks to steer a case.
 * The screen's timeline moves only through Advance, so its phases are checked at exact times.
 */
#include <memory>
#include <string>
#include <vector>

#include "progression/level_up_screen.h"
#include "progression/player_fixture.h"
#include "support/scripted_outlets.h"

namespace quorrel {
namespace {

class ExperienceTest : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The default script reports that a tile was added. It captures the fixture, and TearDown
        // unhooks the outlet before the fixture goes away.
        world->OnAddNextTile = [this] {
            ++tilesAdded;
            return true;
        };
        WorldOutlet::SetCurrent(world);
        FeedbackOutlet::SetCurrent(feedback);
    }
    void TearDown() override {
        WorldOutlet::SetCurrent(nullptr);
        FeedbackOutlet::SetCurrent(nullptr);
        PlayerFixture::TearDown();
    }

    // Level and experience are set before InitializeWorldData because that call also looks up
    // CurLevelDefinition for the level it finds. In the other order the requirement could belong
    // to the previous case.
    void StartAt(int level, int experience) {
        Player::GlobalData.Level = level;
        Player::GlobalData.Experience = experience;
        Player::InitializeWorldData("world1");
    }

    int tilesAdded = 0;
    std::shared_ptr<testing::ScriptedWorld> world = std::make_shared<testing::ScriptedWorld>();
    std::shared_ptr<testing::RecordedFeedback> feedback = std::make_shared<testing::RecordedFeedback>();
};

// A level-up subtracts the requirement once. From 0 at level 1, earning 100 leaves 100 - 10 = 90
// at level 2; the next call takes 20 more and leaves 70 at level 3. There nothing is subtracted,
// so 70 + 1000 stays 1070 and no tile is added.
TEST_F(ExperienceTest, OneLevelPerCallAndTheSurplusCarriesOver) {
    // Level 1 needs 10, level 2 needs 20, level 3 is the last.
    struct Case {
        int level, experience, earned;
        int expectedLevel, expectedExperience, expectedTiles;
    };
    const std::vector<Case> cases = {
        {1, 8, 1, 1, 9, 0},        // short of the requirement
        {1, 8, 2, 2, 0, 1},        // exactly the requirement
        {1, 8, 5, 2, 3, 1},        // surplus carries over
        {1, 0, 100, 2, 90, 1},     // enough for two levels still gives one
        {2, 90, 0, 3, 70, 1},      // the next call levels again, even earning nothing
        {3, 70, 1000, 3, 1070, 0}, // the last level keeps counting
    };
    for (const Case& c : cases) {
        tilesAdded = 0;
        StartAt(c.level, c.experience);
        Player::EarnExperience(c.earned, false);
        EXPECT_EQ(Player::GlobalData.Level, c.expectedLevel) << c.level << "+" << c.earned;
        EXPECT_EQ(Player::GlobalData.Experience, c.expectedExperience) << c.level << "+" << c.earned;
        EXPECT_EQ(Player::CurLevelDefinition.Level, c.expectedLevel);
        EXPECT_EQ(tilesAdded, c.expectedTiles);
    }
}

TEST_F(ExperienceTest, LevelRowsBeyondTheTableKeepThePreviousRow) {
    // Two rows claim level 1 and none describes level 2. The later row sets the requirement to 4,
    // and after levelling up the lookup finds no row, so the old definition stays in place.
    Config::Levels = {LevelDefinition{1, 10}, LevelDefinition{1, 4}};
    StartAt(1, 0);
    EXPECT_EQ(Player::CurLevelDefinition.XP, 4) << "the last matching row wins";
    Player::EarnExperience(4, false);
    EXPECT_EQ(Player::GlobalData.Level, 2);
    EXPECT_EQ(Player::CurLevelDefinition.XP, 4);
}

TEST_F(ExperienceTest, LevelUpShowsTheScreenWithTheTileIndicator) {
    struct Case {
        bool purchasePlots;
        bool tileAdded;
        bool indicator;
    };
    // With PurchasePlots on, levelling up must not ask for a tile at all, so the indicator stays
    // off although the script would have answered true. With it off, the indicator follows the
    // answer.
    const std::vector<Case> cases = {{false, true, true}, {false, false, false}, {true, true, false}};
    LevelUpScreen& screen = *Spawn<LevelUpScreen>();
    for (const Case& c : cases) {
        GameSettings settings;
        settings.PurchasePlots = c.purchasePlots;
        GameSettings::SetInstance(settings);
        tilesAdded = 0;
        // This lambda refers to the current case by reference, so it is valid only within this
        // pass of the loop and is replaced on the next one.
        world->OnAddNextTile = [&] {
            ++tilesAdded;
            return c.tileAdded;
        };
        StartAt(1, 9);
        Player::EarnExperience(1, true);
        EXPECT_EQ(tilesAdded, c.purchasePlots ? 0 : 1);
        EXPECT_TRUE(screen.IsVisible());
        EXPECT_EQ(screen.NewTileShown, c.indicator);
        // The screen opens with the level just left and not the new one; the longer test below
        // shows the text changing when the outro begins.
        EXPECT_EQ(screen.LevelText, "1");
    }
}

TEST_F(ExperienceTest, NoScreenWithoutAnimation) {
    LevelUpScreen& screen = *Spawn<LevelUpScreen>();
    StartAt(1, 9);
    Player::EarnExperience(1, false);
    EXPECT_EQ(Player::GlobalData.Level, 2);
    EXPECT_FALSE(screen.IsVisible());
}

TEST_F(ExperienceTest, LevelUpScreenWaitsForTheNewTurretScreenThenPlaysItsTimeline) {
    bool turretScreenOpen = true;
    const std::vector<std::string>& sounds = feedback->Sounds;
    int shown = 0;
    // The argument matches the three detail text scales checked further down.
    LevelUpScreen& screen = *Spawn<LevelUpScreen>(3);
    world->OnIsNewTurretScreenOpen = [&] { return turretScreenOpen; };
    world->OnShowLevelUpWindow = [&](LevelUpScreen&) { ++shown; };

    screen.DoLevelUpAnimation(5, true);
    // One second passes while the turret screen is open. None of it may count towards the
    // timeline, and no sound may play yet.
    for (int frame = 0; frame < 10; ++frame) {
        screen.Advance(0.1);
    }
    EXPECT_EQ(screen.CurrentPhase(), LevelUpScreen::Phase::WaitingForTurretScreen);
    EXPECT_FALSE(screen.IsVisible());
    EXPECT_TRUE(sounds.empty());

    turretScreenOpen = false;
    // This step ends the wait and shows the screen, but its 0.1 s is not taken off the delay. The
    // steps below therefore land on the phase boundaries.
    screen.Advance(0.1);
    EXPECT_EQ(sounds, std::vector<std::string>{"Level_Up"});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(screen.IsVisible());
    EXPECT_TRUE(screen.IsForcedOpen());
    EXPECT_FALSE(screen.TryClose());
    EXPECT_EQ(screen.LevelText, "4");
    EXPECT_TRUE(screen.NewTileShown);
    EXPECT_EQ(screen.StarScale, 0);
    EXPECT_EQ(screen.DetailTextScales, (std::vector<float>{0, 0, 0}));

    // Real time: 0.25 s of delay, then 0.5 s of title and 1 s of star.
    screen.Advance(0.25);
    EXPECT_EQ(screen.CurrentPhase(), LevelUpScreen::Phase::Intro);
    screen.Advance(0.5);
    EXPECT_FLOAT_EQ(screen.LevelUpTextScale, 1);
    EXPECT_EQ(screen.StarScale, 0);
    // This is halfway through the star's second: it has begun to grow and has made one full turn
    // of 360 degrees. The other half second completes the star, moves to the outro, releases the
    // forced-open state and changes the text to the new level.
    screen.Advance(0.5);
    EXPECT_GT(screen.StarScale, 0);
    EXPECT_FLOAT_EQ(screen.StarTurn, 360);
    EXPECT_TRUE(screen.IsForcedOpen());
    screen.Advance(0.5);
    EXPECT_EQ(screen.CurrentPhase(), LevelUpScreen::Phase::Outro);
    EXPECT_FALSE(screen.IsForcedOpen());
    EXPECT_EQ(screen.LevelText, "5");

    // Another 1.5 s in small frames lets the outro's scaling settle before the final values are
    // compared.
    for (int frame = 0; frame < 30; ++frame) {
        screen.Advance(0.05);
    }
    EXPECT_FLOAT_EQ(screen.StarScale, 1) << "the punch has died away";
    EXPECT_FLOAT_EQ(screen.StarburstScale, 1);
    EXPECT_EQ(screen.DetailTextScales, (std::vector<float>{1, 1, 1}));
    EXPECT_GT(screen.StarburstTurn, 0) << "the starburst keeps turning";
    EXPECT_TRUE(screen.TryClose());
    EXPECT_FALSE(screen.IsVisible());
}

TEST_F(ExperienceTest, LevelUpScreenShowsAtOnceWhenNothingIsInTheWay) {
    LevelUpScreen& screen = *Spawn<LevelUpScreen>();
    // The fixture scripts no answer about the turret screen, so the waiting phase is skipped and
    // the delay starts within this call.
    screen.DoLevelUpAnimation(2, false);
    EXPECT_TRUE(screen.IsVisible());
    EXPECT_EQ(screen.CurrentPhase(), LevelUpScreen::Phase::Delay);
    EXPECT_FALSE(screen.NewTileShown);
}

} // namespace
} // namespace quorrel
