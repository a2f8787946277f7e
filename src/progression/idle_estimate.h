#pragma once
// The arithmetic of time away that needs no world: the closed-form estimate of idle rounds and the battery's
// capacity and charge. Every figure stays sane when the settings are zero or the device clock jumps.
#include <string>

namespace quorrel {

struct GameSettings;
struct PlayerGlobalData;

namespace IdleEstimate {

// Shortest time away that earns anything unless small earnings are allowed.
inline constexpr double MinimumSeconds = 30;
// Seconds each idle round takes on top of its killing time.
inline constexpr double SecondsBetweenIdleRounds = 5;

// Kill money of the rounds the board clears in `seconds`: each round takes health x count / dps + 5 seconds.
// A board without damage, enemies without health or a figure that is not a number pays 0, and the reason is
// logged.
double ClosedForm(double seconds, double enemyHealth, int enemyCount, double dps, double killReward);

} // namespace IdleEstimate

namespace Battery {

// HoursPerBatteryCharge x MaxBatteryCharges x 3600 seconds; 0 when either is not positive.
double MaxTime(const GameSettings& settings);
double ChargeSeconds(const GameSettings& settings);
// The latest expiry that a charge can reach from `now`: a full battery plus the charge pressed just below full;
// unbounded when the battery has no capacity.
double LatestExpiry(double now, const GameSettings& settings);
// Seconds of charge left at `now`, never more than the battery can hold (a clock set back does not stretch it).
double Remaining(double expiry, double now, const GameSettings& settings);
// Cuts a saved expiry that lies further ahead than any charge can reach; true when it was cut.
bool ClampExpiry(PlayerGlobalData& global, double now, const GameSettings& settings);
// Fill of the timer bar, 0..1; 0 without capacity.
double Fill(double remaining, const GameSettings& settings);
// The button's text: "Max" once the battery is full (or has no capacity), else "Add {hours} Hours!".
std::string ButtonText(double remaining, const GameSettings& settings);
bool CanCharge(double remaining, const GameSettings& settings);
// A charge paid for by an ad pressed at `pressedAt` with `remainingAtPress` left: an empty battery starts from
// the press, a charged one adds to its expiry.
double Charge(double expiry, double pressedAt, double remainingAtPress, const GameSettings& settings);

} // namespace Battery
} // namespace quorrel
