#include "platform/services/local_ads.h"

#include <algorithm>

#include "foundation/log_stream.h"

namespace quorrel {

namespace {
const AdError NoFill{509, "No ads to show"};
const AdError NotStarted{510, "Ad unit not started"};

void Log(const std::string& text) {
    LogStream::Get().Write(LogLevel::Info, "Local test ads: " + text);
}
} // namespace

LocalAdMediation::LocalAdMediation(LocalAdOptions options) : options(std::move(options)), events(this->options.Clock) {}

void LocalAdMediation::Later(std::function<void()> event, double seconds) {
    events.Post(std::move(event), {1, seconds});
}

void LocalAdMediation::Init(const std::string& appKey, const std::vector<AdUnit>& units, bool) {
    if (appKey.empty()) {
        LogStream::Get().Write(LogLevel::Warning, "Local test ads: no app key, not started");
        return;
    }
    started = true;
    Log("started with " + std::to_string(units.size()) + " ad units");
    auto has = [&](AdUnit unit) { return std::find(units.begin(), units.end(), unit) != units.end(); };
    if (has(AdUnit::REWARDED_VIDEO))
        LoadRewarded();
    if (has(AdUnit::OFFERWALL))
        Later(
            [this] {
                offerwallAvailable = hasFill;
                OnOfferwallAvailable.Raise(offerwallAvailable);
            },
            options.LoadSeconds);
}

void LocalAdMediation::SetPaused(bool isPaused) {
    paused = isPaused;
    Log(paused ? "app paused" : "app resumed");
}

void LocalAdMediation::SetFill(bool fill) {
    hasFill = fill;
    if (!fill && rewardedAvailable) {
        rewardedAvailable = false;
        Later([this] { OnRewardedVideoAvailabilityChanged.Raise(false); });
    } else if (fill && started) {
        LoadRewarded();
    }
}

void LocalAdMediation::LoadRewarded() {
    Later(
        [this] {
            if (!hasFill || rewardedAvailable || showing)
                return;
            rewardedAvailable = true;
            OnRewardedVideoAvailabilityChanged.Raise(true);
        },
        options.LoadSeconds);
}

bool LocalAdMediation::TakeShowError(AdError& error) {
    if (!nextShowError)
        return false;
    error = *nextShowError;
    nextShowError.reset();
    return true;
}

void LocalAdMediation::ShowRewardedVideo(const std::string& placementName) {
    AdError error;
    if (!rewardedAvailable || showing || TakeShowError(error)) {
        if (!rewardedAvailable || showing)
            error = started ? NoFill : NotStarted;
        Log("rewarded video for " + placementName + " failed: " + error.ToString());
        Later([this, error] { OnRewardedVideoShowFailed.Raise(error); });
        return;
    }
    rewardedAvailable = false;
    showing = ShowingTestAd{AdUnit::REWARDED_VIDEO, placementName, options.PlaySeconds};
    showEndsAt = events.Now() + options.PlaySeconds;
    ++adsShown;
    bool reward = !skipNextReward;
    skipNextReward = false;
    Log("playing rewarded video for " + placementName);
    Later([this] {
        OnRewardedVideoOpened.Raise();
        OnRewardedVideoAvailabilityChanged.Raise(false);
    });
    Later(
        [this, placementName, reward] {
            if (reward)
                OnRewardedVideoRewarded.Raise(placementName);
            Finish(AdUnit::REWARDED_VIDEO);
            OnRewardedVideoClosed.Raise();
        },
        options.PlaySeconds);
}

void LocalAdMediation::LoadInterstitial() {
    if (!started || !hasFill) {
        AdError error = started ? NoFill : NotStarted;
        Later([this, error] { OnInterstitialLoadFailed.Raise(error); });
        return;
    }
    Later(
        [this] {
            interstitialReady = true;
            OnInterstitialReady.Raise();
        },
        options.LoadSeconds);
}

void LocalAdMediation::ShowInterstitial() {
    AdError error;
    if (!interstitialReady || showing || TakeShowError(error)) {
        if (!interstitialReady || showing)
            error = started ? NoFill : NotStarted;
        Later([this, error] { OnInterstitialShowFailed.Raise(error); });
        return;
    }
    interstitialReady = false;
    showing = ShowingTestAd{AdUnit::INTERSTITIAL, "", options.PlaySeconds};
    showEndsAt = events.Now() + options.PlaySeconds;
    ++adsShown;
    Log("playing interstitial");
    Later([this] {
        OnInterstitialOpened.Raise();
        OnInterstitialShowSucceeded.Raise();
    });
    Later(
        [this] {
            Finish(AdUnit::INTERSTITIAL);
            OnInterstitialClosed.Raise();
        },
        options.PlaySeconds);
}

void LocalAdMediation::LoadBanner(BannerPosition) {
    if (!started || !hasFill) {
        AdError error = started ? NoFill : NotStarted;
        Later([this, error] { OnBannerLoadFailed.Raise(error); });
        return;
    }
    bannerWanted = true;
    Later(
        [this] {
            bannerShowing = bannerWanted;
            OnBannerLoaded.Raise();
        },
        options.LoadSeconds);
}

void LocalAdMediation::HideBanner() {
    bannerWanted = false;
    bannerShowing = false;
}

void LocalAdMediation::ShowOfferwall(const std::string& placementName) {
    AdError error;
    if (!offerwallAvailable || showing || TakeShowError(error)) {
        if (!offerwallAvailable || showing)
            error = started ? NoFill : NotStarted;
        Later([this, error] { OnOfferwallShowFailed.Raise(error); });
        return;
    }
    showing = ShowingTestAd{AdUnit::OFFERWALL, placementName, options.PlaySeconds};
    showEndsAt = events.Now() + options.PlaySeconds;
    Log("showing the offer wall " + placementName);
    Later([this] { OnOfferwallOpened.Raise(); });
    Later(
        [this] {
            Finish(AdUnit::OFFERWALL);
            OnOfferwallClosed.Raise();
        },
        options.PlaySeconds);
}

void LocalAdMediation::GetOfferwallCredits() {
    if (!started) {
        Later([this] { OnOfferwallCreditsFailed.Raise(NotStarted); });
        return;
    }
    if (pendingCredits == 0)
        return;
    int credits = pendingCredits;
    pendingCredits = 0;
    totalCredits += credits;
    std::map<std::string, std::string> credit{{"credits", std::to_string(credits)},
                                              {"totalCredits", std::to_string(totalCredits)},
                                              {"totalCreditsFlag", "False"}};
    Later([this, credit] { OnOfferwallCredited.Raise(credit); });
}

void LocalAdMediation::Finish(AdUnit unit) {
    showing.reset();
    if (unit == AdUnit::REWARDED_VIDEO)
        LoadRewarded();
}

std::optional<ShowingTestAd> LocalAdMediation::Showing() const {
    if (!showing)
        return std::nullopt;
    ShowingTestAd ad = *showing;
    ad.SecondsLeft = std::max(0.0, showEndsAt - events.Now());
    return ad;
}

void LocalAdMediation::Pump() {
    events.Pump();
}

} // namespace quorrel
