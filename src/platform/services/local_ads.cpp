/*
 * Plays pretend ads: an ad is a record in `showing` plus a close that runs later, and
 * options.Answer decides how it ends. Loads and shows change the flags, and the listeners hear of
 * it through events that go into one queue and are raised from Pump, so they hear nothing unless
 * Pump keeps being called. Init with an app key has to come first; before that, loads and shows
 * are refused with NotStarted. One ad can be on screen at a time, whichever unit it belongs to,
 * and closing a rewarded video starts the load of the next.
 */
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

bool ParseLocalAdAnswer(const std::string& text, LocalAdAnswer& answer) {
    static const std::pair<const char*, LocalAdAnswer> names[] = {{"reward", LocalAdAnswer::Reward},
                                                                  {"none", LocalAdAnswer::None},
                                                                  {"abandon", LocalAdAnswer::Abandon},
                                                                  {"late", LocalAdAnswer::Late},
                                                                  {"viewer", LocalAdAnswer::Viewer}};
    for (const auto& [name, value] : names)
        if (text == name) {
            answer = value;
            return true;
        }
    return false;
}

// `options` is declared before `events`, so its Clock is already in place when the queue takes it;
// by then `o` has been moved from.
LocalAdMediation::LocalAdMediation(LocalAdOptions o) : options(std::move(o)), events(options.Clock) {
    hasFill = options.Answer != LocalAdAnswer::None;
}

void LocalAdMediation::SetAnswer(LocalAdAnswer answer) {
    options.Answer = answer;
    SetFill(answer != LocalAdAnswer::None);
}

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
                // The fill is read when the load ends, not when Init ran: with LoadSeconds 0.5, a
                // SetFill(false) after 0.2 seconds makes this raise false.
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
    if (!fill)
        interstitialReady = false;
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
            // Several loads can be under way, for example from Init and from a SetFill(true) soon
            // after. The first to end makes the video available; the second finds it so and raises
            // nothing.
            if (!hasFill || rewardedAvailable || showing)
                return;
            rewardedAvailable = true;
            OnRewardedVideoAvailabilityChanged.Raise(true);
        },
        options.LoadSeconds);
}

// An injected error is spent only on a show that could have started; when the unit is not ready or
// another ad is up, it stays for a later show. `failed` is captured by reference, which works
// because callers pass event members of this same object.
bool LocalAdMediation::RefuseShow(bool ready, ServiceEvent<AdError>& failed) {
    AdError error;
    if (ready && !showing && !nextShowError)
        return false;
    if (ready && !showing)
        error = *std::exchange(nextShowError, std::nullopt);
    else
        error = started ? NoFill : NotStarted;
    Log("show failed: " + error.ToString());
    Later([&failed, error] { failed.Raise(error); });
    return true;
}

bool LocalAdMediation::RefuseLoad(ServiceEvent<AdError>& failed) {
    if (started && hasFill)
        return false;
    AdError error = started ? NoFill : NotStarted;
    Later([&failed, error] { failed.Raise(error); });
    return true;
}

void LocalAdMediation::Play(AdUnit unit, const std::string& placement, std::function<void()> opened,
                            std::function<void(bool watched)> closed) {
    showing = ShowingTestAd{unit, placement, options.PlaySeconds};
    showEndsAt = events.Now() + options.PlaySeconds;
    ++adsShown;
    Log("playing " + (placement.empty() ? std::string("an interstitial") : placement));
    Later(std::move(opened));
    // `showing` is cleared before `closed` runs, so a listener of the close event can show another
    // ready ad at once instead of being refused because of this one.
    auto close = [this, unit, closed = std::move(closed)](bool watched) {
        showing.reset();
        viewerClose = nullptr;
        if (unit == AdUnit::REWARDED_VIDEO)
            LoadRewarded();
        closed(watched);
    };
    if (options.Answer == LocalAdAnswer::Viewer) {
        viewerClose = std::move(close);
        return;
    }
    bool watched = options.Answer != LocalAdAnswer::Abandon;
    Later([close, watched] { close(watched); }, options.PlaySeconds);
}

