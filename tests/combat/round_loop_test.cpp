/*
 * Drives the spawner's round loop by forcing its state and letting simulated time run until
 * RoundBegun changes. Results are read back from the player's data, the recorded analytics events,
 * the feedback counts and the banner and strip objects. The kickstart tests leave the loop aside
 * and call CheckKickstart once per loss. The last test runs the autoplayer's variant of the loop,
 * which has its own delay between rounds.
 */
#include "combat_fixture.h"

#include "combat/wave_text.h"

namespace quorrel::testing {
namespace {

class RoundLoopTest : public CombatFixture {
protected:
    // Waits for the current round to begin, ends it as won or lost, and waits for the next round to begin.
    void Play(bool win) {
        ASSERT_TRUE(RunUntil([&] { return spawner->RoundBegun; }, 60 * 30));
        if (win) {
            // Spawning stops first, so that no new enemy can appear once the field is emptied and
            // the round can count as won.
            spawner->IsSpawning = false;
            spawner->RemoveEnemies();
        } else {
            spawner->HomeHealth = 0;
        }
        // RoundBegun is still true from the round just decided, so the wait for false has to come
        // first; waiting for true at once would return on the old round.
        ASSERT_TRUE(RunUntil([&] { return !spawner->RoundBegun; }, 60 * 30));
        ASSERT_TRUE(RunUntil([&] { return spawner->RoundBegun; }, 60 * 30));
    }
    int Gems() const { return Player::GlobalData.GemCount; }
};

TEST_F(RoundLoopTest, WonRoundsAdvanceAndReportTheRoundJustWon) {
    Build();
    int ends = 0, wins = 0;
    spawner->OnRoundEnd.Subscribe([&](bool won) {
        ++ends;
        wins += won;
    });
    Play(true);
    EXPECT_EQ(Round(), 2);
    // Holds the highest round reached, not the highest won: winning round 1 already makes it 2.
    EXPECT_EQ(Player::WorldData->HighestRoundAchieved, 2);
    ASSERT_EQ(Events("round-won"), 1);
    auto won = VxAnalytics::Recorded();
    auto it = std::find_if(won.begin(), won.end(), [](const auto& e) { return e.Name == "round-won"; });
    EXPECT_EQ(it->Parameters.at("round"), "1");
    EXPECT_EQ(it->Parameters.at("is-boss"), "False");
    EXPECT_EQ(feedback->Count("Wave_Complete"), 1);
    EXPECT_EQ(spawner->RoundAttempts, 1);
    // The first pass of the loop reports no win.
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(wins, 1);
}

// With 10 as the highest round reached, rounds 8 and 9 count as beaten and 10 does not. The loss
// leads from 10 to 8, two wins lead back to 10 with the gem count unchanged, and the win there
// pays 10 to 15 gems and leads to 11.
TEST_F(RoundLoopTest, LostBossRoundSetsBackTwoRoundsAndRepaysNoGemsUntilBeatenAgain) {
    SetRound(10);
    Player::WorldData->HighestRoundAchieved = 10;
    Build();
    int gems = Gems();
    Play(false);
    EXPECT_EQ(Round(), 8);
    EXPECT_EQ(feedback->Count("Wave_Failed"), 1);
    // The failure banner tells where the loss leads.
    ASSERT_NE(WaveText::TryInstance(), nullptr);
    EXPECT_EQ(WaveText::TryInstance()->SubHistory, std::vector<std::string>{"Back to round 8"});
    Play(true);
    Play(true);
    EXPECT_EQ(Round(), 10);
    EXPECT_EQ(Gems(), gems) << "rounds 8 and 9 were beaten already";
    EXPECT_EQ(Player::WorldData->HighestRoundAchieved, 10);
    Play(true);
    EXPECT_EQ(Round(), 11);
    EXPECT_GE(Gems() - gems, 10);
    EXPECT_LT(Gems() - gems, 16);

    auto events = VxAnalytics::Recorded();
    auto loss = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.Name == "round-loss"; });
    ASSERT_NE(loss, events.end());
    // The loss event carries the round the player is sent back to and the boss flag of that round,
    // whereas round-won names the round just played.
    EXPECT_EQ(loss->Parameters.at("round"), "8");
    EXPECT_EQ(loss->Parameters.at("is-boss"), "False");
}

