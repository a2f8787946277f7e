#pragma once
// The other three ad units: interstitials between actions (kept apart from rewarded ads by a cool-down), the
// banner at the top of the screen, and the offer wall whose credits are paid out as gems. The remove-ads item
// stops interstitials and the banner; rewarded ads and the offer wall stay.
#include <functional>
#include <map>
#include <string>

#include "foundation/vector_types.h"
#include "platform/singleton.h"

namespace quorrel {

class VxInterstitial : public Singleton<VxInterstitial> {
public:
    std::function<void()> onDone;
    bool ShowingAd = false;
    // Game-clock seconds before which no interstitial shows.
    float dontShowInterstitialsUntil = 0;

    void Initialize();
    bool IsReady() const;
    // Shows an interstitial when its setting, the remove-ads item and the cool-down allow; `newOnDone` runs when
    // it closes, or at once when it is skipped for the item or the cool-down.
    void ShowAd(std::function<void()> newOnDone);
    // Starts the cool-down after a rewarded ad (and after every interstitial).
    void RewardAdShown();

    void OnDestroy() override;

private:
    void OnClosed();
    int tokens[7] = {};
    bool subscribed = false;
};

class VxBanner : public Singleton<VxBanner> {
public:
    bool AdIsShowing = false;
    Vector2 BannerSize;

    void Initialize();
    void Hide();
    static float DPToPixels(float dp);
    static float PointsToPixels(float pt);

    void OnDestroy() override;

private:
    int tokens[6] = {};
    bool subscribed = false;
};

class VxOfferwall : public Singleton<VxOfferwall> {
public:
    static constexpr const char* PlacementId = "DefaultOfferWall";

    void Initialize();
    void OpenOfferwall();
    bool IsAvailable() const;
    // The "credits" entry of a credited event as a whole number: any number style ("12", "1,200", "12.0").
    static bool ParseCredits(const std::string& text, int& credits);
    void OnCredited(const std::map<std::string, std::string>& credit);

    void OnDestroy() override;

private:
    int tokens[6] = {};
    bool subscribed = false;
};

} // namespace quorrel
