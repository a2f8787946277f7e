// The balance report's tables and plots from given runs.
#include <gtest/gtest.h>

#include "sim/balance_report.h"
#include "sim/svg_chart.h"

namespace quorrel {
namespace {

BalanceSample At(double seconds, int round, double money) {
    BalanceSample s;
    s.Seconds = seconds;
    s.Round = round;
    s.Money = money;
    return s;
}

TEST(BalanceReport, MediansOfOddEvenAndNoValues) {
    // An even count takes the mean of the middle two, so 4, 1, 3, 2 gives 2.5. No values give 0.
    const std::vector<std::pair<std::vector<double>, double>> cases = {
        {{}, 0}, {{7}, 7}, {{3, 1, 2}, 2}, {{4, 1, 3, 2}, 2.5}, {{5, 5, 1, 9}, 5}};
    for (const auto& [values, median] : cases)
        EXPECT_EQ(BalanceReport::Median(values), median) << values.size();
}

TEST(BalanceReport, ARunTableReadsBackAndABrokenOneNamesWhere) {
    // Samples are compared whole, so a fraction, a very large amount and values in later columns
    // must all survive the text.
    std::vector<BalanceSample> samples = {At(0, 1, 0), At(30, 2, 12.5), At(60, 3, 1e17)};
    samples[2].BossesLost = 1;
    samples[2].HighestTurretLevel = 4;
    std::vector<BalanceSample> read;
    std::string error;
    ASSERT_TRUE(BalanceReport::ReadRunCsv(BalanceReport::RunCsv(samples), read, error)) << error;
    EXPECT_EQ(read, samples);

    const std::string header = std::string(BalanceReport::RunHeader) + "\n";
    // Rows count from 1 with the header included, so the x in the second data row is reported in
    // row 3. Only the start of each message is compared.
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"Seconds,Round\n", "row 1: expected the header"},
        {header + "0,1,0,40,1,0,0,0,0,1\n30,2,x,40,1,0,0,0,0,1\n", "row 3, column 3: not a number: 'x'"},
        {header + "0,1,0,40\n", "row 2: expected 10 columns, found 4"},
    };
    for (const auto& [text, expected] : broken) {
        EXPECT_FALSE(BalanceReport::ReadRunCsv(text, read, error));
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
}

TEST(BalanceReport, TheSummaryTakesEachRunsLastSampleOnceItHasEnded) {
    // The runs end at 30 and 60 seconds, so the closing row stands at their median, 45. It takes
    // round 3 and 5 for a median of 4, and money 30 and 60 for 45.
    BalanceRun shortRun{1, {At(0, 1, 10), At(30, 3, 30)}, 0};
    BalanceRun longRun{2, {At(0, 1, 20), At(30, 2, 40), At(60, 5, 60)}, 0};
    EXPECT_EQ(BalanceReport::SummaryCsv({shortRun, longRun}),
              "Seconds,Runs,RoundMin,RoundMedian,RoundMax,MoneyMedian,GemsMedian,LevelMedian,BossesWonMedian,"
              "BossesLostMedian,HighestTurretLevelMedian\n"
              "0,2,1,1,1,15,0,0,0,0,0\n"
              "30,2,2,2.5,3,35,0,0,0,0,0\n"
              "45,2,3,4,5,45,0,0,0,0,0\n");
}

TEST(SvgChart, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
    // The span is divided by 8 and rounded up to a step: 60 gives 7.5 and so 10, 1800 gives 225
    // and so 500. A span of 0 falls back to 1.
    const std::vector<std::pair<double, double>> cases = {{60, 10}, {7, 1}, {1800, 500}, {0.3, 0.05}, {0, 1}};
    for (const auto& [span, step] : cases)
        EXPECT_DOUBLE_EQ(NiceStep(span, 8), step) << span;
    EXPECT_EQ(XmlEscape("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
}

} // namespace
} // namespace quorrel