void LocalAdMediation::FinishShowing() {
    if (!WaitsForViewer())
        return;
    Log("the viewer finished the ad");
    // viewerClose is emptied now, before the queued close runs, so a second press in the same
    // frame fails WaitsForViewer and cannot close or pay twice. The explicit nullptr is needed
    // because a moved-from std::function has no guaranteed state.
    auto close = std::move(viewerClose);
    viewerClose = nullptr;
    Later([close] { close(true); });
}

void LocalAdMediation::AbandonShowing() {
    if (!WaitsForViewer())
        return;
    Log("the viewer abandoned the ad");
    auto close = std::move(viewerClose);
    viewerClose = nullptr;
    Later([close] { close(false); });
}

void LocalAdMediation::ShowRewardedVideo(const std::string& placementName) {
    if (RefuseShow(rewardedAvailable, OnRewardedVideoShowFailed))
        return;
    rewardedAvailable = false;
    // The skip flag is spent after the show was accepted, so a refused show leaves it for the next
    // one, while an abandoned ad uses it up.
    bool reward = !std::exchange(skipNextReward, false);
    Play(
        AdUnit::REWARDED_VIDEO, placementName,
        [this] {
            OnRewardedVideoOpened.Raise();
            OnRewardedVideoAvailabilityChanged.Raise(false);
        },
        [this, placementName, reward](bool watched) {
            if (!reward || !watched) {
                OnRewardedVideoClosed.Raise();
            } else if (options.Answer == LocalAdAnswer::Late) {
                OnRewardedVideoClosed.Raise();
                Later([this, placementName] { OnRewardedVideoRewarded.Raise(placementName); });
            } else {
                OnRewardedVideoRewarded.Raise(placementName);
                OnRewardedVideoClosed.Raise();
            }
        });
}

void LocalAdMediation::LoadInterstitial() {
    if (RefuseLoad(OnInterstitialLoadFailed))
        return;
    Later(
        [this] {
            interstitialReady = true;
            OnInterstitialReady.Raise();
        },
        options.LoadSeconds);
}

void LocalAdMediation::ShowInterstitial() {
    if (RefuseShow(interstitialReady, OnInterstitialShowFailed))
        return;
    interstitialReady = false;
    Play(
        AdUnit::INTERSTITIAL, "",
        [this] {
            OnInterstitialOpened.Raise();
            OnInterstitialShowSucceeded.Raise();
        },
        [this](bool) { OnInterstitialClosed.Raise(); });
}

void LocalAdMediation::LoadBanner(BannerPosition) {
    if (RefuseLoad(OnBannerLoadFailed))
        return;
    bannerWanted = true;
    Later(
        [this] {
            // bannerWanted lets a HideBanner during the load win: the banner stays hidden although
            // OnBannerLoaded is still raised.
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
    if (RefuseShow(offerwallAvailable, OnOfferwallShowFailed))
        return;
    Play(
        AdUnit::OFFERWALL, placementName, [this] { OnOfferwallOpened.Raise(); },
        [this](bool watched) {
            // A finished visit of the test offer wall earns a few credits, paid at the next credits request.
            if (watched)
                pendingCredits += OfferwallCreditsPerVisit;
            OnOfferwallClosed.Raise();
        });
}

void LocalAdMediation::GetOfferwallCredits() {
    if (!started) {
        Later([this] { OnOfferwallCreditsFailed.Raise(NotStarted); });
        return;
    }
    if (pendingCredits == 0)
        return;
    // The pending sum is emptied before the event is queued, so a second request before the next
    // Pump pays nothing more. With two finished visits claimed one by one, the second event says
    // credits 10 and totalCredits 20.
    int credits = pendingCredits;
    pendingCredits = 0;
    totalCredits += credits;
    std::map<std::string, std::string> credit{{"credits", std::to_string(credits)},
                                              {"totalCredits", std::to_string(totalCredits)},
                                              {"totalCreditsFlag", "False"}};
    Later([this, credit] { OnOfferwallCredited.Raise(credit); });
}

std::optional<ShowingTestAd> LocalAdMediation::Showing() const {
    if (!showing)
        return std::nullopt;
    ShowingTestAd ad = *showing;
    // An ad that waits for the viewer can outlast its countdown, so the result stops at zero: 3
    // seconds of play, asked about 5 seconds after the start, gives 0 and not -2.
    ad.SecondsLeft = std::max(0.0, showEndsAt - events.Now());
    return ad;
}

void LocalAdMediation::Pump() {
    events.Pump();
}

} // namespace quorrel
