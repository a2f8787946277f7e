#pragma once
// The rounds of the current world at which the feature chapters come due. The game controller's tutorial check
// compares them with the round number, and a locked button names its round to the player.
namespace quorrel::FeatureGates {

inline constexpr int HeroRound = 2;
inline constexpr int ShopRound = 3;
inline constexpr int DailyRewardsRound = 5;
inline constexpr int BoostsRound = 8;
inline constexpr int PrestigeRound = 15;
// The world-map button opens here at the latest, earlier when the next world can be bought.
inline constexpr int WorldButtonRound = 30;

} // namespace quorrel::FeatureGates
