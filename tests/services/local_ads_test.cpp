/*
 * Checks the order of events that the ad services raise, with no real ad network behind them.
 * EventLog subscribes to a service and turns its events into lines; a test makes requests, calls
 * Pump to have them answered, and compares what Take returns. The fixture gives the service a
 * clock moved by hand, so playing time passes only when a test says so. Other tests cover the
 * offline service, the event type itself, and the overlay whose buttons decide a reward.
 */
#include <gtest/gtest.h>

#include "foundation/log_stream.h"
#include "platform/services/local_ads.h"
#include "platform/services/services.h"
#include "platform/services/test_ad_overlay.h"
#include "service_test_support.h"

namespace quorrel {

namespace {

const std::vector<AdUnit> AllUnits{AdUnit::REWARDED_VIDEO, AdUnit::INTERSTITIAL, AdUnit::BANNER, AdUnit::OFFERWALL};

// Writes every event of an ad service as one line, in the order raised.
struct EventLog {
    // The handlers capture this and are not unsubscribed here, so a log must stay at its address
    // and still exist whenever the service raises an event.
    explicit EventLog(IAdMediation& ads) {
        // The inner lambda takes any arguments and drops them, so one helper fits events of
        // different signatures. It copies the text because it runs long after note has returned.
        auto note = [this](std::string text) { return [this, text](auto&&...) { lines.push_back(text); }; };
        ads.OnRewardedVideoAvailabilityChanged.Subscribe(
            [this](bool ready) { lines.push_back(ready ? "available" : "unavailable"); });
        ads.OnRewardedVideoOpened.Subscribe(note("opened"));
        ads.OnRewardedVideoClosed.Subscribe(note("closed"));
        ads.OnRewardedVideoRewarded.Subscribe([this](const std::string& p) { lines.push_back("rewarded " + p); });
        ads.OnRewardedVideoShowFailed.Subscribe(note("show failed"));
        ads.OnInterstitialReady.Subscribe(note("interstitial ready"));
        ads.OnInterstitialLoadFailed.Subscribe(note("interstitial load failed"));
        ads.OnInterstitialOpened.Subscribe(note("interstitial opened"));
        ads.OnInterstitialShowSucceeded.Subscribe(note("interstitial shown"));
        ads.OnInterstitialShowFailed.Subscribe(note("interstitial show failed"));
        ads.OnInterstitialClosed.Subscribe(note("interstitial closed"));
        ads.OnBannerLoaded.Subscribe(note("banner loaded"));
        ads.OnBannerLoadFailed.Subscribe(note("banner load failed"));
        ads.OnOfferwallAvailable.Subscribe([this](bool a) { lines.push_back(a ? "offerwall on" : "offerwall off"); });
        ads.OnOfferwallOpened.Subscribe(note("offerwall opened"));
        ads.OnOfferwallClosed.Subscribe(note("offerwall closed"));
        ads.OnOfferwallShowFailed.Subscribe(note("offerwall show failed"));
        ads.OnOfferwallCreditsFailed.Subscribe(note("credits failed"));
        ads.OnOfferwallCredited.Subscribe(
            [this](const std::map<std::string, std::string>& c) { lines.push_back("credited " + c.at("credits")); });
    }
    // Hands the lines over and leaves the log empty, so a check sees only what was raised since
    // the previous Take.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

class LocalAdsTest : public ::testing::Test {
protected:
    // Options() reads the clock, and the log subscribes to ads, so this relies on the members
    // being declared in the order clock, ads, events. C++ constructs them in that order whatever
    // the initializer list says.
    LocalAdsTest() : ads(Options()), events(ads) { LogStream::Get().SetEcho(false, true); }
    LocalAdOptions Options() {
        LocalAdOptions options;
        // With zero play and load times an ad finishes during the pumps, and a test need not move
        // the clock.
        options.PlaySeconds = 0;
        options.LoadSeconds = 0;
        options.Clock = clock.Clock();
        return options;
    }
    // Brings the service past its start and drops the events of that start, "available" and
    // "offerwall on", so that a test's first Take holds only its own.
    void Start() {
        ads.Init("app-key", AllUnits, true);
        ads.Pump();
        events.Take();
    }
    testing::TestClock clock;
    LocalAdMediation ads;
    EventLog events;
};

} // namespace

TEST_F(LocalAdsTest, RewardedVideoPlaysRewardsAndComesBack) {
    ads.Init("app-key", AllUnits, true);
    // Init by itself makes nothing available; the first Pump does that and raises the events.
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.Pump();
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"available", "offerwall on"}));
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());

    ads.ShowRewardedVideo("Nuke");
    EXPECT_TRUE(events.Take().empty());
    EXPECT_TRUE(ads.Showing());
    ads.Pump();
    // One pump carries the whole ad when it has no playing time. The video becomes unavailable on
    // opening, and the reward comes before the close.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"opened", "unavailable", "rewarded Nuke", "closed"}));
    EXPECT_FALSE(ads.Showing());
    ads.Pump();
    // The next video is offered one pump after the close, not together with it.
    EXPECT_EQ(events.Take(), std::vector<std::string>{"available"});
    EXPECT_EQ(ads.AdsShown(), 1);
}

