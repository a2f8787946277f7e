/*
 * Connects gameplay to the ad objects of the current world scene. BuildWorld creates those
 * objects, the two initialize functions prepare them, and the outlet set by Install forwards
 * requests to whichever instance exists at the moment of the call. The outlet stores no pointers,
 * so it can outlive a scene. Without an instance its queries answer false, and its commands do
 * nothing, except ShowRewardedAd, which has a fallback.
 */
#include "ads/ads_setup.h"

#include <algorithm>

#include "ads/ad_bonus_details.h"
#include "ads/ad_bonus_displays.h"
#include "ads/ad_placements.h"
#include "ads/random_ad_bonus.h"
#include "ads/vx_reward_ads.h"
#include "combat/enemies.h"
#include "config/config.h"

namespace quorrel {

// False means either that there is no window or that the window refused to open; callers cannot
// tell the two apart.
bool GameAdOutlet::OpenBonusWindow() {
    AdBonusDetails* window = AdBonusDetails::TryInstance();
    return window && window->OpenWindow();
}

void GameAdOutlet::DisplayBonusOffer(AdBonusOffer offer) {
    if (AdBonusDetails* window = AdBonusDetails::TryInstance())
        window->Display(std::move(offer));
}

bool GameAdOutlet::RewardedAdReady() {
    VxRewardAds* ads = VxRewardAds::TryInstance();
    return ads && ads->IsReady();
}

// Without a rewarded-ad object the base class handles the request, so it is not silently dropped
// here. The request is moved in just one of the two branches.
void GameAdOutlet::ShowRewardedAd(RewardedAdRequest request) {
    if (VxRewardAds* ads = VxRewardAds::TryInstance())
        ads->ShowReward(std::move(request));
    else
        AdOutlet::ShowRewardedAd(std::move(request));
}

void GameAdOutlet::ShowRewardedAdError() {
    if (VxRewardAds* ads = VxRewardAds::TryInstance())
        ads->ErrorMessage();
}

void GameAdOutlet::ShowInterstitial() {
    // Passes an empty callback: callers of the outlet are not told when the interstitial closes.
    if (VxInterstitial* interstitial = VxInterstitial::TryInstance())
        interstitial->ShowAd({});
}

bool GameAdOutlet::BonusWindowOpen() {
    AdBonusDetails* window = AdBonusDetails::TryInstance();
    return window && window->IsOpen;
}

void GameAdOutlet::ConfirmBonusWindow() {
    if (AdBonusDetails* window = AdBonusDetails::TryInstance())
        window->PressConfirm();
}

void GameAdOutlet::DeclineBonusWindow() {
    if (AdBonusDetails* window = AdBonusDetails::TryInstance())
        window->PressClose();
}

bool GameAdOutlet::AdShowing() {
    VxRewardAds* ads = VxRewardAds::TryInstance();
    VxInterstitial* interstitial = VxInterstitial::TryInstance();
    return (ads && ads->ShowingAd) || (interstitial && interstitial->ShowingAd);
}

void GameAdOutlet::AdWatched() {
    if (AdBonusDetails* window = AdBonusDetails::TryInstance())
        window->Streak.AdWatched();
}

namespace AdsSetup {

void BuildWorld(Node& root) {
    Node* ads = Node::Create("Ads", &root);
    ads->AddComponent<VxRewardAds>();
    ads->AddComponent<VxInterstitial>();
    ads->AddComponent<VxBanner>();
    ads->AddComponent<VxOfferwall>();
    ads->AddComponent<AdBonusDetails>();
    ads->AddComponent<AdBonusDisplays>();
    ads->AddComponent<RandomAdBonusButtons>();
}

void Install() {
    AdOutlet::SetCurrent(std::make_shared<GameAdOutlet>());
}

void InitializeAds() {
    if (VxRewardAds* ads = VxRewardAds::TryInstance())
        ads->Initialize();
    if (VxInterstitial* interstitial = VxInterstitial::TryInstance())
        interstitial->Initialize();
    if (VxBanner* banner = VxBanner::TryInstance())
        banner->Initialize();
    if (VxOfferwall* wall = VxOfferwall::TryInstance())
        wall->Initialize();
    // Fills the streak's texts from the saved count, which would otherwise stay blank until the
    // first watched ad.
    if (AdBonusDetails* window = AdBonusDetails::TryInstance())
        window->Streak.Refresh();
}

void InitializeRandomAdBonuses() {
    RandomAdBonusButtons* crates = RandomAdBonusButtons::TryInstance();
    if (!crates)
        return;
    // Both lists are rebuilt from empty, so a repeated call does not duplicate entries.
    crates->Bonuses.clear();
    for (const auto& [key, bonuses] : Config::StatBonuses)
        if (key.rfind("ad_", 0) == 0)
            crates->Bonuses.push_back(key);
    // The balloon floats back along the enemies' path, above it, from the home towards the spawn.
    crates->Route.clear();
    if (Enemies* enemies = Enemies::TryInstance()) {
        // Walks the points backwards: A, B, C becomes C, B, A, each raised by 1.2.
        for (auto it = enemies->Points.rbegin(); it != enemies->Points.rend(); ++it)
            crates->Route.push_back(*it + Vector3(0, 1.2f, 0));
        crates->StationaryPoints = crates->Route;
    }
    // Comes last because it starts the loop that draws on the bonuses and routes filled above.
    crates->Initialize();
}

void UpdateAdBonusDisplays() {
    if (AdBonusDisplays* displays = AdBonusDisplays::TryInstance())
        displays->UpdateDisplays();
}

} // namespace AdsSetup
} // namespace quorrel
