#pragma once
// The wall clock: seconds since 1970-01-01 00:00:00 UTC from one injectable clock, the duration texts shown to the
// player, and the local date-time that saved records carry.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace quorrel {

// The one source of wall-clock time; tests swap in a ManualClock through VxTime::SetClock.
class Clock {
public:
    virtual ~Clock() = default;
    // Now, universal time, in seconds since 1970-01-01 with fractions.
    virtual double UtcSecondsNow() = 0;
    // Local time minus universal time, in seconds, as the device sees it now.
    virtual int LocalOffsetSeconds() = 0;
};

// The device clock, read in whole 100-nanosecond ticks.
class SystemClock : public Clock {
public:
    double UtcSecondsNow() override;
    int LocalOffsetSeconds() override;
};

// A clock that moves only when told to.
class ManualClock : public Clock {
public:
    // 2024-01-01 00:00:00 UTC: any fixed instant serves, this one reads well in test failures.
    static constexpr double DefaultStart = 1704067200.0;

    explicit ManualClock(double utcSeconds = DefaultStart, int localOffsetSeconds = 0)
        : now(utcSeconds), offset(localOffsetSeconds) {}

    double UtcSecondsNow() override { return now; }
    int LocalOffsetSeconds() override { return offset; }

    void Set(double utcSeconds) { now = utcSeconds; }
    void Advance(double seconds) { now += seconds; }
    void SetLocalOffsetSeconds(int seconds) { offset = seconds; }

private:
    double now;
    int offset;
};

// Days, hours, minutes and seconds of a duration; all negative for a negative one.
struct DHMS {
    int Days = 0;
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;
    constexpr bool operator==(const DHMS&) const = default;
};

class VxTime {
public:
    // The time value of 1970-01-01 00:00:00 UTC.
    static constexpr double EPOCH = 0.0;

    // Null puts the device clock back.
    static void SetClock(std::shared_ptr<Clock> clock);
    static Clock& GetClock();

    static double GetTime();
    static double GetSeconds();

    // Components of the duration after rounding it to the nearest millisecond (halves away from zero).
    static DHMS GetDHMS(double secondsLeft);

    // Up to `significants` non-zero units, largest first: "2d 5h" or "2 Days 5 Hours"; empty below one second.
    static std::string MakeLetterDHMS(double secondsLeft, int significants, bool fullWord);

    // "yyyy/MM/dd HH:mm" read as universal time; {-1, false} for any other text.
    static std::pair<double, bool> GetTimeFromString(std::string_view text);

    // Days since 1970-01-01 of a proleptic Gregorian date.
    static int64_t DaysFromCivil(int year, int month, int day);
    static bool IsValidDate(int year, int month, int day);
};

// A wall-clock date and time in the device's local zone, to the second.
struct LocalDateTime {
    int Year = 1;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    auto operator<=>(const LocalDateTime&) const = default;

    static LocalDateTime Now();
    // 0001-01-01 00:00:00, the earliest representable moment.
    static LocalDateTime MinValue();

    // Through the clock's current local offset.
    static LocalDateTime FromUtcSeconds(double utcSeconds);
    double ToUtcSeconds() const;

    // 100-nanosecond units since 0001-01-01 00:00:00; fractions of a second are dropped.
    static LocalDateTime FromTicks(int64_t ticks);
    int64_t Ticks() const;

    // Wall-clock seconds from `earlier` to this one.
    double SecondsSince(const LocalDateTime& earlier) const;
    LocalDateTime AddSeconds(double seconds) const;

    bool IsValid() const;

    // "MM/dd/yyyy HH:mm:ss".
    std::string ToInvariantString() const;
    std::string ToString() const { return ToInvariantString(); }

    // Accepts "MM/dd/yyyy HH:mm:ss" (one-digit month, day and hour too) and ISO "yyyy-MM-ddTHH:mm:ss" with
    // optional fractions of a second; out is untouched on failure.
    static bool TryParseInvariant(std::string_view text, LocalDateTime& out);

private:
    // Seconds of this wall-clock reading counted from 1970-01-01 00:00:00 of the same zone.
    int64_t WallSeconds() const;
    static LocalDateTime FromWallSeconds(int64_t wallSeconds);
};

} // namespace quorrel
