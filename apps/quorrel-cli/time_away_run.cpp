/*
 * Plays a player's absence on a running game and tells what it paid. It notes money, gems and
 * round, pauses the application, moves the manual clock on, resumes, and closes the welcome-back
 * window if one opened. The amounts are plain differences between the player's state before and
 * after.
 */
#include "time_away_run.h"

#include <stdexcept>

#include "core/game_host.h"
#include "foundation/vx_time.h"
#include "platform/engine.h"
#include "progression/player.h"
#include "sim/idle_earnings.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel {

nlohmann::json LeaveAndComeBack(GameHost& host, double seconds) {
    // The cast gives null for any other clock, which could not be moved forward by hand.
    auto* clock = dynamic_cast<ManualClock*>(&VxTime::GetClock());
    if (!clock)
        throw std::logic_error("leaving the game needs the simulated clock");
    const double moneyBefore = Player::ActiveCurrency().Amount;
    const int gemsBefore = Player::GlobalData.GemCount;
    const int roundBefore = Player::WorldData->RoundNumber;

    // The clock moves between pause and resume, so the game sees the whole time as spent in the
    // background.
    host.GetEngine().NotifyApplicationPause(true);
    clock->Advance(seconds);
    host.GetEngine().NotifyApplicationPause(false);
    // This frame gives the return a chance to open its window before it is looked for; the later
    // step lets the button press take effect before the amounts are read.
    host.Step();
    bool welcomeBack = false;
    if (WindowManager* manager = WindowManager::TryInstance()) {
        WelcomeBackWindow* window = manager->GetWindow<WelcomeBackWindow>();
        if (window->IsOpen && window->NoThanksButton) {
            welcomeBack = true;
            window->NoThanksButton->Press();
        }
    }
    host.Step();

    nlohmann::json paid;
    paid["away_seconds"] = seconds;
    paid["welcome_back"] = welcomeBack;
    paid["idle_money"] = double(Player::ActiveCurrency().Amount) - moneyBefore;
    paid["idle_gems"] = int(Player::GlobalData.GemCount) - gemsBefore;
    paid["rounds_advanced"] = int(Player::WorldData->RoundNumber) - roundBefore;
    return paid;
}

} // namespace quorrel
