/*
 * Drives the ad-bonus window, the ad streak, the crate and the timed bonus displays through the
 * AdsTest fixture and checks what the player would get and see. Most tests set a few settings or
 * counters, press the window's buttons or call the component directly, then compare gems,
 * messages, analytics events and pause state. Steps that depend on an ad answer also run frames,
 * since the test ads move only with them.
 */
#include "ads_fixture.h"

namespace quorrel::testing {

namespace {

// The counters are captured by reference and by pointer, so they must outlive the offer. Without
// cancels, OnCancel stays empty.
AdBonusOffer Offer(bool free, int& rewards, int* cancels = nullptr) {
    AdBonusOffer offer;
    offer.Items = {{"x2 turret damage", "Stat_DAMAGE"}};
    offer.SinkId = "kickstart";
    offer.RewardAnalyticId = "kick";
    offer.PlacementId = "Kickstart";
    offer.Free = free;
    offer.OnReward = [&rewards] { ++rewards; };
    if (cancels)
        offer.OnCancel = [cancels] { ++*cancels; };
    return offer;
}

} // namespace

TEST_F(AdsTest, TheStreakPaysAtOrPastItsLength) {
    struct Case {
        int Length;
        int Watched; // before this ad
        int Gems;
        // The count after the ad: one more than before, or 0 once the streak has paid.
        int After;
    };
    // 4 -> 5 pays; a streak shortened remotely below the count still pays; a length of 0 pays every ad.
    for (const Case& c : {Case{5, 3, 0, 4}, Case{5, 4, 51, 0}, Case{3, 4, 51, 0}, Case{0, 0, 51, 0}}) {
        // Packs both inputs into one number for a failure message: length 5 with 3 watched reads
        // 503.
        SCOPED_TRACE(c.Length * 100 + c.Watched);
        GameSettings::Instance().NumAdsInAdStreak = c.Length;
        Player::GlobalData.NumAdsWatchedInAdStreak = c.Watched;
        // Gems pile up over the cases, so each one compares the difference and not the total.
        int before = int(Player::GlobalData.GemCount);
        window->Streak.AdWatched();
        EXPECT_EQ(int(Player::GlobalData.GemCount) - before, c.Gems);
        EXPECT_EQ(Player::GlobalData.NumAdsWatchedInAdStreak, c.After);
        if (c.Gems > 0) {
            ASSERT_FALSE(rewards.Shown.empty());
            EXPECT_EQ(rewards.Shown.back().Source, "Ad Streak Reward");
            EXPECT_EQ(rewards.Shown.back().Name, "51 Gems");
        }
        // Checked for every case because a length of 0 gives a plain count / length no finite
        // value.
        EXPECT_GE(window->Streak.ProgressBarFill, 0.0f);
        EXPECT_LE(window->Streak.ProgressBarFill, 1.0f);
    }
    GameSettings::Instance().NumAdsInAdStreak = 5;
    window->Streak.Refresh();
    EXPECT_EQ(window->Streak.WatchAdsText, "Watch 5 Ads and get:");
    EXPECT_EQ(window->Streak.GemsAmount, "+51 Gems!");
    // Compares just the first 18 characters: two spaces, the 15 of the colour tag and the digit 1.
    // The rest of the text is left open.
    EXPECT_EQ(window->Streak.ProgressNumbers.substr(0, 18), "  <color=#FFFFFF>1");
}

TEST_F(AdsTest, WatchingThroughTheWindowPaysAndCountsTheStreak) {
    int rewards = 0;
    ASSERT_TRUE(window->OpenWindow());
    EXPECT_TRUE(pause->Paused);
    EXPECT_FALSE(window->OpenWindow()) << "already open";
    window->Display(Offer(false, rewards));
    EXPECT_EQ(window->TitleText, AdBonusDetails::AdText);
    EXPECT_EQ(window->GemText, "<sprite index=5> 15");
    window->PressConfirm();
    // The ad takes no playing time here, but its answer still needs frames to arrive, so nothing
    // is checked right after the press.
    Frames(5);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Player::GlobalData.NumAdsWatchedInAdStreak, 1);
    EXPECT_EQ(messages->Count("Reward Received!"), 1);
    EXPECT_FALSE(pause->Paused);
}

