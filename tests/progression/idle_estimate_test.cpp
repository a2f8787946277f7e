/*
 * Checks the closed-form estimate of idle earnings and the arithmetic of the money-doubling
 * battery. Most tests pass times and settings straight into the functions, so they need no clock
 * or player. The last one goes through ProcessBatteryCharge, which works on the global clock,
 * settings and player data, and therefore puts these back by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "config/game_settings.h"
#include "foundation/log_stream.h"
#include "foundation/vx_time.h"
#include "progression/idle_estimate.h"
#include "progression/player.h"
#include "progression/player_records.h"
#include "progression/stat_processors.h"

namespace quorrel {
namespace {

// Only whole rounds pay. At 10 s a round, 39.9 s holds three of them, so 3 x 10 kills x 2 gives
// 60, where 40 s gives 80. Negative time and unusable inputs must give zero and not a negative
// amount or NaN.
TEST(IdleEstimate, EachRoundTakesItsKillingTimePlusFiveSeconds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double seconds, health;
        int count;
        double dps, reward, money;
    };
    const std::vector<Case> cases = {
        // 10 x 10 / 20 = 5 s of killing + 5 s: 4 rounds in 40 s, 10 kills of 2 each.
        {40, 10, 10, 20, 2, 80},
        {39.9, 10, 10, 20, 2, 60},
        {0, 10, 10, 20, 2, 0},
        {-3600, 10, 10, 20, 2, 0},
        // No turret on the board.
        {3600, 10, 10, 0, 2, 0},
        // Zero health or zero enemies would be a free round every 5 s, and NaN once divided.
        {3600, 0, 10, 20, 2, 0},
        {3600, 10, 0, 20, 2, 0},
        {3600, nan, 10, 20, 2, 0},
        {3600, 10, 10, nan, 2, 0},
        {3600, 10, 10, 20, nan, 0},
    };
    // Must exist before the loop, since it collects what the estimate logs there. The check at the
    // end asks for the error once over the whole table, not for each bad case.
    LogCapture log;
    for (const Case& c : cases) {
        double money = IdleEstimate::ClosedForm(c.seconds, c.health, c.count, c.dps, c.reward);
        EXPECT_FALSE(std::isnan(money));
        EXPECT_DOUBLE_EQ(money, c.money) << c.seconds << " " << c.health << " " << c.count << " " << c.dps;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Idle earnings cannot be estimated"));
}

// Capacity is charges times hours, so (4, 2) used throughout means a full battery of 8 hours.
GameSettings BatterySettings(int charges, float hours) {
    GameSettings settings;
    settings.MaxBatteryCharges = charges;
    settings.HoursPerBatteryCharge = hours;
    return settings;
}

// The button looks only at whether the time left is below capacity, not at whether a whole charge
// still fits. At 7.99 hours a 2 hour charge is still offered, so the battery can legitimately rise
// to almost 10 hours.
TEST(Battery, ButtonOffersAChargeUntilTheBatteryIsFull) {
    const GameSettings settings = BatterySettings(4, 2);
    struct Case {
        double hoursLeft;
        std::string text;
        bool canCharge;
    };
    const std::vector<Case> cases = {
        {0, "Add 2 Hours!", true}, {7, "Add 2 Hours!", true}, {7.99, "Add 2 Hours!", true},
        {8, "Max", false},         {9, "Max", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Battery::ButtonText(c.hoursLeft * 3600, settings), c.text) << c.hoursLeft;
        EXPECT_EQ(Battery::CanCharge(c.hoursLeft * 3600, settings), c.canCharge) << c.hoursLeft;
    }
    EXPECT_EQ(Battery::MaxTime(settings), 8 * 3600);
    // A charge pressed at 7 hours of 8 goes to 9.
    EXPECT_EQ(Battery::Charge(1000 + 7 * 3600, 1000, 7 * 3600, settings), 1000 + 9 * 3600);
    // An empty battery starts from the press, not from the old expiry.
    EXPECT_EQ(Battery::Charge(10, 5000, 0, settings), 5000 + 2 * 3600);
}

TEST(Battery, AClockSetBackCannotStretchTheCharge) {
    const GameSettings settings = BatterySettings(4, 2);
    const double now = 1'000'000;
    PlayerGlobalData global;
    // Charged to 8 hours, then the clock went back a day: the expiry now lies 32 hours ahead.
    global.BatteryChargeExpiryTime = now + 86400 + 8 * 3600;
    // The ceiling is 10 hours, not 8, because a charge pressed just below full may reach that far.
    // A limit of 8 would cut time the player really added.
    EXPECT_EQ(Battery::Remaining(global.BatteryChargeExpiryTime, now, settings), 10 * 3600);
    // ClampExpiry rewrites the stored expiry and reports whether it had to. The second call finds
    // it already at the limit and returns false.
    EXPECT_TRUE(Battery::ClampExpiry(global, now, settings));
    EXPECT_EQ(global.BatteryChargeExpiryTime, now + 10 * 3600);
    EXPECT_FALSE(Battery::ClampExpiry(global, now, settings));
    // A clock set a year forward simply finds the battery empty.
    EXPECT_EQ(Battery::Remaining(global.BatteryChargeExpiryTime, now + 365 * 86400.0, settings), 0);
}

TEST(Battery, WithoutCapacityNothingIsDividedByZero) {
    // Zero or negative charges or hours all count as no capacity, so the fill must be 0 without a
    // division, and the button says "Max" because nothing can be added.
    for (const GameSettings& settings : {BatterySettings(0, 2), BatterySettings(4, 0), BatterySettings(-1, -1)}) {
        EXPECT_EQ(Battery::MaxTime(settings), 0);
        EXPECT_EQ(Battery::Fill(3600, settings), 0);
        EXPECT_EQ(Battery::ButtonText(0, settings), "Max");
        EXPECT_FALSE(Battery::CanCharge(0, settings));
    }
    EXPECT_DOUBLE_EQ(Battery::Fill(4 * 3600, BatterySettings(4, 2)), 0.5);
}

} // namespace
} // namespace quorrel

namespace quorrel {
namespace {

TEST(Battery, KillMoneyIsDoubledNoLongerThanAFullChargeAfterTheClockWentBack) {
    auto clock = std::make_shared<ManualClock>(1'000'000);
    VxTime::SetClock(clock);
    GameSettings::SetInstance(BatterySettings(4, 2));
    const double savedExpiry = Player::GlobalData.BatteryChargeExpiryTime;
    // The stored expiry lies 32 hours ahead, but doubling must stop after 10. The first call below
    // has to write the shortened expiry back: if it only capped the reading, 22 hours would still
    // be left once 10 have passed. The two advances check one second before the limit and one
    // second after it.
    Player::GlobalData.BatteryChargeExpiryTime = clock->UtcSecondsNow() + 86400 + 8 * 3600;
    EXPECT_EQ(ProcessBatteryCharge(Stat::MONEY, 5), 10);
    clock->Advance(10 * 3600 - 1);
    EXPECT_EQ(ProcessBatteryCharge(Stat::MONEY, 5), 10);
    clock->Advance(2);
    EXPECT_EQ(ProcessBatteryCharge(Stat::MONEY, 5), 5);
    // No fixture cleans up here, so the expiry, settings and clock are reset to keep them from
    // leaking into other tests.
    Player::GlobalData.BatteryChargeExpiryTime = savedExpiry;
    GameSettings::SetInstance(GameSettings{});
    VxTime::SetClock(nullptr);
}

} // namespace
} // namespace quorrel
