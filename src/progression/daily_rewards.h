#pragma once
// Daily rewards: once a day the player claims the next row of the "DailyRewards" cycle. The claim grants the row
// through the reward handlers, moves the streak on (wrapping after the last row) and sets the next claim to the
// coming daily reset of the device's local clock. The daily rewards window shows and animates this.
#include <string>

#include "config/definitions.h"
#include "foundation/vx_time.h"

namespace quorrel {

class RewardHandlers;

class DailyRewards {
public:
    // The local time of day at which a new claim opens.
    static constexpr int DailyHour = 0;
    static constexpr int DailyMinute = 0;
    static constexpr double OneDay = 86400.0;

    // The saved next claim time; the earliest moment when the player never claimed.
    static LocalDateTime NextClaimDay();
    // The device clock is outside input: a next claim more than a day ahead (the clock was set back after a claim)
    // is brought to now + one day, so a player is never locked out for longer.
    static void BoundNextClaim();
    static bool ClaimAvailable();
    static double SecondsUntilNextClaim();
    // Today's reset time when it is still to come, else tomorrow's.
    static LocalDateTime NextClaimAfter(const LocalDateTime& now);
    // The row the next claim grants: StreakLength, set back to 0 once it has passed the last row.
    static int Streak();

    struct ClaimResult {
        bool Claimed = false;
        bool Granted = false;
        const DailyReward* Row = nullptr;
        int Streak = 0; // after the claim
    };
    // Grants the due row and moves the streak and the next claim time on; the caller saves before it animates.
    // A row whose grant fails is logged and skipped, so one broken row never blocks the cycle.
    static ClaimResult Claim(RewardHandlers* handlers);
    // Schedules reminders 4 and 5 for the next claim.
    static void ScheduleReminders();

    // What the cycle shows for a row: its handler's label, else its Title. A kind without a handler is logged and
    // shows the Title.
    static std::string Label(const DailyReward& row, const RewardHandlers* handlers);
};

} // namespace quorrel