TEST_F(AdsTest, GemsSkipTheAdAndANegativeCostChargesFifteen) {
    // A negative price must not hand out gems. The window shows and charges 15 instead, so 20 gems
    // become 5.
    GameSettings::Instance().SkipAdGemCost = -4;
    Player::GlobalData.GemCount = 20;
    int rewards = 0;
    ASSERT_TRUE(window->OpenWindow());
    window->Display(Offer(false, rewards));
    EXPECT_EQ(window->GemText, "<sprite index=5> 15");
    window->PressGem();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(int(Player::GlobalData.GemCount), 5);
    EXPECT_FALSE(window->IsOpen);

    // Now 5 gems face a price of 15: the reward count stays at 1 and the window stays open.
    ASSERT_TRUE(window->OpenWindow());
    window->Display(Offer(false, rewards));
    window->PressGem();
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(window->IsOpen) << "too few gems keeps the window open";
    EXPECT_EQ(messages->Count("You don't have enough Gems"), 1);
}

TEST_F(AdsTest, DecliningLogsARejectionOnlyForPaidOffers) {
    for (bool free : {false, true}) {
        // Drops the events of the first pass, so the free offer is judged on its own.
        VxAnalytics::ClearRecorded();
        int rewards = 0, cancels = 0;
        ASSERT_TRUE(window->OpenWindow());
        window->Display(Offer(free, rewards, &cancels));
        window->PressClose();
        // Only the offer that asks for an ad counts as a rejected one, while the cancel callback
        // runs for both.
        EXPECT_EQ(Events("reward-ad-rejected"), free ? 0 : 1);
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ(rewards, 0);
    }
}

TEST_F(AdsTest, TheWindowDoesNotOpenWithoutAReadyAd) {
    ads->SetAnswer(LocalAdAnswer::None);
    // Gives the ad layer frames to notice the new answer before the window asks for an ad.
    Frames(2);
    EXPECT_FALSE(window->OpenWindow());
    EXPECT_EQ(messages->Count("Couldn't load ad"), 1);
    EXPECT_FALSE(pause->Paused);
}

TEST_F(AdsTest, TheFreeCrateFollowsItsCounter) {
    // With a chance of 1 only the counter can hold a free crate back: the first is free, the next
    // three are not, and the fifth is free again.
    GameSettings::Instance().FreeRewardChance = 1;
    GameSettings::Instance().MinRewardsBetweenFreeReward = 3;
    crates->Bonuses = {"ad_damage", "ad_money"};
    std::vector<bool> free;
    for (int i = 0; i < 5; ++i) {
        crates->ShowNewCrate();
        free.push_back(crates->IsCurrentRewardFree);
    }
    EXPECT_EQ(free, (std::vector<bool>{true, false, false, false, true}));

    // A new player's first crate is free even when free rewards never come up.
    GameSettings::Instance().FreeRewardChance = 0;
    Player::GlobalData.FirstFreeBonusGiven = false;
    crates->ShowNewCrate();
    crates->OpenCurrentAvailable();
    EXPECT_TRUE(window->Free);
    window->PressConfirm();
    EXPECT_TRUE(Player::GlobalData.FirstFreeBonusGiven);
    // Either bonus may have been drawn, so the two remaining times are added and the sum must be
    // above zero.
    EXPECT_GT(
        Modifiers::Instance()->GetTimeRemaining(crates->Bonuses.empty() ? Stat::DAMAGE : Stat::DAMAGE, "ad_damage") +
            Modifiers::Instance()->GetTimeRemaining(Stat::MONEY, "ad_money"),
        0);
    ASSERT_FALSE(rewards.Shown.empty());
    EXPECT_EQ(rewards.Shown.back().Source, "Balloon Reward");
    EXPECT_EQ(rewards.Shown.back().Type, HandlerType::ADS);
}

TEST_F(AdsTest, WhenEveryBonusRunsTheCrateOffersTheDrawnOneAgain) {
    crates->Bonuses = {"ad_damage", "ad_money"};
    Modifiers* modifiers = Modifiers::Instance();
    modifiers->Apply(Config::StatBonuses["ad_damage"]);
    EXPECT_EQ(crates->NextBonus(), "ad_money");
    modifiers->Apply(Config::StatBonuses["ad_money"]);
    std::string again = crates->NextBonus();
    // Both bonuses are running, so the draw may give either one; what matters is that a bonus
    // still comes back.
    EXPECT_TRUE(again == "ad_damage" || again == "ad_money");
}