TEST_F(LocalAdsTest, RewardedVideoOutcomes) {
    struct Case {
        const char* name;
        std::function<void(LocalAdMediation&)> prepare;
        std::vector<std::string> events;
    };
    // In the "no fill" case the loss of the video is itself an event, so "unavailable" comes
    // before the failed show. An injected failure leaves the video available and raises only "show
    // failed".
    const std::vector<Case> cases{
        {"closed without reward", [](LocalAdMediation& a) { a.SkipNextReward(); }, {"opened", "unavailable", "closed"}},
        {"show fails",
         [](LocalAdMediation& a) {
             a.FailNextShow({520, "broken"});
         },
         {"show failed"}},
        {"no fill", [](LocalAdMediation& a) { a.SetFill(false); }, {"unavailable", "show failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalAdMediation ads(Options());
        EventLog log(ads);
        // Only the rewarded unit is started, which keeps offerwall events out of the lists. The
        // start's own events are taken before prepare runs.
        ads.Init("app-key", {AdUnit::REWARDED_VIDEO}, true);
        ads.Pump();
        log.Take();
        c.prepare(ads);
        ads.ShowRewardedVideo("IdleEarnings");
        ads.Pump();
        EXPECT_EQ(log.Take(), c.events);
    }
}

TEST_F(LocalAdsTest, ATestAdPlaysForItsTimeOnTheClock) {
    LocalAdOptions options = Options();
    // Of the 3 seconds, an advance of 2 leaves 1 on the countdown and raises nothing. One more
    // second brings it to 0, and that pump raises the reward and the close.
    options.PlaySeconds = 3;
    LocalAdMediation ads(options);
    EventLog log(ads);
    ads.Init("app-key", {AdUnit::REWARDED_VIDEO}, true);
    ads.Pump();
    log.Take();
    ads.ShowRewardedVideo("ShopTower");
    ads.Pump();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"opened", "unavailable"}));
    clock.Advance(2);
    ads.Pump();
    EXPECT_TRUE(log.Take().empty());
    EXPECT_DOUBLE_EQ(ads.Showing()->SecondsLeft, 1);
    clock.Advance(1);
    ads.Pump();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"rewarded ShopTower", "closed"}));
}

TEST_F(LocalAdsTest, InterstitialBannerAndOfferWall) {
    Start();
    // Nothing has been loaded yet, so this show must fail; the same call succeeds further down,
    // after LoadInterstitial and a pump.
    ads.ShowInterstitial();
    ads.Pump();
    EXPECT_EQ(events.Take(), std::vector<std::string>{"interstitial show failed"});

    ads.LoadInterstitial();
    ads.Pump();
    EXPECT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    ads.Pump();
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"interstitial ready", "interstitial opened",
                                                       "interstitial shown", "interstitial closed"}));
    // A load serves one show; the next one needs a new load.
    EXPECT_FALSE(ads.IsInterstitialReady());

    ads.LoadBanner(BannerPosition::TOP);
    ads.Pump();
    EXPECT_TRUE(ads.BannerShowing());
    // Hiding takes effect inside the call, unlike loading, which needs the pump above.
    ads.HideBanner();
    EXPECT_FALSE(ads.BannerShowing());

    ads.GetOfferwallCredits(); // nothing earned: no event
    ads.AddOfferwallCredits(12);
    ads.ShowOfferwall("DefaultOfferWall");
    // Asked twice after 12 credits were earned, but "credited 12" may appear once: a balance that
    // has been handed out must not be paid again.
    ads.GetOfferwallCredits();
    ads.GetOfferwallCredits();
    ads.Pump();
    EXPECT_EQ(events.Take(),
              (std::vector<std::string>{"banner loaded", "offerwall opened", "offerwall closed", "credited 12"}));
}

TEST_F(LocalAdsTest, NothingWorksBeforeInitOrWithoutAnAppKey) {
    ads.Init("", AllUnits, true);
    EXPECT_FALSE(ads.Started());
    // The service has not started, yet each request below still gets its failure event on the
    // pump, in call order, so a caller waiting for an answer is not left hanging.
    ads.ShowRewardedVideo("Nuke");
    ads.LoadInterstitial();
    ads.LoadBanner(BannerPosition::TOP);
    ads.ShowOfferwall("DefaultOfferWall");
    ads.GetOfferwallCredits();
    ads.Pump();
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"show failed", "interstitial load failed", "banner load failed",
                                                       "offerwall show failed", "credits failed"}));
}

