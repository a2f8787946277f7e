#pragma once
// The embedded default ad service: test ads that "play" for a while of real time and then reward, with the
// availability and the events a real mediation service raises. Tests switch availability and outcomes.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/ads.h"
#include "platform/services/answer_queue.h"

namespace quorrel {

// How the local service answers a shown ad. Headless runs pick a rule; the window lets a person decide.
enum class LocalAdAnswer {
    Reward,  // plays for PlaySeconds, pays its reward, closes
    None,    // no fill: nothing ever becomes available
    Abandon, // plays, then closes without the reward
    Late,    // plays, closes, and the reward arrives a frame after the close (as some networks send it)
    Viewer,  // stays on screen until a person finishes or abandons it (the window's test ad overlay)
};

// "reward", "none", "abandon", "late", "viewer"; false for any other text.
bool ParseLocalAdAnswer(const std::string& text, LocalAdAnswer& answer);

struct LocalAdOptions {
    double PlaySeconds = 3; // how long a test ad plays (the viewer's countdown); 0 in tests
    LocalAdAnswer Answer = LocalAdAnswer::Reward;
    double LoadSeconds = 0.5; // how long loading an ad takes after Init or after one was shown
    ServiceClock Clock;       // steady time when empty
};

// The ad on screen, for whoever draws the test ad overlay.
struct ShowingTestAd {
    AdUnit Unit = AdUnit::REWARDED_VIDEO;
    std::string Placement;
    double SecondsLeft = 0;
};

class LocalAdMediation : public IAdMediation {
public:
    static constexpr int OfferwallCreditsPerVisit = 10;

    explicit LocalAdMediation(LocalAdOptions options);

    std::string Name() const override { return "local test ads"; }
    void Init(const std::string& appKey, const std::vector<AdUnit>& units, bool userConsent) override;
    bool Started() const override { return started; }
    void SetPaused(bool paused) override;

    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    void ShowRewardedVideo(const std::string& placementName) override;
    bool IsInterstitialReady() const override { return interstitialReady; }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void LoadBanner(BannerPosition position) override;
    void HideBanner() override;
    bool IsOfferwallAvailable() const override { return offerwallAvailable; }
    void ShowOfferwall(const std::string& placementName) override;
    void GetOfferwallCredits() override;

    void Pump() override;

    // Test controls. Changes the rule for the ads shown from now on; None also takes the fill away.
    void SetAnswer(LocalAdAnswer answer);
    LocalAdAnswer Answer() const { return options.Answer; }
    // How long the ads shown from now on play (the viewer's countdown).
    void SetPlaySeconds(double seconds) { options.PlaySeconds = seconds; }
    // The person at the overlay finishes the ad on screen (its reward is paid) or abandons it (nothing is paid).
    // Either is ignored when no ad is on screen or it already closes by itself.
    void FinishShowing();
    void AbandonShowing();
    // True while the ad on screen waits for the person rather than closing by itself.
    bool WaitsForViewer() const { return showing && viewerClose != nullptr; }
    // No fill: loads fail and nothing becomes available until fill returns.
    void SetFill(bool hasFill);
    // The next rewarded video closes without its reward.
    void SkipNextReward() { skipNextReward = true; }
    // The next show of any unit fails with `error`.
    void FailNextShow(AdError error) { nextShowError = std::move(error); }
    // Credits the offer wall pays out at the next GetOfferwallCredits.
    void AddOfferwallCredits(int credits) { pendingCredits += credits; }

    std::optional<ShowingTestAd> Showing() const;
    bool BannerShowing() const { return bannerShowing; }
    int AdsShown() const { return adsShown; }

private:
    void Later(std::function<void()> event, double seconds = 0);
    void LoadRewarded();
    // True (and the failure event queued) when a show cannot start.
    bool RefuseShow(bool ready, ServiceEvent<AdError>& failed);
    bool RefuseLoad(ServiceEvent<AdError>& failed);
    // Puts a test ad on screen: `opened` on the next frame, `closed` once it has played.
    // `closed` hears whether the ad was watched to its end.
    void Play(AdUnit unit, const std::string& placement, std::function<void()> opened,
              std::function<void(bool watched)> closed);

    LocalAdOptions options;
    AnswerQueue events;
    bool started = false;
    bool paused = false;
    bool hasFill = true;
    bool rewardedAvailable = false;
    bool interstitialReady = false;
    bool offerwallAvailable = false;
    bool bannerShowing = false;
    bool bannerWanted = false;
    bool skipNextReward = false;
    std::optional<AdError> nextShowError;
    int pendingCredits = 0;
    int totalCredits = 0;
    int adsShown = 0;
    std::optional<ShowingTestAd> showing;
    double showEndsAt = 0;
    // The close of an ad that waits for the viewer: called with true when finished, false when abandoned.
    std::function<void(bool finished)> viewerClose;
};

} // namespace quorrel
