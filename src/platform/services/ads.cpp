/*
 * Stands in for an ad network when there is none: state queries answer false and requests turn
 * into failure events. Requests go through Fail, which logs them and puts the matching event into
 * an AnswerQueue, and Pump delivers it. Callers get their answer by the same path as with a
 * working service, so they must keep calling Pump to receive it.
 */
#include "platform/services/ads.h"

#include "foundation/log_stream.h"
#include "platform/services/answer_queue.h"

namespace quorrel {

std::string AdError::ToString() const {
    // The offline error below, for example, reads "0: Ad mediation is offline".
    return std::to_string(Code) + ": " + Description;
}

namespace {

class OfflineAdMediation : public IAdMediation {
public:
    std::string Name() const override { return "offline ads"; }
    void Init(const std::string&, const std::vector<AdUnit>&, bool) override { Log("not started"); }
    bool Started() const override { return false; }
    void SetPaused(bool) override {}

    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo(const std::string&) override { Fail("rewarded video", OnRewardedVideoShowFailed); }
    bool IsInterstitialReady() const override { return false; }
    void LoadInterstitial() override { Fail("interstitial load", OnInterstitialLoadFailed); }
    void ShowInterstitial() override { Fail("interstitial", OnInterstitialShowFailed); }
    void LoadBanner(BannerPosition) override { Fail("banner load", OnBannerLoadFailed); }
    void HideBanner() override {}
    bool IsOfferwallAvailable() const override { return false; }
    void ShowOfferwall(const std::string&) override { Fail("offer wall", OnOfferwallShowFailed); }
    void GetOfferwallCredits() override { Fail("offer wall credits", OnOfferwallCreditsFailed); }
    void Pump() override { answers.Pump(); }

private:
    static void Log(const std::string& text) {
        LogStream::Get().Write(LogLevel::Info, "Ad mediation offline: " + text);
    }

    void Fail(const std::string& what, ServiceEvent<AdError>& event) {
        Log(what + " fails");
        // The event is captured by reference, which holds because it is a member of this same
        // object: the queue goes away with the object, so no answer outlives its event.
        answers.Post([&event] { event.Raise(AdError{0, "Ad mediation is offline"}); });
    }

    AnswerQueue answers;
};

} // namespace

std::shared_ptr<IAdMediation> MakeOfflineAdMediation() {
    return std::make_shared<OfflineAdMediation>();
}

} // namespace quorrel
