/*
 * Reads the current time through one replaceable clock and converts between second counts,
 * calendar dates and text. The clock is shared by the whole process, and both the time and the
 * local offset come from it. Calendar work goes through a count of days since 1970-01-01:
 * DaysFromCivil makes it from a date and CivilFromDays turns it back. LocalDateTime does its
 * arithmetic on wall seconds and holds results between year 1 and the end of year 9999. The
 * parsers read strictly from left to right and reject leftover text.
 */
#include "foundation/vx_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace quorrel {

namespace {

// Built on first use, so code that runs during static initialisation also finds a working clock.
std::shared_ptr<Clock>& CurrentClock() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

// Division that rounds down for negative values too, where plain / rounds toward zero:
// FloorDiv(-1, 86400) is -1, not 0. This puts a moment before 1970 on the day it belongs to.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr int64_t SecondsPerDay = 86400;
constexpr int64_t TicksPerSecond = 10'000'000;
// Durations beyond this many seconds (about three million years) are held at it, so day counts fit an int.
constexpr double LongestDuration = 1e14;

struct Civil {
    int Year, Month, Day;
};

// Inverse of DaysFromCivil. Years are counted from 1 March, which puts the leap day last, and are
// grouped in 400-year eras of 146097 days. Day 0 becomes 719468: era 4, day 135080 of it, year
// 369, day 306 of that year, month index 10, hence 1 January 1970.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    // The offset makes the truncating division round down when z is negative.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = static_cast<int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Reads minDigits..maxDigits decimal digits at text[pos] and advances past them.
bool ReadNumber(std::string_view text, size_t& pos, int minDigits, int maxDigits, int& out) {
    // Callers allow at most 9 digits, which keeps the value within an int. On failure out is
    // untouched, but pos may have moved, so the whole parse has to be given up.
    int value = 0, n = 0;
    while (n < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++n;
    }
    if (n < minDigits)
        return false;
    out = value;
    return true;
}

bool ReadChar(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

const LocalDateTime LatestLocal{9999, 12, 31, 23, 59, 59};

} // namespace

double SystemClock::UtcSecondsNow() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, TicksPerSecond>>;
    int64_t ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<double>(ticks) / static_cast<double>(TicksPerSecond);
}

int SystemClock::LocalOffsetSeconds() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_gmtoff counts seconds east of UTC and includes daylight saving time when it is in force.
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

