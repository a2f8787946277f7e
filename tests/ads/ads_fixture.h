/*
 * Gives each ad test a fresh configuration, player and ad service, so that no test depends on what
 * another left behind. SetUp first replaces the global state, then installs the services, adds the
 * frame hook, and at last creates the components, which find all of this in place. Tests then move
 * time with Frames, Seconds or RunUntil and read the results from the two logs and the recorded
 * analytics. TearDown takes the global hooks out again before the members they point to are
 * destroyed.
 */
#pragma once
// A headless world with the ad layer on the local test-ad service: the pause controller, the four placements,
// the ad-bonus window, the timed bonus displays and the crate, a stat registry, and a recording outlet for the
// messages the player would see. The wall clock and the test ads move with the frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_bonus_details.h"
#include "ads/ad_bonus_displays.h"
#include "ads/ad_counters.h"
#include "ads/ad_placements.h"
#include "ads/random_ad_bonus.h"
#include "ads/vx_reward_ads.h"
#include "analytics/vx_analytics.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/log_stream.h"
#include "foundation/random.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/services/local_ads.h"
#include "platform/services/services.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"

namespace quorrel::testing {

class MessageLog : public FeedbackOutlet {
public:
    void ShowMessage(MessageLevel level, const std::string& title, const std::string& text) override {
        // Joins title and text with " / ", or keeps the title alone when there is no text. Count
        // compares whole lines, so a search for a bare title misses a message that also had a
        // text.
        Lines.push_back(title + (text.empty() ? "" : " / " + text));
    }
    int Count(const std::string& line) const { return int(std::count(Lines.begin(), Lines.end(), line)); }
    std::vector<std::string> Lines;
};

class RewardLog : public IRewardAnnouncer {
public:
    void DisplayReward(const RewardAnnouncement& reward) override { Shown.push_back(reward); }
    std::vector<RewardAnnouncement> Shown;
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogStream::Get().SetEcho(false, true);
        // This clock stands still until the frame hook advances it, so timers give the same result
        // on a slow machine.
        clock = std::make_shared<ManualClock>();
        VxTime::SetClock(clock);
        // Tests change single values later through GameSettings::Instance(); installing a new
        // object here undoes those changes for the next test.
        GameSettings settings;
        settings.InterstitialsEnabled = true;
        settings.InterstitialAdTimer = 180;
        settings.SkipAdGemCost = 15;
        settings.NumAdsInAdStreak = 5;
        settings.NumGemsForAdStreak = 51;
        settings.TimeBetweenRandomAdBonusMin = 120;
        settings.TimeBetweenRandomAdBonusMax = 240;
        settings.FreeRewardChance = 0.2f;
        settings.MinRewardsBetweenFreeReward = 3;
        GameSettings::SetInstance(settings);
        // The table is global and would still hold the bonuses of the test before.
        Config::StatBonuses.clear();
        for (const char* id : {"ad_damage", "ad_money"}) {
            SingleStatBonus bonus;
            bonus.Id = id;
            // "ad_damage" raises DAMAGE and the other id MONEY, both times 2 for 300 seconds, so a
            // test can tell which one was applied.
            bonus.Stat = std::string(id) == "ad_damage" ? Stat::DAMAGE : Stat::MONEY;
            bonus.Description = std::string(id) + " for 5 minutes";
            bonus.Value = 2;
            bonus.Duration = 300;
            Config::StatBonuses[id].Bonuses.push_back(bonus);
        }
        WorldDefinition world;
        world.Id = "world1";
        world.Currency = "gold";
        Config::Worlds = {world};
        Player::Reset();
        Player::InitializeWorldData("world1");
        Player::GlobalData.TutorialCompleted = true;
        VxAnalytics::ClearRecorded();
        // A fixed seed repeats the same random draws in each run.
        VxRandom::Game().Seed(3);
        AdCounters::Reset();
        messages = std::make_shared<MessageLog>();
        FeedbackOutlet::SetCurrent(messages);
        // Hands out a plain pointer to a fixture member, so TearDown must clear it before the
        // fixture goes away.
        IRewardAnnouncer::Install(&rewards);

        LocalAdOptions options;
        // Loading and playing take no time, so an ad needs just a few frames to finish.
        options.PlaySeconds = 0;
        options.LoadSeconds = 0;
        options.Clock = WallClockSeconds;
        ads = std::make_shared<LocalAdMediation>(options);
        ServiceSet set;
        set.Ads = ads;
        Services::Install(set);
        ads->Init("app-key", {AdUnit::REWARDED_VIDEO, AdUnit::INTERSTITIAL, AdUnit::BANNER, AdUnit::OFFERWALL}, true);
        engine.AddFrameHook(FramePhase::PreFrame, [this] {
            // Uses the unscaled step so that wall time goes on while the game is paused. The clock
            // moves before the pump, so the services see the time of this frame.
            clock->Advance(Time::UnscaledDeltaTime());
            Services::Pump();
        });
        Time::SetTimeScale(1);

        Node* root = Node::Create("World");
        pause = root->AddComponent<GamePause>();
        root->AddComponent<Modifiers>();
        rewardAds = root->AddComponent<VxRewardAds>();
        interstitial = root->AddComponent<VxInterstitial>();
        window = root->AddComponent<AdBonusDetails>();
        displays = root->AddComponent<AdBonusDisplays>();
        // Added but not initialized: its loop would show crates on its own, so the test of that
        // loop calls Initialize itself.
        crates = root->AddComponent<RandomAdBonusButtons>();
        rewardAds->Initialize();
        interstitial->Initialize();
        // Lets the first ads load, so a test starts with one ready.
        Frames(2);
    }
    void TearDown() override {
        FeedbackOutlet::SetCurrent(nullptr);
        IRewardAnnouncer::Install(nullptr);
        Services::Reset();
        VxTime::SetClock(nullptr);
    }

    void Frames(int n) { runner.RunFrames(n); }
    void Seconds(double s) { runner.RunSeconds(s); }
    bool RunUntil(const std::function<bool()>& done, int64_t frames) { return runner.RunUntil(done, frames); }

    // Asks for a rewarded ad and records what its callback hears.
    RewardedAdRequest Request(std::vector<int>& heard, const std::string& popup = "") {
        RewardedAdRequest request;
        // Records 1 for a reward and 0 for none, in order of arrival; heard must outlive the
        // request.
        request.OnReward = [&heard](bool rewarded) { heard.push_back(rewarded ? 1 : 0); };
        request.PopupText = popup;
        request.AnalyticId = "MergerPurchase";
        request.Reward = "Lvl_002";
        request.Placement = "ShopTower";
        return request;
    }
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& event : VxAnalytics::Recorded())
            n += event.Name == name;
        return n;
    }

    // Declared before the runner, which is built from it; members are constructed in this order.
    Engine engine;
    HeadlessRunner runner{engine};
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<LocalAdMediation> ads;
    std::shared_ptr<MessageLog> messages;
    RewardLog rewards;
    // Set in SetUp to components of the "World" node, so tests use them without null checks.
    GamePause* pause = nullptr;
    VxRewardAds* rewardAds = nullptr;
    VxInterstitial* interstitial = nullptr;
    AdBonusDetails* window = nullptr;
    AdBonusDisplays* displays = nullptr;
    RandomAdBonusButtons* crates = nullptr;
};

} // namespace quorrel::testing
