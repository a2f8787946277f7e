#pragma once
// What waves, turrets, the hero and the turret shop ask of the rest of the game (ads, messages, sounds, HUD
// flights) through two narrow interfaces. The null objects do nothing visible and answer at once, so combat runs
// headless and in tests; the booted game installs the real ones when its windows and ad layer exist.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/vector_types.h"

namespace quorrel {

// One line of an ad offer: a description and the name of its icon.
struct AdOfferItem {
    std::string Description;
    std::string Image;
};

// An offer shown in the ad-bonus window.
struct AdBonusOffer {
    std::vector<AdOfferItem> Items;
    std::string SinkId;
    std::string RewardAnalyticId;
    std::string PlacementId;
    std::function<void()> OnReward;
    bool Free = false;
    std::function<void()> OnCancel; // empty: the offer has no cancel action
    bool NoPopUp = false;
};

// A rewarded video asked for directly.
struct RewardedAdRequest {
    std::function<void(bool rewarded)> OnReward;
    std::string PopupText;
    std::string PopupSubText;
    std::string AnalyticId;
    std::string Reward;
    std::string Placement;
};

class AdOutlet {
public:
    virtual ~AdOutlet() = default;

    // The ad-bonus window opens for an offer; false when it is open already or no rewarded ad is ready.
    virtual bool OpenBonusWindow() { return false; }
    virtual void DisplayBonusOffer(AdBonusOffer offer) {}
    // The ad-bonus window as a player sees it: open with an offer, its confirm and cancel buttons.
    virtual bool BonusWindowOpen() { return false; }
    virtual void ConfirmBonusWindow() {}
    virtual void DeclineBonusWindow() {}
    virtual bool RewardedAdReady() { return false; }
    virtual void ShowRewardedAd(RewardedAdRequest request) {
        if (request.OnReward)
            request.OnReward(false);
    }
    // "Couldn't load ad".
    virtual void ShowRewardedAdError() {}
    virtual void ShowInterstitial() {}
    // A rewarded ad or an interstitial is on screen (idle earnings pay nothing then).
    virtual bool AdShowing() { return false; }
    // A rewarded ad watched outside the ad-bonus window (idle earnings, battery) counts towards the streak.
    virtual void AdWatched() {}

    static AdOutlet& Current();
    static void SetCurrent(std::shared_ptr<AdOutlet> outlet);
    // False while the null object answers.
    static bool Installed();
};

class FeedbackOutlet {
public:
    enum class MessageLevel { INFO, WARNING, SUCCESS };
    enum class HapticPulse { Warning, Failure };
    enum class PitchVariation { None, Ascending, Random };

    virtual ~FeedbackOutlet() = default;

    virtual void PlaySound(const std::string& clip, float basePitch = 1,
                           PitchVariation variation = PitchVariation::None) {}
    virtual void Haptic(HapticPulse pulse) {}
    virtual void ShowMessage(MessageLevel level, const std::string& title, const std::string& text = "") {}
    virtual void Explosion(Vector3 position, Vector3 scale) {}
    virtual void Puff(Vector3 position, Vector3 scale) {}
    virtual void TapEffect(Vector2 screenPosition) {}
    // A smoke puff that fades by itself (enemy deaths).
    virtual void Smoke(Vector3 position) {}
    // Money, gem and skull icons flying to the HUD; onArrived runs when the icon lands (at once here).
    virtual void FlyCoin(Vector3 worldFrom) {}
    virtual void FlyGems(Vector3 worldFrom, int amount) {}
    virtual void FlySkull(Vector3 worldFrom, std::function<void()> onArrived) {
        if (onArrived)
            onArrived();
    }
    virtual void FloatingText(Vector3 worldAt, const std::string& text, const std::string& colourHex) {}
    // The HUD's red overlay after a lost round; alpha 0..1 reached over `seconds`.
    virtual void FadeRoundFailOverlay(float alpha, float seconds) {}
    virtual void SetNonstopLook(bool nonstop) {}
    // The summary window at the end of a prestige non-stop run.
    virtual void ShowNonstopSummary(int roundNumber) {}
    // Money flying out of the HUD's box button (a STATIC_MONEY payout).
    virtual void MoneyEarnedAtBoxButton(double amount) {}
    // Gems flying from the middle of the screen to the HUD.
    virtual void GemsEarned(int amount) {}

    static FeedbackOutlet& Current();
    static void SetCurrent(std::shared_ptr<FeedbackOutlet> outlet);
    // False while the null object answers.
    static bool Installed();
};

} // namespace quorrel
