/*
 * Checks rewarded ads, interstitials and offer-wall credits against a local ad service whose
 * answer the test sets. The ad tests set an answer, run frames until the ad system has reacted,
 * then read the caller's results, the popups, the pause and the counters. Results are collected in
 * a vector, 1 for a reward and 0 for none, so comparing the whole vector checks both the value and
 * the number of calls. The answer has to be set before an ad is loaded and shown, which is why
 * tests wait for IsReady between ads.
 */
#include "ads_fixture.h"

namespace quorrel::testing {

TEST_F(AdsTest, NoAdReadyAnswersFalseOnceAndSaysSo) {
    ads->SetAnswer(LocalAdAnswer::None);
    Frames(2);
    std::vector<int> heard;
    rewardAds->ShowReward(Request(heard));
    Frames(5);
    // Comparing with exactly {0} also catches a second callback, which would make it {0, 0}.
    EXPECT_EQ(heard, std::vector<int>{0});
    EXPECT_EQ(messages->Count("Couldn't load ad"), 1);
    EXPECT_EQ(Events("reward-ad-unavailable"), 1);
    EXPECT_FALSE(rewardAds->ShowingAd);
    EXPECT_FALSE(pause->Paused);
}

// What the caller hears for each way the service answers, and that the ad leaves nothing behind: no flag, no
// pause, the interstitial cool-down started.
TEST_F(AdsTest, EachAnswerIsHeardOnceAndTheAdLeavesNothingBehind) {
    struct Case {
        LocalAdAnswer Answer;
        std::vector<int> Heard;
        int Popups;
    };
    for (const Case& c : {Case{LocalAdAnswer::Reward, {1}, 1}, Case{LocalAdAnswer::Abandon, {0}, 0},
                          Case{LocalAdAnswer::Late, {1}, 1}}) {
        SCOPED_TRACE(int(c.Answer));
        ads->SetAnswer(c.Answer);
        messages->Lines.clear();
        // Cleared so that the check for a value above 0 proves this case's ad started the
        // cool-down, not the one before it.
        interstitial->dontShowInterstitialsUntil = 0;
        // The previous case used up its ad, so the next one has to be loaded before ShowReward can
        // show it.
        ASSERT_TRUE(RunUntil([&] { return rewardAds->IsReady(); }, 10));
        std::vector<int> heard;
        rewardAds->ShowReward(Request(heard, "Reward Received!"));
        EXPECT_TRUE(rewardAds->ShowingAd);
        EXPECT_TRUE(pause->Paused);
        // Closed: the flag and the pause go with the ad, whatever the reward does (idle earnings pay again).
        ASSERT_TRUE(RunUntil([&] { return !rewardAds->ShowingAd; }, 10));
        EXPECT_FALSE(pause->Paused);
        EXPECT_GT(interstitial->dontShowInterstitialsUntil, 0);
        // An ad that closed without a reward may still be waiting for a late one. Running half a
        // second past that window settles the answer, so Abandon has its 0 and Late its 1 by now.
        Seconds(VxRewardAds::LateRewardSeconds + 0.5);
        EXPECT_EQ(heard, c.Heard);
        EXPECT_EQ(messages->Count("Reward Received!"), c.Popups);
    }
}

TEST_F(AdsTest, ASecondRequestNeverSilencesTheFirst) {
    // While the first ad is on screen the newcomer hears false at once; the first keeps its reward.
    std::vector<int> first, second;
    rewardAds->ShowReward(Request(first));
    rewardAds->ShowReward(Request(second));
    EXPECT_EQ(second, std::vector<int>{0});
    Frames(5);
    EXPECT_EQ(first, std::vector<int>{1});

    // A closed ad still waiting for a late reward hears false before the next caller takes its place.
    ads->SetAnswer(LocalAdAnswer::Abandon);
    ASSERT_TRUE(RunUntil([&] { return rewardAds->IsReady(); }, 10));
    std::vector<int> abandoned, next;
    rewardAds->ShowReward(Request(abandoned));
    // The ad has closed without paying but its caller has not been answered yet, which is the
    // state the next request must resolve.
    ASSERT_TRUE(RunUntil([&] { return rewardAds->AwaitingLateReward(); }, 10));
    ads->SetAnswer(LocalAdAnswer::Reward);
    ASSERT_TRUE(RunUntil([&] { return rewardAds->IsReady(); }, 10));
    rewardAds->ShowReward(Request(next));
    EXPECT_EQ(abandoned, std::vector<int>{0});
    Frames(5);
    EXPECT_EQ(next, std::vector<int>{1});
    // Only the first and the last request earned a reward; the refused and the abandoned ones do
    // not count.
    EXPECT_EQ(AdCounters::Get().RewardedEarned, 2);
}

TEST_F(AdsTest, AFailedShowTellsTheCallerAndLiftsThePause) {
    ads->FailNextShow({520, "network"});
    std::vector<int> heard;
    rewardAds->ShowReward(Request(heard));
    Frames(3);
    EXPECT_EQ(heard, std::vector<int>{0});
    EXPECT_FALSE(rewardAds->ShowingAd);
    EXPECT_FALSE(pause->Paused);
}

TEST_F(AdsTest, InterstitialsFollowTheirSettingTheItemAndTheCoolDown) {
    struct Case {
        const char* Name;
        bool Enabled, Removed, RecentReward, Ready;
        int DoneCalls;
        int Shown;
    };
    // The done callback also runs without an ad when ads are removed or a reward ad was recent,
    // but not when the setting is off or no ad is ready.
    for (const Case& c :
         {Case{"shown", true, false, false, true, 1, 1}, Case{"disabled", false, false, false, true, 0, 0},
          Case{"ads removed", true, true, false, true, 1, 0}, Case{"recent reward ad", true, false, true, true, 1, 0},
          Case{"none ready", true, false, false, false, 0, 0}}) {
        SCOPED_TRACE(c.Name);
        GameSettings::Instance().InterstitialsEnabled = c.Enabled;
        Player::GlobalData.AdsRemoved = c.Removed;
        ads->SetAnswer(c.Ready ? LocalAdAnswer::Reward : LocalAdAnswer::None);
        Services::Ads().LoadInterstitial();
        Frames(3);
        // A time 100 ahead of the game clock keeps the cool-down running through the case; 0 means
        // it has long passed.
        interstitial->dontShowInterstitialsUntil = c.RecentReward ? float(Time::GameTime()) + 100 : 0;
        int before = AdCounters::Get().InterstitialsShown;
        int done = 0;
        interstitial->ShowAd([&done] { ++done; });
        Frames(5);
        EXPECT_EQ(done, c.DoneCalls);
        EXPECT_EQ(AdCounters::Get().InterstitialsShown - before, c.Shown);
        EXPECT_FALSE(pause->Paused);
    }
}

TEST_F(AdsTest, OfferWallCreditsPayWholeGemsOnly) {
    struct Case {
        std::map<std::string, std::string> Credit;
        int Gems;
    };
    // A comma is read as a thousands separator, so "1,200" pays 1200. Zero, negative amounts,
    // words and a credit without the "credits" key pay nothing and show no popup.
    for (const Case& c :
         {Case{{{"credits", "0"}}, 0}, Case{{{"credits", "-3"}}, 0}, Case{{{"credits", "12"}}, 12},
          Case{{{"credits", "1,200"}}, 1200}, Case{{{"credits", "twelve"}}, 0}, Case{{{"totalCredits", "5"}}, 0}}) {
        int before = int(Player::GlobalData.GemCount);
        messages->Lines.clear();
        VxOfferwall wall;
        wall.OnCredited(c.Credit);
        EXPECT_EQ(int(Player::GlobalData.GemCount) - before, c.Gems);
        EXPECT_EQ(messages->Count("You earned " + std::to_string(c.Gems) + " Gems!"), c.Gems > 0 ? 1 : 0);
    }
}

} // namespace quorrel::testing
