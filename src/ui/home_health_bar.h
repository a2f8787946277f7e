#pragma once
// The home's health during a round: a bar over the home, on the HUD's canvas, so the player sees how much the
// home can still take. It stands where the round's own bar for a hurt home stands and steps aside while that
// one shows.
#include "platform/node.h"

namespace quorrel {

class Enemies;
class GameUI;
class Image;

class HomeHealthBar : public Component {
public:
    using LateUpdateOnlyShowsOf = HomeHealthBar;
    // Canvas units from the home's middle up to the bar's (the camera looks straight down): the bar stands at
    // the home's door step, clear of the house's picture and of the tiles beside it.
    static constexpr float Lift = -66;

    Node* Bar = nullptr;
    Image* Fill = nullptr;

    void LateUpdate() override;
    bool Shown() const;
    // The share of the home's health the bar shows.
    float Fraction() const { return fraction; }

    // While a round's enemies come, and after the home was hurt until the next round heals it.
    static bool Wanted(const Enemies& enemies);

private:
    float fraction = 1;
};

// Builds the bar under the HUD's root.
HomeHealthBar* BuildHomeHealthBar(GameUI& ui);

} // namespace quorrel
