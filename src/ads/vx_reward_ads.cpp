/*
 * Carries a rewarded ad from loading to payout and tells the caller the result.
 * StartRewardSequence waits for an ad, ShowReward plays it, and the mediation events then drive
 * OnRewarded, OnClosed or OnShowFailed. A non-null waitingOnFinished marks a request whose result
 * is still open, and Finish settles it and clears the request's data. The reward may arrive before
 * or after the close event, so OnClosed does not settle the request but starts a grace period that
 * Update ends.
 */
#include "ads/vx_reward_ads.h"

#include "ads/ad_counters.h"
#include "ads/ad_placements.h"
#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "foundation/vx.h"
#include "platform/app.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/services/services.h"

namespace quorrel {

namespace {

// Keeps an exception from a caller's callback from cutting short the state changes around it. It
// handles types derived from std::exception; others pass through.
template <class F> void Guarded(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Vx::LogError(std::string("Exception during ") + what + " callback: %", e.what());
    }
}

} // namespace

void VxRewardAds::Initialize() {
    // A second subscription would make each event fire twice and overwrite the tokens needed to
    // unsubscribe.
    if (subscribed)
        return;
    IAdMediation& ads = Services::Ads();
    tokens[0] = ads.OnRewardedVideoAvailabilityChanged.Subscribe([this](bool ready) { OnAvailabilityChanged(ready); });
    tokens[1] = ads.OnRewardedVideoOpened.Subscribe([] { Vx::Log("REWARDAD: Opened"); });
    tokens[2] = ads.OnRewardedVideoClosed.Subscribe([this] { OnClosed(); });
    tokens[3] = ads.OnRewardedVideoRewarded.Subscribe([this](const std::string& p) { OnRewarded(p); });
    tokens[4] = ads.OnRewardedVideoShowFailed.Subscribe([this](const AdError& e) { OnShowFailed(e.ToString()); });
    subscribed = true;
}

void VxRewardAds::OnDestroy() {
    // Runs before the early return, so the pause is lifted even if the object never subscribed or
    // the app is closing.
    LiftPause();
    if (!subscribed || App::Closing())
        return;
    try {
        IAdMediation& ads = Services::Ads();
        ads.OnRewardedVideoAvailabilityChanged.Unsubscribe(tokens[0]);
        ads.OnRewardedVideoOpened.Unsubscribe(tokens[1]);
        ads.OnRewardedVideoClosed.Unsubscribe(tokens[2]);
        ads.OnRewardedVideoRewarded.Unsubscribe(tokens[3]);
        ads.OnRewardedVideoShowFailed.Unsubscribe(tokens[4]);
    } catch (const std::exception& e) {
        Vx::LogError("Error unsubbing from ironsource reward ads: %", e.what());
    }
    subscribed = false;
    // A caller still waiting hears that its ad will not pay.
    if (auto finished = std::exchange(waitingOnFinished, nullptr))
        Guarded("waitingOnFinished", [&] { finished(false); });
}

bool VxRewardAds::IsReady() const {
    return Services::Ads().IsRewardedVideoAvailable();
}

int VxRewardAds::StartRewardSequence(std::function<void()> onReady, std::function<void()> onLoadFailure) {
    // There is one callback slot, and a newer call replaces the older one without notifying it.
    // The number lets the earlier caller notice: if it got 4 and ReadyRequest() now gives 5, its
    // callbacks are gone.
    ++readyRequest;
    if (IsReady()) {
        waitingOnLoadReady = nullptr;
        waitingOnLoadFailure = nullptr;
        // Runs before the number is returned, so a callback must not depend on the caller already
        // having it.
        if (onReady)
            Guarded("waitingOnLoadReady", onReady);
        return readyRequest;
    }
    waitingOnLoadReady = std::move(onReady);
    waitingOnLoadFailure = std::move(onLoadFailure);
    return readyRequest;
}

void VxRewardAds::ShowReward(RewardedAdRequest request) {
    if (waitingOnFinished) {
        if (ShowingAd) {
            // Only one ad can be on screen; the one playing keeps its reward.
            Vx::LogWarning("REWARDAD: An ad is already showing, % has to wait", request.Placement);
            if (request.OnReward)
                Guarded("waitingOnFinished", [&] { request.OnReward(false); });
            return;
        }
        // The earlier ad has closed and only waits for a late reward: its caller hears now, before this one
        // takes its place.
        Finish(false);
    }
    AnalyticsParameters parameters{{"source", request.AnalyticId}, {"reward", request.Reward}};
    // Refused before any request state is stored, so there is nothing to undo. The caller hears
    // false first, then the player sees the message.
    if (!IsReady()) {
        Vx::LogError("REWARDAD: Reward wasn't loaded! You need to call StartRewardSequence");
        if (request.OnReward)
            Guarded("waitingOnFinished", [&] { request.OnReward(false); });
        ErrorMessage();
        AdCounters::Get().RewardedUnavailable += 1;
        VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::RewardAdUnavailable), parameters);
        return;
    }
    currentAnalyticId = request.AnalyticId;
    currentRewardId = request.Reward;
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::RewardAdStarted), parameters);
    waitingOnFinished = std::move(request.OnReward);
    // An empty callback would make the request look finished, so a do-nothing one stands in to
    // keep the busy check and the late-reward wait working.
    if (!waitingOnFinished)
        waitingOnFinished = [](bool) {};
    rewardPopupText = request.PopupText;
    rewardPopupSubText = request.PopupSubText;
    // Clears the previous ad's mark, which would otherwise let Update end this request against an
    // old closing time.
    closedWithoutReward = false;
    ShowingAd = true;
    AdCounters::Get().RewardedShown += 1;
    Services::Ads().ShowRewardedVideo(request.Placement);
    if (GamePause* pause = GamePause::TryInstance())
        pause->PauseRequest(this);
}

