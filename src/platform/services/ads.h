#pragma once
// The ad mediation service: rewarded video, interstitial, banner and offer wall, with their events. Every
// event is raised on the main thread from Pump(), never from inside the call that caused it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/service_event.h"

namespace quorrel {

enum class AdUnit { REWARDED_VIDEO, INTERSTITIAL, BANNER, OFFERWALL };

struct AdError {
    int Code = 0;
    std::string Description;
    // "code: description", as written into logs.
    std::string ToString() const;
};

enum class BannerPosition { TOP, BOTTOM };

class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    virtual std::string Name() const = 0;

    // Starts the service for the given ad units; the app key is a build setting and is never logged.
    virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units, bool userConsent) = 0;
    // False until Init succeeded; the offline service never starts.
    virtual bool Started() const = 0;
    // The app went to the background (true) or came back.
    virtual void SetPaused(bool paused) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placementName) = 0;

    virtual bool IsInterstitialReady() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;

    // Loads a banner of the service's adaptive size and shows it once loaded.
    virtual void LoadBanner(BannerPosition position) = 0;
    virtual void HideBanner() = 0;

    virtual bool IsOfferwallAvailable() const = 0;
    virtual void ShowOfferwall(const std::string& placementName) = 0;
    // Asks for credits earned in the offer wall since the last ask; answered by OnOfferwallCredited.
    virtual void GetOfferwallCredits() = 0;

    virtual void Pump() = 0;

    ServiceEvent<bool> OnRewardedVideoAvailabilityChanged{"rewarded video availability"};
    ServiceEvent<> OnRewardedVideoOpened{"rewarded video opened"};
    ServiceEvent<> OnRewardedVideoClosed{"rewarded video closed"};
    ServiceEvent<std::string> OnRewardedVideoRewarded{"rewarded video rewarded"}; // the placement name
    ServiceEvent<AdError> OnRewardedVideoShowFailed{"rewarded video show failed"};

    ServiceEvent<> OnInterstitialReady{"interstitial ready"};
    ServiceEvent<AdError> OnInterstitialLoadFailed{"interstitial load failed"};
    ServiceEvent<> OnInterstitialShowSucceeded{"interstitial show succeeded"};
    ServiceEvent<AdError> OnInterstitialShowFailed{"interstitial show failed"};
    ServiceEvent<> OnInterstitialClicked{"interstitial clicked"};
    ServiceEvent<> OnInterstitialOpened{"interstitial opened"};
    ServiceEvent<> OnInterstitialClosed{"interstitial closed"};

    ServiceEvent<> OnBannerLoaded{"banner loaded"};
    ServiceEvent<AdError> OnBannerLoadFailed{"banner load failed"};
    ServiceEvent<> OnBannerClicked{"banner clicked"};
    ServiceEvent<> OnBannerScreenPresented{"banner screen presented"};
    ServiceEvent<> OnBannerScreenDismissed{"banner screen dismissed"};
    ServiceEvent<> OnBannerLeftApplication{"banner left application"};

    ServiceEvent<> OnOfferwallOpened{"offerwall opened"};
    ServiceEvent<> OnOfferwallClosed{"offerwall closed"};
    ServiceEvent<bool> OnOfferwallAvailable{"offerwall available"};
    // Members "credits", "totalCredits" and "totalCreditsFlag", as decimal or "True"/"False" texts.
    ServiceEvent<std::map<std::string, std::string>> OnOfferwallCredited{"offerwall credited"};
    ServiceEvent<AdError> OnOfferwallShowFailed{"offerwall show failed"};
    ServiceEvent<AdError> OnOfferwallCreditsFailed{"offerwall credits failed"};
};

// Never starts: nothing is available, every show and load fails with an event on the next Pump.
std::shared_ptr<IAdMediation> MakeOfflineAdMediation();

} // namespace quorrel
