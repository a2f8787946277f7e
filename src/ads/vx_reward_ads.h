#pragma once
// Rewarded videos on the ad mediation service. A caller asks for an ad with a callback that hears true when the
// player earned the reward, false when not; the game stands paused while the ad plays. One ad at a time: a
// caller arriving while an ad is on screen hears false at once, and every caller hears back exactly once.
#include <cstdint>
#include <functional>
#include <string>

#include "outlets/combat_outlets.h"
#include "platform/singleton.h"

namespace quorrel {

class VxRewardAds : public Singleton<VxRewardAds> {
public:
    // Real seconds a closed ad may still deliver its reward (some networks send it after the close) before its
    // caller hears false.
    static constexpr double LateRewardSeconds = 1;

    std::function<void()> waitingOnLoadReady;
    std::function<void()> waitingOnLoadFailure;
    std::function<void(bool)> waitingOnFinished;
    std::string currentAnalyticId;
    std::string currentRewardId;
    // A rewarded ad was started and is on screen.
    bool ShowingAd = false;
    std::string rewardPopupText;
    std::string rewardPopupSubText;

    // Subscribes to the service's rewarded-video events.
    void Initialize();
    bool IsReady() const;
    // Calls onReady at once when an ad is available; otherwise keeps both callbacks (replacing earlier ones) for
    // the service's availability and failure events. Returns the request's number, see ReadyRequest.
    int StartRewardSequence(std::function<void()> onReady, std::function<void()> onLoadFailure);
    // The number of the request whose callbacks are kept; another number means that request was replaced.
    int ReadyRequest() const { return readyRequest; }
    void ShowReward(RewardedAdRequest request);
    // "Couldn't load ad", at most once a frame.
    void ErrorMessage();
    // Waiting for a closed ad's late reward.
    bool AwaitingLateReward() const { return waitingOnFinished && closedWithoutReward; }

    void Update(float dt) override;
    void OnDestroy() override;

private:
    void OnAvailabilityChanged(bool ready);
    void OnClosed();
    void OnRewarded(const std::string& placement);
    void OnShowFailed(const std::string& error);
    void Finish(bool rewarded);
    void LiftPause();

    int tokens[5] = {};
    bool subscribed = false;
    bool closedWithoutReward = false;
    double closedAt = 0;
    int readyRequest = 0;
    int64_t errorShownFrame = -1;
};

} // namespace quorrel
