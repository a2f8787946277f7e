/*
 * Plays the part of a person answering ads, with at most one action per frame. Frame tries the
 * steps in a fixed order and returns after the first that acts: the open bonus window, then a
 * dialog or rewards window, then a crate, then a supercharge prompt. The ad outlet, the window
 * manager and the board are looked up anew each time, so nothing is held across a world switch.
 */
#include "sim/ad_taker.h"

#include "ads/random_ad_bonus.h"
#include "board/game_board.h"
#include "board/merger.h"
#include "combat/supercharge.h"
#include "outlets/combat_outlets.h"
#include "ui/game_windows.h"
#include "ui/reward_windows.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel {

void AdTaker::Frame() {
    AdOutlet& ads = AdOutlet::Current();
    if (ads.BonusWindowOpen()) {
        if (TakeOffers) {
            ads.ConfirmBonusWindow();
            ++OffersTaken;
        } else {
            ads.DeclineBonusWindow();
            ++OffersDeclined;
        }
        return;
    }
    // With TakeOffers off the frame ends here, so reward windows are left alone as well.
    if (!TakeOffers || ads.AdShowing())
        return;
    // A reward's dialog ("Present Reward") or rewards window waits for its button, as a person would press it.
    if (WindowManager* windows = WindowManager::TryInstance())
        for (Window* window : windows->Windows) {
            if (!window || !window->IsOpen)
                continue;
            if (auto* dialog = dynamic_cast<DialogWindow*>(window); dialog && dialog->IsOpen && dialog->OkButton) {
                dialog->OkButton->Press();
                return;
            }
            if (auto* rewards = dynamic_cast<RewardsModal*>(window); rewards && rewards->IsOpen) {
                if (VxButton* button = rewards->CloseButton ? rewards->CloseButton : rewards->BackgroundButton)
                    button->Press();
                else
                    rewards->Hide();
                return;
            }
        }
    if (RandomAdBonusButtons* crates = RandomAdBonusButtons::TryInstance();
        crates && crates->CrateVisible && crates->CrateInteractable) {
        crates->OpenCurrentAvailable();
        ++CratesTapped;
        return;
    }
    // The counter moves only on frames that got past all the steps above; the 30th, 60th and so on
    // of those search the board for a prompt.
    if (++frame % 30 != 0)
        return;
    GameBoard* board = GameBoard::TryInstance();
    if (!board)
        return;
    for (Merger* merger : board->Mergers)
        if (auto* turret = merger ? merger->GetNode()->GetComponent<SuperchargableTurret>() : nullptr;
            turret && turret->SuperchargePrompted) {
            turret->SuperchargeButtonPressed();
            ++SuperchargesTapped;
            return;
        }
}

} // namespace quorrel