void VxTime::SetClock(std::shared_ptr<Clock> clock) {
    CurrentClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

// The reference is tied to the installed clock. Fetch it again after SetClock rather than keeping
// it.
Clock& VxTime::GetClock() {
    return *CurrentClock();
}

double VxTime::GetTime() {
    return GetClock().UtcSecondsNow() - EPOCH;
}

double VxTime::GetSeconds() {
    return GetTime();
}

DHMS VxTime::GetDHMS(double secondsLeft) {
    // NaN must be caught before the limits below, because fmin and fmax return the other operand
    // and would turn it into the longest duration.
    if (std::isnan(secondsLeft))
        return {};
    double held = std::fmax(-LongestDuration, std::fmin(LongestDuration, secondsLeft));
    // Rounding comes before the split, so 59.9996 seconds becomes 60000 ms and shows as one
    // minute, not 59 seconds.
    auto ms = static_cast<int64_t>(std::round(held * 1000.0));
    int64_t totalSeconds = ms / 1000; // toward zero: every component keeps the duration's sign
    return {static_cast<int>(totalSeconds / SecondsPerDay), static_cast<int>(totalSeconds / 3600 % 24),
            static_cast<int>(totalSeconds / 60 % 60), static_cast<int>(totalSeconds % 60)};
}

std::string VxTime::MakeLetterDHMS(double secondsLeft, int significants, bool fullWord) {
    DHMS t = GetDHMS(secondsLeft);
    std::string text;
    int n = significants;
    auto add = [&](int amount, const char* word, const char* letter) {
        // Zero units are skipped without using up a place: 172805 seconds with two significants
        // gives "2d 5s". Negative durations add nothing and end as empty text.
        if (n > 0 && amount >= 1) {
            text += std::to_string(amount);
            text += fullWord ? word : letter;
            --n;
        }
    };
    add(t.Days, " Days ", "d ");
    add(t.Hours, " Hours ", "h ");
    add(t.Minutes, " Minutes ", "m ");
    add(t.Seconds, " Seconds", "s");
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::pair<double, bool> VxTime::GetTimeFromString(std::string_view text) {
    size_t pos = 0;
    int year, month, day, hour, minute;
    bool ok = ReadNumber(text, pos, 4, 4, year) && ReadChar(text, pos, '/') && ReadNumber(text, pos, 2, 2, month) &&
              ReadChar(text, pos, '/') && ReadNumber(text, pos, 2, 2, day) && ReadChar(text, pos, ' ') &&
              ReadNumber(text, pos, 2, 2, hour) && ReadChar(text, pos, ':') && ReadNumber(text, pos, 2, 2, minute) &&
              pos == text.size();
    // The short circuit matters: the date variables are set only when every read succeeded.
    if (!ok || !IsValidDate(year, month, day) || hour > 23 || minute > 59)
        return {-1.0, false};
    int64_t seconds = DaysFromCivil(year, month, day) * SecondsPerDay + hour * 3600 + minute * 60;
    return {static_cast<double>(seconds), true};
}

// Inverse of CivilFromDays, with the same March-based year. For 1970-01-01, y is 1969, the month
// index 10 and the day of the era 135080, and 4 * 146097 + 135080 - 719468 is 0. It does not check
// the date, so callers validate with IsValidDate first where the input is foreign.
int64_t VxTime::DaysFromCivil(int year, int month, int day) {
    int64_t y = static_cast<int64_t>(year) - (month <= 2);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    unsigned mp = static_cast<unsigned>(month + (month > 2 ? -3 : 9));
    // (153 * mp + 2) / 5 is the number of days before month mp, counted from March: 0, 31, 61, 92
    // and so on.
    unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool VxTime::IsValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int length = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= length;
}

LocalDateTime LocalDateTime::Now() {
    return FromUtcSeconds(VxTime::GetTime());
}

LocalDateTime LocalDateTime::MinValue() {
    return {};
}

int64_t LocalDateTime::WallSeconds() const {
    return VxTime::DaysFromCivil(Year, Month, Day) * SecondsPerDay + Hour * 3600 + Minute * 60 + Second;
}

LocalDateTime LocalDateTime::FromWallSeconds(int64_t wallSeconds) {
    if (wallSeconds <= MinValue().WallSeconds())
        return MinValue();
    if (wallSeconds >= LatestLocal.WallSeconds())
        return LatestLocal;
    // One second before 1970 gives day -1 and second 86399, which reads 1969-12-31 23:59:59.
    int64_t days = FloorDiv(wallSeconds, SecondsPerDay);
    auto secondOfDay = static_cast<int>(wallSeconds - days * SecondsPerDay);
    Civil c = CivilFromDays(days);
    return {c.Year, c.Month, c.Day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60};
}

LocalDateTime LocalDateTime::FromUtcSeconds(double utcSeconds) {
    if (std::isnan(utcSeconds))
        return MinValue();
    double wall = std::floor(utcSeconds) + VxTime::GetClock().LocalOffsetSeconds();
    // Limited while still a double, since converting one outside the range of int64_t is
    // undefined.
    double held = std::fmax(static_cast<double>(MinValue().WallSeconds()),
                            std::fmin(static_cast<double>(LatestLocal.WallSeconds()), wall));
    return FromWallSeconds(static_cast<int64_t>(held));
}

// Uses the offset in force at the time of the call, so a round trip through FromUtcSeconds returns
// the same whole second only while that offset stays the same.
double LocalDateTime::ToUtcSeconds() const {
    return static_cast<double>(WallSeconds() - VxTime::GetClock().LocalOffsetSeconds());
}

LocalDateTime LocalDateTime::FromTicks(int64_t ticks) {
    return FromWallSeconds(MinValue().WallSeconds() + FloorDiv(ticks, TicksPerSecond));
}

int64_t LocalDateTime::Ticks() const {
    return (WallSeconds() - MinValue().WallSeconds()) * TicksPerSecond;
}

double LocalDateTime::SecondsSince(const LocalDateTime& earlier) const {
    return static_cast<double>(WallSeconds() - earlier.WallSeconds());
}

LocalDateTime LocalDateTime::AddSeconds(double seconds) const {
    if (std::isnan(seconds))
        return *this;
    // Fractions round down: adding 0.5 changes nothing, while adding -0.5 goes back a whole
    // second.
    double target = static_cast<double>(WallSeconds()) + std::floor(seconds);
    double held = std::fmax(static_cast<double>(MinValue().WallSeconds()),
                            std::fmin(static_cast<double>(LatestLocal.WallSeconds()), target));
    return FromWallSeconds(static_cast<int64_t>(held));
}

bool LocalDateTime::IsValid() const {
    return VxTime::IsValidDate(Year, Month, Day) && Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59 &&
           Second >= 0 && Second <= 59;
}

std::string LocalDateTime::ToInvariantString() const {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", Month, Day, Year, Hour, Minute, Second);
    return buffer;
}

bool LocalDateTime::TryParseInvariant(std::string_view text, LocalDateTime& out) {
    // Parsed into a local copy, so a failure halfway leaves out as it was.
    LocalDateTime t;
    size_t pos = 0;
    bool ok = false;
    // A slash anywhere selects the month-first form; other text must be ISO.
    if (text.find('/') != std::string_view::npos) {
        ok = ReadNumber(text, pos, 1, 2, t.Month) && ReadChar(text, pos, '/') && ReadNumber(text, pos, 1, 2, t.Day) &&
             ReadChar(text, pos, '/') && ReadNumber(text, pos, 4, 4, t.Year) && ReadChar(text, pos, ' ') &&
             ReadNumber(text, pos, 1, 2, t.Hour) && ReadChar(text, pos, ':') && ReadNumber(text, pos, 2, 2, t.Minute) &&
             ReadChar(text, pos, ':') && ReadNumber(text, pos, 2, 2, t.Second);
    } else {
        ok = ReadNumber(text, pos, 4, 4, t.Year) && ReadChar(text, pos, '-') && ReadNumber(text, pos, 2, 2, t.Month) &&
             ReadChar(text, pos, '-') && ReadNumber(text, pos, 2, 2, t.Day) && ReadChar(text, pos, 'T') &&
             ReadNumber(text, pos, 2, 2, t.Hour) && ReadChar(text, pos, ':') && ReadNumber(text, pos, 2, 2, t.Minute) &&
             ReadChar(text, pos, ':') && ReadNumber(text, pos, 2, 2, t.Second);
        if (ok && pos < text.size() && text[pos] == '.') {
            ++pos;
            int ignored;
            // Needs at least one digit after the dot. Nine are read at most to stay within an int,
            // and the loop below skips the rest.
            ok = ReadNumber(text, pos, 1, 9, ignored);
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
                ++pos;
        }
    }
    if (!ok || pos != text.size() || !t.IsValid())
        return false;
    out = t;
    return true;
}

} // namespace quorrel
