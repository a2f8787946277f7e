#pragma once
// The ad layer of the world scene: the four placements, the ad-bonus window's logic, the random crate and the
// timed bonus displays, and the outlet through which the board and the battle reach them.
#include "outlets/combat_outlets.h"
#include "platform/node.h"

namespace quorrel {

// What the board, the battle and the players ask of the ads, answered by the world scene's ad layer.
class GameAdOutlet : public AdOutlet {
public:
    bool OpenBonusWindow() override;
    void DisplayBonusOffer(AdBonusOffer offer) override;
    bool RewardedAdReady() override;
    void ShowRewardedAd(RewardedAdRequest request) override;
    void ShowRewardedAdError() override;
    void ShowInterstitial() override;
    bool BonusWindowOpen() override;
    void ConfirmBonusWindow() override;
    void DeclineBonusWindow() override;
    bool AdShowing() override;
    void AdWatched() override;
};

namespace AdsSetup {

// Adds the ad layer's objects under `root` of the world scene being built.
void BuildWorld(Node& root);
// Installs the game's ad outlet; once per boot.
void Install();
// Game.Initialize: the four placements.
void InitializeAds();
// Game.Initialize: the crate's route and bonuses, then its loop.
void InitializeRandomAdBonuses();
// GameFrame: the timed bonus displays.
void UpdateAdBonusDisplays();

} // namespace AdsSetup
} // namespace quorrel
