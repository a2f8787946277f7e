/*
 * Plain arithmetic on values passed in, including the current time, so nothing here reads a clock.
 * The battery is stored only as an expiry time: Remaining turns it into seconds, which Fill,
 * CanCharge and ButtonText take, and Charge returns a later expiry for the caller to store.
 * ClampExpiry alone writes to the player's record.
 */
#include "progression/idle_estimate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/game_settings.h"
#include "foundation/vx.h"
#include "progression/player_records.h"

namespace quorrel {

namespace IdleEstimate {

double ClosedForm(double seconds, double enemyHealth, int enemyCount, double dps, double killReward) {
    // Written as a negation so that a NaN is refused as well; the tests below do the same.
    if (!(seconds > 0))
        return 0;
    if (!(dps > 0) || !std::isfinite(dps))
        return 0; // no turret on the board earns nothing
    const double killTime = enemyHealth * enemyCount / dps;
    // Without the last test, enemies with zero health would take no time to kill and pay a full
    // round every 5 seconds.
    if (!std::isfinite(killTime) || !std::isfinite(killReward) || !(killTime >= 0) || !(killReward >= 0) ||
        !(enemyHealth * enemyCount > 0)) {
        Vx::LogError("Idle earnings cannot be estimated from health %, count %, damage per second % and reward %; "
                     "paying 0",
                     enemyHealth, enemyCount, dps, killReward);
        return 0;
    }
    // Health 10, count 5 and dps 10 give 5 seconds of killing and 10 per round; 65 seconds hold 6
    // whole rounds, and a reward of 2 pays 2 x 6 x 5 = 60.
    const double rounds = std::floor(seconds / (killTime + SecondsBetweenIdleRounds));
    return killReward * rounds * enemyCount;
}

} // namespace IdleEstimate

namespace Battery {

double ChargeSeconds(const GameSettings& settings) {
    double seconds = double(settings.HoursPerBatteryCharge) * 3600.0;
    return seconds > 0 && std::isfinite(seconds) ? seconds : 0;
}

double MaxTime(const GameSettings& settings) {
    return settings.MaxBatteryCharges > 0 ? ChargeSeconds(settings) * settings.MaxBatteryCharges : 0;
}

// With 2 hours per charge and 3 charges, the limit is now + 21600 + 7200 seconds.
double LatestExpiry(double now, const GameSettings& settings) {
    // Without capacity nothing can be charged, so there is nothing to bound.
    double max = MaxTime(settings);
    return max > 0 ? now + max + ChargeSeconds(settings) : std::numeric_limits<double>::infinity();
}

double Remaining(double expiry, double now, const GameSettings& settings) {
    double remaining = std::min(expiry, LatestExpiry(now, settings)) - now;
    return remaining > 0 ? remaining : 0;
}

bool ClampExpiry(PlayerGlobalData& global, double now, const GameSettings& settings) {
    double latest = LatestExpiry(now, settings);
    // Without capacity the limit is infinite, so no expiry is ever cut.
    if (!(global.BatteryChargeExpiryTime > latest))
        return false;
    Vx::LogWarning("The battery ran until % but can hold no more than until %; cut", global.BatteryChargeExpiryTime,
                   latest);
    global.BatteryChargeExpiryTime = latest;
    return true;
}

double Fill(double remaining, const GameSettings& settings) {
    double max = MaxTime(settings);
    if (!(max > 0))
        return 0;
    return std::clamp(remaining / max, 0.0, 1.0 + ChargeSeconds(settings) / max);
}

// Strictly below the maximum, which is why one charge may overshoot it by almost its full length,
// as LatestExpiry allows.
bool CanCharge(double remaining, const GameSettings& settings) {
    return remaining < MaxTime(settings);
}

std::string ButtonText(double remaining, const GameSettings& settings) {
    if (!CanCharge(remaining, settings))
        return "Max";
    return "Add " + Vx::FormatDouble(settings.HoursPerBatteryCharge, 4, 2, "", false) + " Hours!";
}

// With 7200-second charges, an empty battery pressed at 1000 runs until 8200; one expiring at 1300
// runs until 8500. The result is not capped here.
double Charge(double expiry, double pressedAt, double remainingAtPress, const GameSettings& settings) {
    if (remainingAtPress <= 0)
        expiry = pressedAt;
    return expiry + ChargeSeconds(settings);
}

} // namespace Battery
} // namespace quorrel
