#pragma once
// Answers the game's ad offers for a scripted player: takes (or declines) every offer of the ad-bonus window,
// taps every crate and every supercharge prompt. What the ads then pay depends on how the ad service answers.
namespace quorrel {

class AdTaker {
public:
    // False: every offer is declined and nothing is tapped.
    bool TakeOffers = true;

    // Once before every frame.
    void Frame();

    int OffersTaken = 0;
    int OffersDeclined = 0;
    int CratesTapped = 0;
    int SuperchargesTapped = 0;

private:
    int frame = 0;
};

} // namespace quorrel