TEST_F(RoundLoopTest, LostOrdinaryRoundIsReplayedAndItsEnemiesCleared) {
    SetRound(4);
    Build();
    ASSERT_TRUE(RunUntil([&] { return spawner->ActiveEnemies.size() >= 2; }, 60 * 30));
    spawner->HomeHealth = 0;
    ASSERT_TRUE(RunUntil([&] { return !spawner->RoundBegun; }, 60));
    ASSERT_TRUE(RunUntil([&] { return spawner->RoundBegun; }, 60 * 30));
    EXPECT_EQ(Round(), 4);
    EXPECT_EQ(spawner->HomeHealth, 1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(spawner->RoundAttempts, 2);
    WaveText* text = WaveText::Instance();
    EXPECT_NE(std::find(text->History.begin(), text->History.end(), text->FailedText), text->History.end());
    // An ordinary loss sets nothing back, so the failure banner has no second line.
    ASSERT_NE(WaveText::TryInstance(), nullptr);
    EXPECT_TRUE(WaveText::TryInstance()->SubHistory.empty());
}

// The flag holds the loop at both ends: without it no round begins, and a round already under way
// stays open even when its spawning has stopped and its enemies are gone.
TEST_F(RoundLoopTest, NoRoundEndsBeforeTheTutorialIsComplete) {
    Player::GlobalData.TutorialCompleted = false;
    Build();
    Seconds(10);
    EXPECT_FALSE(spawner->RoundBegun);
    Player::GlobalData.TutorialCompleted = true;
    ASSERT_TRUE(RunUntil([&] { return spawner->RoundBegun; }, 60 * 5));
    Player::GlobalData.TutorialCompleted = false;
    spawner->IsSpawning = false;
    spawner->RemoveEnemies();
    Seconds(10);
    EXPECT_TRUE(spawner->RoundBegun);
    EXPECT_EQ(Round(), 1);
}

// Round 10 is a boss round, so its slot shows an image in place of the number. Round 1 has no
// previous round, so the left slot is hidden.
TEST_F(RoundLoopTest, RoundStripShowsPreviousCurrentAndNextWithBossImages) {
    SetRound(9);
    Build();
    RoundDisplay* display = RoundDisplay::Instance();
    EXPECT_EQ(display->Left.RoundText, "8");
    EXPECT_EQ(display->Middle.RoundText, "9");
    EXPECT_TRUE(display->Right.BossImage);
    EXPECT_EQ(display->Right.RoundText, "");
    SetRound(1);
    spawner->UpdateRoundDisplay(true);
    EXPECT_FALSE(display->Left.Visible);
    EXPECT_EQ(display->CycleAnimations, 1);
}

// Registers the bonus and lets ads open, so that an offer depends on the losses counted.
class KickstartTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        StatBonuses kickstart;
        SingleStatBonus bonus;
        bonus.Id = "kickstart";
        bonus.Stat = Stat::DAMAGE;
        bonus.Description = "Double damage";
        bonus.Value = 2;
        bonus.Duration = 300;
        kickstart.Bonuses.push_back(bonus);
        Config::StatBonuses.emplace("kickstart", kickstart);
        Build(false);
        ads->CanOpen = true;
    }
    // Counts losses until the offer shows, refusing it each time; returns the losses before each offer.
    std::vector<int> LossesBetweenOffers(int offers) {
        std::vector<int> gaps;
        int losses = 0;
        // The limit of 100 losses applies to each gap. If no offer comes, the list returned is too
        // short and the comparison fails instead of the test hanging.
        while (int(gaps.size()) < offers && losses < 100) {
            size_t before = ads->Offers.size();
            spawner->CheckKickstart();
            ++losses;
            if (ads->Offers.size() > before) {
                gaps.push_back(losses);
                losses = 0;
                ads->Offers.back().OnCancel();
            }
        }
        return gaps;
    }
};

TEST_F(KickstartTest, RefusalsSpaceTheOffersThreeThenEightThenTwentyThree) {
    EXPECT_EQ(LossesBetweenOffers(3), (std::vector<int>{3, 8, 23}));
    const AdBonusOffer& offer = ads->Offers.front();
    EXPECT_EQ(offer.SinkId, "kickstart");
    EXPECT_EQ(offer.PlacementId, "Kickstart");
    EXPECT_EQ(offer.RewardAnalyticId, "");
    ASSERT_EQ(offer.Items.size(), 1u);
    EXPECT_EQ(offer.Items.front().Description, "Double damage");
}

TEST_F(KickstartTest, NotOfferedWhileARunningKickstartLasts) {
    spawner->CheckKickstart();
    spawner->CheckKickstart();
    spawner->CheckKickstart();
    ASSERT_EQ(ads->Offers.size(), 1u);
    ads->Offers.back().OnReward();
    EXPECT_GT(Stats().GetTimeRemaining(Stat::DAMAGE, "kickstart"), 0);
    // Nine more losses exceed both the first gap of three and the eight that follow a refusal, so
    // the running bonus is what holds the offer back.
    for (int i = 0; i < 9; ++i)
        spawner->CheckKickstart();
    EXPECT_EQ(ads->Offers.size(), 1u);
}

// The third loss is due an offer but no ad is ready, and the count stays at 3 instead of going
// back to 0. Losses 4 and 5 bring nothing even with an ad ready; loss 6 completes the next period
// of three, shows the offer and clears the count.
TEST_F(KickstartTest, WithoutAReadyAdTheCountKeepsGoingToTheNextPeriod) {
    ads->CanOpen = false;
    spawner->CheckKickstart();
    spawner->CheckKickstart();
    spawner->CheckKickstart();
    EXPECT_EQ(spawner->CurrentLosses(), 3);
    ads->CanOpen = true;
    spawner->CheckKickstart();
    spawner->CheckKickstart();
    EXPECT_TRUE(ads->Offers.empty());
    spawner->CheckKickstart();
    EXPECT_EQ(ads->Offers.size(), 1u);
    EXPECT_EQ(spawner->CurrentLosses(), 0);
}

TEST_F(CombatFixture, BotLoopReplaysLostRoundsAndAdvancesWonOnes) {
    Enemies::AutoplayerEnabled = true;
    Build();
    SetRound(3);
    spawner->BeginNextRound();
    spawner->HomeHealth = 0;
    Frames(1);
    EXPECT_EQ(Round(), 3);
    EXPECT_FLOAT_EQ(spawner->BotRoundDelay(), 4.1f - 0);
    EXPECT_TRUE(spawner->ActiveEnemies.empty());
    // Longer than the delay of 4.1, so the replay of round 3 is running when it is won below.
    Seconds(4.2);
    spawner->IsSpawning = false;
    spawner->RemoveEnemies();
    Frames(1);
    EXPECT_EQ(Round(), 4);
    EXPECT_EQ(spawner->LossesRequired(), 2);
    EXPECT_EQ(Events("round-won"), 0);
}

} // namespace
} // namespace quorrel::testing