TEST_F(AdsTest, TheTimeLeftTextFollowsEveryChangeOfTheShownTime) {
    Modifiers* modifiers = Modifiers::Instance();
    // Two days are 172800 seconds. The text keeps the two largest units and rounds down: 0.4 used
    // leaves 172799.6 and reads "1d 23h", 104400.2 used leaves 68399.8 and reads "18h 59m". With
    // less than one second left it is empty.
    modifiers->Apply(Stat::DAMAGE, "ad_damage", 2 * 86400, 2, false);
    displays->UpdateDisplays();
    struct Case {
        double used;
        const char* shown;
    };
    // Forward by less than a second, back again (the clock moved back), a large jump, then the last seconds.
    for (const Case& c : std::vector<Case>{{0, "2d"},
                                           {0.4, "1d 23h"},
                                           {0.3, "1d 23h"},
                                           {0, "2d"},
                                           {104400.2, "18h 59m"},
                                           {172790, "10s"},
                                           {172790.4, "9s"},
                                           {172790.6, "9s"},
                                           {172799.6, ""},
                                           {172790, "10s"}}) {
        // Setting the used time directly makes the jumps exact, backward ones included. The same
        // display lives through all rows, so text kept from an earlier row would show up here.
        modifiers->AllMultiplers[Stat::DAMAGE]["ad_damage"].CurrentTime = c.used;
        displays->UpdateDisplays();
        EXPECT_EQ(displays->Displays["ad_damage"].Timer, c.shown) << c.used;
    }
}

TEST_F(AdsTest, ATimedBonusLeavesTheDisplayAndTheRegistryWhenItRunsOut) {
    Modifiers* modifiers = Modifiers::Instance();
    modifiers->Apply(Stat::DAMAGE, "ad_damage", 300, 2, false);
    // The duration of -1 marks a bonus that does not run out.
    modifiers->Apply(Stat::MONEY, "prestige", -1, 2, false);
    displays->UpdateDisplays();
    displays->UpdateDisplays();
    ASSERT_TRUE(displays->Displays.contains("ad_damage"));
    EXPECT_FALSE(displays->Displays.contains("prestige")) << "permanent bonuses get no display";
    EXPECT_EQ(displays->Displays["ad_damage"].Timer, "5m");
    // All 300 seconds are used, so one update must remove the bonus from both places and leave the
    // permanent one alone.
    modifiers->AllMultiplers[Stat::DAMAGE]["ad_damage"].CurrentTime = 300;
    displays->UpdateDisplays();
    EXPECT_FALSE(displays->Displays.contains("ad_damage"));
    EXPECT_FALSE(modifiers->AllMultiplers[Stat::DAMAGE].contains("ad_damage"));
    EXPECT_TRUE(modifiers->AllMultiplers[Stat::MONEY].contains("prestige"));
}

// The loop asks for an ad and waits for it; when another caller replaces its ready callback it must not wait for
// ever, but try again later and show its crate.
TEST_F(AdsTest, TheCrateLoopOutlivesAReplacedReadyCallback) {
    Player::WorldData->RoundNumber = 12;
    crates->Bonuses = {"ad_damage"};
    ads->SetAnswer(LocalAdAnswer::None);
    Frames(2);
    crates->Initialize();
    // Waits until the loop has registered its ready callback. The limit is 18000 frames, which at
    // 60 a second is 300 seconds, more than the longest pause of 240 that the fixture sets between
    // crates.
    ASSERT_TRUE(RunUntil([&] { return rewardAds->waitingOnLoadReady != nullptr; }, 60 * 300));
    int otherReady = 0;
    // Takes the place of the loop's callback, so the loop will not hear about the next ready ad.
    rewardAds->StartRewardSequence([&otherReady] { ++otherReady; }, nullptr);
    ads->SetAnswer(LocalAdAnswer::Reward);
    Frames(3);
    // The ready ad goes to the second caller, once, and no crate appears yet. The loop has to find
    // its own way back within the next 24000 frames.
    EXPECT_EQ(otherReady, 1);
    EXPECT_FALSE(crates->CrateVisible);
    EXPECT_TRUE(RunUntil([&] { return crates->CrateVisible; }, 60 * 400));
    EXPECT_EQ(crates->AvailableBonus, "ad_damage");
}

} // namespace quorrel::testing
