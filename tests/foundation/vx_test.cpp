/*
 * Pins down the text the game shows for numbers, enums and vectors, and the formatting, logging,
 * assertion and interpolation helpers built around it. Most tests run a table of inputs against
 * exact strings, so a change in rounding or wording fails on the case that shows it. The logging
 * tests switch the echo off and read the lines back through a LogCapture on the shared stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/vector_types.h"
#include "foundation/vx.h"

namespace quorrel {

namespace {
enum class Shade { Light, Dark, Deep };
// Has no QUORREL_ENUM_VALUES line, so ToText has no name for A and falls back to its number, 3.
enum class Unnamed { A = 3 };
} // namespace
QUORREL_ENUM_VALUES(Shade, Light, Dark, Deep)

TEST(FormatDouble, ShowsLeadingDigitsCutDecimalsAndGroupSuffix) {
    struct Case {
        double value;
        int roundToDigits;
        std::string expected;
    };
    // Decimals of a grouped number are cut, not rounded: 12345 gives 12.34K, and 999999.999 stays
    // 999.99K instead of turning into 1000.00K. Below 1000 no decimals are shown and the value
    // goes down to the next whole number, so 999.99 gives 999, but -5.5 gives -6 and -0.25 gives
    // -1. A grouped negative is cut towards zero, as -12.34K shows. Past the ZZ group the suffix
    // becomes an exponent in steps of three.
    const std::vector<Case> cases = {
        {0, 2, "0"},
        {999.99, 2, "999"},
        {1000, 2, "1.00K"},
        {1999, 2, "1.99K"},
        {2000, 2, "2.00K"},
        {12345, 2, "12.34K"},
        {12345, 1, "12.3K"},
        {12345, 0, "12K"},
        {999999, 2, "999.99K"},
        {999999.999, 2, "999.99K"},
        {1234567, 2, "1.23M"},
        {1234567, 1, "1.2M"},
        {4.5e12, 2, "4.50T"},
        {1e15, 2, "1.00AA"},
        {1e18, 2, "1.00BB"},
        {2e90, 2, "2.00ZZ"},
        {1e93, 2, "1.00e+93"},
        {123.456e96, 2, "123.45e+96"},
        {-5.5, 2, "-6"},
        {-12345, 2, "-12.34K"},
        {-0.25, 2, "-1"},
        {std::numeric_limits<double>::infinity(), 2, "Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vx::FormatDouble(c.value, 4, c.roundToDigits), c.expected) << c.value << " / " << c.roundToDigits;
}

TEST(FormatDouble, SignAndSeparatorOptions) {
    EXPECT_EQ(Vx::FormatDouble(1500, 4, 2, " ", true), "+1.50 K");
    // The separator belongs to the group suffix, so a number without a suffix gets no trailing
    // space. Zero gets no plus sign either.
    EXPECT_EQ(Vx::FormatDouble(15, 4, 2, " ", true), "+15");
    EXPECT_EQ(Vx::FormatDouble(0, 4, 2, "", true), "0");
    // The second argument sets how many digits start the grouping: with 6, the five digits of
    // 12345 stay whole and the six of 123456 become 123.45K.
    EXPECT_EQ(Vx::FormatDouble(12345, 6, 2), "12345");
    EXPECT_EQ(Vx::FormatDouble(123456, 6, 2), "123.45K");
}

TEST(ToText, NumbersBooleansAndEnumsPrintAsTheGameShowsThem) {
    struct Case {
        std::string actual, expected;
    };
    // Numbers print with the fewest digits that read back to the same value, which is why 0.1 +
    // 0.2 shows its error but 0.1f prints as 0.1. Doubles change to an exponent between 1e16 and
    // 1e17, floats already at 1e9, and small values between 0.0001 and 0.00001. Vector parts are
    // instead rounded to two decimals, so 0.126 becomes 0.13.
    const std::vector<Case> cases = {
        {ToText(5), "5"},
        {ToText(-42L), "-42"},
        {ToText(true), "True"},
        {ToText(false), "False"},
        {ToText(0.1 + 0.2), "0.30000000000000004"},
        {ToText(2.5), "2.5"},
        {ToText(-60.0), "-60"},
        {ToText(1e16), "10000000000000000"},
        {ToText(1e17), "1E+17"},
        {ToText(1.5e300), "1.5E+300"},
        {ToText(0.0001), "0.0001"},
        {ToText(0.00001), "1E-05"},
        {ToText(-0.0), "-0"},
        {ToText(std::nan("")), "NaN"},
        {ToText(0.1f), "0.1"},
        {ToText(1e9f), "1E+09"},
        {ToText(123456789.0f), "123456790"},
        {ToText('x'), "x"},
        {ToText(Shade::Dark), "Dark"},
        {ToText(Unnamed::A), "3"},
        {ToText(static_cast<const char*>(nullptr)), ""},
        {ToText(std::optional<int>()), ""},
        {ToText(Vector3{1, -2.5f, 0.126f}), "(1.00, -2.50, 0.13)"},
        {ToText(Vector2{3, 4}), "(3.00, 4.00)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(MakeLogString, FillsPlaceholdersInOrderAndWarnsOnMismatch) {
    LogStream::Get().SetEcho(false, true);
    const std::string notEnough = "You didn't pass enough parameters to replace all instances of '%'.";
    const std::string tooMany = "You passed too many parameters, some will not be included in the log message.";
    struct Case {
        std::string text;
        std::vector<std::string> replaces;
        std::string expected;
        std::vector<std::string> warnings;
    };
    // "!%" stands for a plain percent sign and takes no parameter. It is also resolved inside a
    // parameter, so "a!%b" comes out as "a%b". A placeholder left over stays in the text with a
    // warning, except when no parameters were given at all: then the text passes unchanged and
    // silently. Surplus parameters are dropped with a warning.
    const std::vector<Case> cases = {
        {"Kills: %", {"5"}, "Kills: 5", {}},
        {"100!% done", {}, "100% done", {}},
        {"100!% of %", {"x"}, "100% of x", {}},
        {"% of %", {"1"}, "1 of %", {notEnough}},
        {"a", {"1"}, "a", {tooMany}},
        {"% and %", {}, "% and %", {}},
        {"%", {"a!%b"}, "a%b", {}},
        {"!!%", {"7"}, "!!7", {}},
        {"%", {""}, "", {}},
        {"%%", {"1", "2", "3"}, "12", {tooMany}},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps the warnings of earlier cases out of the comparison.
        LogCapture capture;
        EXPECT_EQ(Vx::MakeLogString(c.text, c.replaces), c.expected) << c.text;
        std::vector<std::string> warnings;
        for (const auto& e : capture.Entries())
            if (e.Level == LogLevel::Warning)
                warnings.push_back(e.Text);
        EXPECT_EQ(warnings, c.warnings) << c.text;
    }
}

TEST(MakeLogString, VariadicFormTurnsArgumentsIntoText) {
    EXPECT_EQ(Vx::MakeLogString("% % % %", 3, 0.5, true, Shade::Deep), "3 0.5 True Deep");
    EXPECT_EQ(LogFormatter::Format("Round %", 12), "Round 12");
}

TEST(VxLog, WritesFormattedLinesAtTheirLevels) {
    LogStream::Get().SetEcho(false, true);
    LogCapture capture;
    Vx::Log("Loaded % worlds", 3);
    Vx::LogWarning("Slow frame: % ms", 40.5);
    Vx::LogError("Missing %", "Towers/Cannon");
    // Leaves no entry in the capture, so the six calls here yield five entries and the two plain
    // Log calls land at 3 and 4.
    Vx::LogDebug("never %", 1);
    Vx::Log(2.5);
    Vx::Log(static_cast<const char*>(nullptr));
    auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[3].Text, "2.5");
    EXPECT_EQ(entries[4].Text, "");
    EXPECT_EQ(entries[0].Level, LogLevel::Info);
    EXPECT_EQ(entries[0].Text, "Loaded 3 worlds");
    EXPECT_EQ(entries[1].Level, LogLevel::Warning);
    EXPECT_EQ(entries[1].Text, "Slow frame: 40.5 ms");
    EXPECT_EQ(entries[2].Level, LogLevel::Error);
    EXPECT_EQ(entries[2].Text, "Missing Towers/Cannon");
}

TEST(VxAssert, FailureCarriesItsMessageAndUnhandledCaseNamesTheValue) {
    EXPECT_NO_THROW(Vx::Assert(true, "fine"));
    try {
        Vx::Assert(false, "list had count 0");
        // Reached only when Assert returns; a throw goes straight to the handler.
        FAIL() << "Assert(false) returned";
    } catch (const VxAssertionFailure& e) {
        EXPECT_STREQ(e.what(), "Assertion failure: list had count 0");
    }
    try {
        Vx::UnhandledCase(Shade::Deep);
    } catch (const VxUnhandledCase& e) {
        EXPECT_STREQ(e.what(), "Unhandled case: Deep");
    }
}

TEST(VxInterpolation, LerpClampsItsFactorAndDoubleLerpDoesNot) {
    EXPECT_DOUBLE_EQ(Vx::Lerp(10, 20, 0.25), 12.5);
    EXPECT_DOUBLE_EQ(Vx::Lerp(10, 20, 1.5), 20);
    EXPECT_DOUBLE_EQ(Vx::Lerp(10, 20, -1), 10);
    // The factor is used as given, so 1.5 runs past the end: 10 + 1.5 * 10 = 25, where Lerp stops
    // at 20.
    EXPECT_DOUBLE_EQ(Vx::DoubleLerp(10, 20, 1.5f), 25);
    EXPECT_DOUBLE_EQ(Vx::Clamp01(-0.5), 0);
    EXPECT_DOUBLE_EQ(Vx::Clamp01(0.5), 0.5);
    EXPECT_DOUBLE_EQ(Vx::Clamp01(7.0), 1);
}

TEST(EnumValues, ListsValuesInDeclarationOrderAndParsesNames) {
    auto values = Vx::EnumValues<Shade>();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], Shade::Light);
    EXPECT_EQ(values[2], Shade::Deep);
    Shade parsed = Shade::Light;
    EXPECT_TRUE(TryParseEnum("Deep", parsed));
    EXPECT_EQ(parsed, Shade::Deep);
    // Names are matched with their case, so "deep" is refused.
    EXPECT_FALSE(TryParseEnum("deep", parsed));
    // A number that matches no listed value has an empty name.
    EXPECT_EQ(EnumName(static_cast<Shade>(9)), "");
}

} // namespace quorrel
