/*
 * Checks the conversions between seconds, day-hour-minute-second fields, date texts and ticks, and
 * how the current time follows an injected clock. Conversions are tested as plain input and output
 * tables. Tests that read the current time use ClockFixture, because the clock is shared by the
 * whole process and has to be put back. Out-of-range input is expected to be refused or held at a
 * limit, not to overflow.
 */
#include <gtest/gtest.h>

#include "foundation/vx_time.h"

namespace quorrel {

namespace {
// Installs a manual clock for one test and puts the device clock back afterwards.
class ClockFixture : public ::testing::Test {
protected:
    void SetUp() override { VxTime::SetClock(clock); }
    void TearDown() override { VxTime::SetClock(nullptr); }
    // Made anew for each test, since the test framework builds a new fixture object every time, so
    // an advanced time or offset does not carry over.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};
} // namespace

TEST(VxTime, MakeLetterDHMSSkipsZeroUnitsAndCutsAfterTheSignificantOnes) {
    struct Case {
        double seconds;
        int significants;
        bool fullWord;
        std::string expected;
    };
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. A unit that is zero is left out and does
    // not use up a significant place: 86400 + 330 with three places still reaches the seconds.
    // Later units are cut without rounding up the last one shown. 59.9996 first rounds to 60.000
    // and so reads as one minute, while 0.4 has no whole second and gives no text.
    const std::vector<Case> cases = {
        {90061, 2, false, "1d 1h"},
        {90061, 4, false, "1d 1h 1m 1s"},
        {59.9996, 3, false, "1m"},
        {5400, 3, true, "1 Hours 30 Minutes"},
        {86400 + 330, 3, false, "1d 5m 30s"},
        {86400 + 330, 3, true, "1 Days 5 Minutes 30 Seconds"},
        {45, 1, true, "45 Seconds"},
        {7200, 0, false, ""},
        {0.4, 3, false, ""},
        {-90, 3, false, ""},
        {3 * 86400 + 2 * 3600, 1, false, "3d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VxTime::MakeLetterDHMS(c.seconds, c.significants, c.fullWord), c.expected) << c.seconds;
}

TEST(VxTime, GetDHMSRoundsToMillisecondsAndKeepsTheSign) {
    struct Case {
        double seconds;
        DHMS expected;
    };
    // Rounding to milliseconds comes before the split: 59.9995 becomes 60.000 and carries into the
    // minutes, while 59.9994 becomes 59.999 and stays at 59 seconds. For negative input each
    // non-zero field carries the sign. 1e300 has the same result as 1e14, so huge input is held at
    // a limit.
    const std::vector<Case> cases = {
        {0, {0, 0, 0, 0}},          {59.9995, {0, 0, 1, 0}},   {59.9994, {0, 0, 0, 59}},       {90061, {1, 1, 1, 1}},
        {-90061, {-1, -1, -1, -1}}, {-59.9996, {0, 0, -1, 0}}, {1e300, VxTime::GetDHMS(1e14)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VxTime::GetDHMS(c.seconds), c.expected) << c.seconds;
}

TEST(VxTime, GetTimeFromStringAcceptsOnlyTheExactTwoDigitForm) {
    struct Case {
        std::string text;
        double expected;
    };
    // 29 February is 31 + 28 = 59 days after 1 January, which gives the third sum. A missing
    // leading zero, trailing seconds, other separators and dates that do not exist all give -1.
    const std::vector<Case> cases = {
        {"1970/01/01 00:00", 0},
        {"2024/01/01 00:00", 1704067200},
        {"2024/02/29 13:45", 1704067200 + 59 * 86400.0 + 13 * 3600 + 45 * 60},
        {"2024/1/01 00:00", -1},
        {"2024/01/1 00:00", -1},
        {"2024/01/01 0:00", -1},
        {"2024/01/01 00:00:00", -1},
        {"2023/02/29 00:00", -1},
        {"2024/13/01 00:00", -1},
        {"2024/01/01 24:00", -1},
        {"2024-01-01 00:00", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        auto [seconds, ok] = VxTime::GetTimeFromString(c.text);
        EXPECT_EQ(seconds, c.expected) << c.text;
        // Zero is a valid result, the epoch itself, so success is tested with >= 0 and not > 0.
        EXPECT_EQ(ok, c.expected >= 0) << c.text;
    }
}

TEST_F(ClockFixture, TimeAndLocalDateTimeFollowTheInjectedClock) {
    EXPECT_EQ(VxTime::GetTime(), ManualClock::DefaultStart);
    clock->Advance(90.5);
    EXPECT_EQ(VxTime::GetSeconds(), ManualClock::DefaultStart + 90.5);

    clock->SetLocalOffsetSeconds(2 * 3600);
    LocalDateTime now = LocalDateTime::Now();
    // The start is midnight on 1 January 2024; 90.5 seconds and a two-hour offset make 02:01:30,
    // with the half second dropped.
    EXPECT_EQ(now, (LocalDateTime{2024, 1, 1, 2, 1, 30}));
    // Going back to UTC takes the clock's offset off again, so the clock has to keep the same
    // offset between the two calls.
    EXPECT_EQ(now.ToUtcSeconds(), ManualClock::DefaultStart + 90);
    EXPECT_EQ(now.ToInvariantString(), "01/01/2024 02:01:30");

    clock->Set(ManualClock::DefaultStart - 1);
    clock->SetLocalOffsetSeconds(0);
    EXPECT_EQ(LocalDateTime::Now(), (LocalDateTime{2023, 12, 31, 23, 59, 59}));
}

TEST(LocalDateTime, InvariantTextRoundTripsAndIsoIsAccepted) {
    struct Case {
        std::string text;
        bool ok;
        LocalDateTime expected;
    };
    // Two forms are accepted: month first with slashes, where leading zeros may be missing, and
    // ISO with a "T". A fraction of a second is dropped. Seconds are required, and a zone letter
    // or PM suffix is refused.
    const std::vector<Case> cases = {
        {"03/07/2024 09:05:01", true, {2024, 3, 7, 9, 5, 1}},
        {"3/7/2024 9:05:01", true, {2024, 3, 7, 9, 5, 1}},
        {"2024-03-07T09:05:01", true, {2024, 3, 7, 9, 5, 1}},
        {"2024-03-07T09:05:01.1234567", true, {2024, 3, 7, 9, 5, 1}},
        {"01/01/0001 00:00:00", true, LocalDateTime::MinValue()},
        {"02/30/2024 00:00:00", false, {}},
        {"03/07/2024 09:05", false, {}},
        {"2024-03-07 09:05:01", false, {}},
        {"2024-03-07T09:05:01Z", false, {}},
        {"03/07/2024 09:05:01 PM", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        // An unlikely date that shows whether a failed parse wrote to its output, which has to
        // stay as it was.
        const LocalDateTime untouched{1999, 9, 9, 9, 9, 9};
        LocalDateTime parsed = untouched;
        EXPECT_EQ(LocalDateTime::TryParseInvariant(c.text, parsed), c.ok) << c.text;
        EXPECT_EQ(parsed, c.ok ? c.expected : untouched) << c.text;
    }
    LocalDateTime t{2031, 12, 24, 23, 0, 59}, back;
    ASSERT_TRUE(LocalDateTime::TryParseInvariant(t.ToInvariantString(), back));
    EXPECT_EQ(back, t);
}

TEST(LocalDateTime, TicksDifferencesAndLimits) {
    EXPECT_EQ(LocalDateTime::MinValue().Ticks(), 0);
    EXPECT_EQ(LocalDateTime::FromTicks(0), LocalDateTime::MinValue());
    // A tick is 100 nanoseconds, ten million to the second. This value is one tick short of 62
    // seconds and still reads as 00:01:01, because the rest is cut off.
    EXPECT_EQ(LocalDateTime::FromTicks(61 * 10'000'000LL + 9'999'999), (LocalDateTime{1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(LocalDateTime::FromTicks(-5), LocalDateTime::MinValue());

    LocalDateTime a{2024, 2, 28, 23, 0, 0};
    // 2024 is a leap year, so two hours after 23:00 on the 28th is the 29th and not 1 March.
    LocalDateTime b = a.AddSeconds(2 * 3600);
    EXPECT_EQ(b, (LocalDateTime{2024, 2, 29, 1, 0, 0}));
    EXPECT_EQ(b.SecondsSince(a), 7200);
    EXPECT_LT(a, b);
    // Additions that leave the calendar stop at its first or last second.
    EXPECT_EQ(LocalDateTime::MinValue().AddSeconds(-1e300), LocalDateTime::MinValue());
    EXPECT_EQ(a.AddSeconds(1e300), (LocalDateTime{9999, 12, 31, 23, 59, 59}));
}

} // namespace quorrel