TEST(OfflineAdMediation, EveryShowAndLoadFailsOnTheNextPump) {
    LogStream::Get().SetEcho(false, true);
    auto ads = MakeOfflineAdMediation();
    EventLog log(*ads);
    ads->Init("app-key", AllUnits, true);
    EXPECT_FALSE(ads->Started());
    ads->ShowRewardedVideo("Nuke");
    ads->LoadInterstitial();
    ads->ShowInterstitial();
    ads->LoadBanner(BannerPosition::TOP);
    ads->ShowOfferwall("DefaultOfferWall");
    ads->GetOfferwallCredits();
    // The failures must not be raised inside the calls, where a caller may not be ready for them.
    EXPECT_TRUE(log.lines.empty());
    ads->Pump();
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"show failed", "interstitial load failed", "interstitial show failed",
                                        "banner load failed", "offerwall show failed", "credits failed"}));
    EXPECT_FALSE(ads->IsRewardedVideoAvailable() || ads->IsInterstitialReady() || ads->IsOfferwallAvailable());
}

TEST(ServiceEvent, HandlersMayUnsubscribeWhileRaisedAndThrowingOnesAreLogged) {
    LogStream::Get().SetEcho(false, true);
    LogCapture capture;
    ServiceEvent<int> event{"test event"};
    std::vector<int> seen;
    // Captured by reference, because the first handler is subscribed before the id it will remove
    // exists. The id is filled in before anything is raised.
    int second = 0;
    event.Subscribe([&](int v) {
        seen.push_back(v);
        event.Unsubscribe(second);
    });
    second = event.Subscribe([&](int v) { seen.push_back(v * 10); });
    event.Subscribe([](int) { throw std::runtime_error("handler broke"); });
    // The first handler adds 1 and removes the second, which still runs for this raise and adds
    // 10. On the next raise only the first adds its value, 2. The third throws both times and
    // stops neither raise.
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Exception in test event handler: handler broke"));
    // An id that is already gone is answered with false.
    EXPECT_FALSE(event.Unsubscribe(second));
}

// The answer rules the headless runs choose, and the window's viewer pressing the overlay's buttons.
TEST_F(LocalAdsTest, AnswerRulesAndTheViewerDecideTheReward) {
    struct Case {
        LocalAdAnswer Answer;
        std::vector<Vector2> Presses; // overlay presses once the ad is on screen, as fractions of the screen
        std::vector<std::string> Events;
    };
    auto layout = TestAdOverlay::LayoutFor(720, 1280);
    // Presses are aimed from the layout itself, so the test keeps hitting the buttons if they
    // move.
    auto centre = [](const ScreenRect& r) { return Vector2{r.X + r.Width / 2, r.Y + r.Height / 2}; };
    const std::vector<Case> cases{
        {LocalAdAnswer::Reward, {}, {"opened", "unavailable", "rewarded Nuke", "closed"}},
        {LocalAdAnswer::Abandon, {}, {"opened", "unavailable", "closed"}},
        {LocalAdAnswer::Late, {}, {"opened", "unavailable", "closed", "rewarded Nuke"}},
        {LocalAdAnswer::Viewer, {centre(layout.Finish)}, {"opened", "unavailable", "rewarded Nuke", "closed"}},
        {LocalAdAnswer::Viewer, {centre(layout.Abandon)}, {"opened", "unavailable", "closed"}},
        // The close button abandons while the countdown runs; a press beside the buttons decides nothing.
        {LocalAdAnswer::Viewer, {{20, 20}, centre(layout.Close)}, {"opened", "unavailable", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Answer));
        LocalAdOptions options = Options();
        options.Answer = c.Answer;
        // The clock is not moved for the viewer cases, so their ads can end only through the
        // presses and not by running out of these 5 seconds.
        options.PlaySeconds = 5;
        auto local = std::make_shared<LocalAdMediation>(options);
        // The overlay's static calls name no ad service, so this one is installed for the length
        // of the case. Reset at the end keeps it from reaching the next case.
        ServiceSet set;
        set.Ads = local;
        Services::Install(set);
        EventLog log(*local);
        local->Init("app-key", {AdUnit::REWARDED_VIDEO}, true);
        local->Pump();
        log.Take();
        local->ShowRewardedVideo("Nuke");
        local->Pump();
        EXPECT_EQ(c.Answer == LocalAdAnswer::Viewer, TestAdOverlay::Current().Shown);
        for (Vector2 press : c.Presses) {
            // The overlay reports the pointer as taken even for the press beside the buttons, so
            // the game under an ad does not receive it.
            EXPECT_TRUE(TestAdOverlay::FeedPointer(press, true));
            EXPECT_TRUE(TestAdOverlay::FeedPointer(press, false));
        }
        if (c.Answer != LocalAdAnswer::Viewer)
            clock.Advance(5);
        // Several pumps, because some answers need more than one: a late reward comes after the
        // close.
        for (int i = 0; i < 3; ++i)
            local->Pump();
        auto events = log.Take();
        // The next video's "available" may fall within these pumps; it says nothing about the
        // reward, so it is dropped before comparing.
        events.erase(std::remove(events.begin(), events.end(), "available"), events.end());
        EXPECT_EQ(events, c.Events);
        EXPECT_FALSE(TestAdOverlay::FeedPointer({10, 10}, true)) << "the game has the pointer back";
        Services::Reset();
    }
}

} // namespace quorrel