void VxRewardAds::ErrorMessage() {
    // Limits the message to one per frame, since ShowReward shows it itself and a caller may ask
    // for it again through the outlet in the same frame.
    if (errorShownFrame == Time::FrameCount())
        return;
    errorShownFrame = Time::FrameCount();
    FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::WARNING, "Couldn't load ad");
}

void VxRewardAds::OnAvailabilityChanged(bool ready) {
    Vx::Log("REWARDAD: State change: %", ready ? "True" : "False");
    // Losing availability does not fail the waiting caller; its callbacks stay in place for the
    // next ad that loads.
    if (!ready)
        return;
    // Both slots are emptied before the callback runs, because it may call StartRewardSequence
    // again and the new callbacks must survive.
    waitingOnLoadFailure = nullptr;
    if (auto ready = std::exchange(waitingOnLoadReady, nullptr))
        Guarded("waitingOnLoadReady", ready);
}

void VxRewardAds::OnClosed() {
    Vx::Log("REWARDAD: Closed");
    // The interstitial cool-down starts at the close, whether or not a reward was earned.
    if (VxInterstitial* interstitial = VxInterstitial::TryInstance())
        interstitial->RewardAdShown();
    LiftPause();
    // Closed before its reward: the ad is off screen whatever follows, so idle earnings and the pause go on.
    ShowingAd = false;
    // If the reward came first, Finish has already emptied this slot and no grace period is
    // needed.
    if (waitingOnFinished) {
        closedWithoutReward = true;
        closedAt = Time::RealtimeSinceStartup();
    }
}

void VxRewardAds::OnRewarded(const std::string& placement) {
    Vx::Log("REWARDAD: Rewarded");
    // Taken out of the slot before the call, so that Finish(true) below does not find it and
    // report false to a caller that was just paid.
    auto finished = std::exchange(waitingOnFinished, nullptr);
    if (!finished) {
        Vx::LogWarning("REWARDAD: A reward for % arrived with nobody waiting for it", placement);
        return;
    }
    bool ok = true;
    try {
        finished(true);
    } catch (const std::exception& e) {
        ok = false;
        Vx::LogError("Exception during waitingOnFinished callback: %", e.what());
    }
    AdCounters& counters = AdCounters::Get();
    // Needs currentAnalyticId, which Finish clears, so it has to come before that call. The ad
    // counts as earned even if the callback threw; just the success message is withheld.
    counters.EarnedBySource[currentAnalyticId] += 1;
    if (ok && !rewardPopupText.empty())
        FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::SUCCESS, rewardPopupText,
                                              rewardPopupSubText);
    Finish(true);
}

void VxRewardAds::OnShowFailed(const std::string& error) {
    Vx::LogError("REWARDAD: Failed with message: %", error);
    LiftPause();
    ShowingAd = false;
    if (auto failure = std::exchange(waitingOnLoadFailure, nullptr))
        Guarded("waitingOnLoadFailure", failure);
    Finish(false);
}

void VxRewardAds::Finish(bool rewarded) {
    Vx::Log("REWARDED: Finishing");
    // Logged before the ids are cleared at the end, or the event would carry empty values.
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::RewardAdWatched),
                          AnalyticsParameters{{"source", currentAnalyticId}, {"reward", currentRewardId}});
    AdCounters& counters = AdCounters::Get();
    if (rewarded)
        counters.RewardedEarned += 1;
    // A caller that did not get its reward hears false, once.
    if (auto finished = std::exchange(waitingOnFinished, nullptr)) {
        counters.RewardedNotEarned += 1;
        Guarded("waitingOnFinished", [&] { finished(false); });
    }
    ShowingAd = false;
    // Ends the grace period; left set, it could bring Update back here.
    closedWithoutReward = false;
    currentAnalyticId.clear();
    currentRewardId.clear();
    rewardPopupText.clear();
    rewardPopupSubText.clear();
}

void VxRewardAds::Update(float) {
    // Gives a reward that trails the close event LateRewardSeconds to arrive, on the same clock
    // that stamped closedAt. After that the caller hears false, and a reward arriving later finds
    // nobody waiting.
    if (AwaitingLateReward() && Time::RealtimeSinceStartup() - closedAt >= LateRewardSeconds)
        Finish(false);
}

void VxRewardAds::LiftPause() {
    if (GamePause* pause = GamePause::TryInstance())
        pause->RemovePauseRequest(this, true);
}

} // namespace quorrel
