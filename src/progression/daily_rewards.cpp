/*
 * Keeps the daily cycle in two saved values, NextClaimDayLong and StreakLength. Claim checks the
 * time, grants the row that Streak points at, then moves both values on and schedules the
 * reminders from the new time. The two values are repaired when they are read: ClaimAvailable and
 * SecondsUntilNextClaim first pull in a claim time that lies too far ahead, and Streak resets an
 * index outside the table.
 */
#include "progression/daily_rewards.h"

#include <cmath>
#include <exception>

#include "analytics/vx_analytics.h"
#include "config/config.h"
#include "foundation/vx.h"
#include "platform/services/services.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"

namespace quorrel {

LocalDateTime DailyRewards::NextClaimDay() {
    int64_t ticks = Player::GlobalData.NextClaimDayLong;
    return ticks <= 0 ? LocalDateTime::MinValue() : LocalDateTime::FromTicks(ticks);
}

// Writes to the saved record, so even asking whether a claim is open can change it. A player who
// never claimed has the minimum time, which lies far in the past and is left alone.
void DailyRewards::BoundNextClaim() {
    LocalDateTime now = LocalDateTime::Now();
    if (NextClaimDay().SecondsSince(now) > OneDay) {
        Vx::LogWarning("Next daily claim % lies more than a day ahead of %; it opens in one day",
                       NextClaimDay().ToInvariantString(), now.ToInvariantString());
        Player::GlobalData.NextClaimDayLong = now.AddSeconds(OneDay).Ticks();
    }
}

bool DailyRewards::ClaimAvailable() {
    BoundNextClaim();
    return LocalDateTime::Now() > NextClaimDay();
}

double DailyRewards::SecondsUntilNextClaim() {
    BoundNextClaim();
    return NextClaimDay().SecondsSince(LocalDateTime::Now());
}

// At 15:30 today's 00:00 has passed, so the result is 00:00 tomorrow.
LocalDateTime DailyRewards::NextClaimAfter(const LocalDateTime& now) {
    LocalDateTime t = now;
    t.Hour = DailyHour;
    t.Minute = DailyMinute;
    t.Second = 0;
    return now <= t ? t : t.AddSeconds(OneDay);
}

// With 7 rows, a saved 7 or -1 becomes 0 in the record itself. An empty table also gives 0, which
// is no valid index there, so Claim tests for that first.
int DailyRewards::Streak() {
    int& streak = Player::GlobalData.StreakLength;
    if (streak < 0 || size_t(streak) >= Config::DailyRewards.size())
        streak = 0;
    return streak;
}

DailyRewards::ClaimResult DailyRewards::Claim(RewardHandlers* handlers) {
    ClaimResult result;
    if (Config::DailyRewards.empty() || !ClaimAvailable())
        return result;
    auto& global = Player::GlobalData;
    const DailyReward& row = Config::DailyRewards[size_t(Streak())];
    // Set before the grant, so Claimed without Granted tells the caller that the day was used up
    // but the handler failed.
    result.Claimed = true;
    result.Row = &row;
    try {
        if (handlers)
            result.Granted = handlers->HandleReward(row.HandlerType, row.ID(), row.HandlerData);
        else
            Vx::LogError("No reward handlers to grant % with", row.ID());
    } catch (const std::exception& error) {
        Vx::LogError("Exception when granting daily reward '%': %", row.ID(), error.what());
    }
    // Reached after a failed grant too, because the exception ends in the catch above.
    global.NextClaimDayLong = NextClaimAfter(LocalDateTime::Now()).Ticks();
    // Relies on Streak() above having brought the value into range; with 7 rows, 6 wraps to 0.
    global.StreakLength = (global.StreakLength + 1) % int(Config::DailyRewards.size());
    result.Streak = global.StreakLength;
    // Must follow the update of NextClaimDayLong, from which the delays are computed.
    ScheduleReminders();
    VxAnalytics::LogEvent("daily-reward-claimed", {{"day", std::to_string(global.StreakLength)}});
    return result;
}

void DailyRewards::ScheduleReminders() {
    double seconds = std::max(0.0, NextClaimDay().SecondsSince(LocalDateTime::Now()));
    auto& notifications = Services::Notifications();
    notifications.Schedule(
        {4, seconds, "\U0001F381 Daily Reward Ready! \u23F3", "Claim your reward to keep your streak alive!"});
    // 72000 seconds are 20 hours, so for a claim that opens at 00:00 this one comes at 20:00 the
    // same day.
    notifications.Schedule({5, std::floor(seconds) + 72000, "\u231B Last Chance! \U0001F381",
                            "Your daily reward streak is about to expire!"});
}

std::string DailyRewards::Label(const DailyReward& row, const RewardHandlers* handlers) {
    if (!handlers || !handlers->Find(row.HandlerType)) {
        Vx::LogError("Daily reward % is of kind %, which has no handler", row.ID(), HandlerTypeName(row.HandlerType));
        return row.Title;
    }
    try {
        if (auto label = handlers->DynamicLabel(row.HandlerType, row.HandlerData, row.ID()))
            return *label;
    } catch (const std::exception& error) {
        Vx::LogError("Couldn't label daily reward %: %", row.ID(), error.what());
    }
    return row.Title;
}

} // namespace quorrel
