/*
 * Turns the samples of simulated runs into CSV tables and SVG charts, and reads one run's table
 * back. RunCsv, ReadRunCsv and FinalsCsv share the column order of RunHeader, so a new column has
 * to be added to all of them together. The summary and the charts line runs up by sample index,
 * not by looking up times, and take each median over the runs that have samples. Everything works
 * on strings in memory; opening and writing files is left to the caller.
 */
#include "sim/balance_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>

#include "foundation/text_form.h"
#include "sim/svg_chart.h"

namespace quorrel::BalanceReport {

// ReadRunCsv compares the first line with this text exactly, so changing it makes tables saved
// earlier unreadable.
const char* const RunHeader =
    "Seconds,Round,Money,Gems,Level,RoundsWon,RoundsLost,BossesWon,BossesLost,HighestTurretLevel";

namespace {

using Field = std::function<double(const BalanceSample&)>;

std::string Text(double value) {
    return DoubleToText(value);
}

// The sample of a run at a sample time: the last one at or before it (runs share their sample times).
const BalanceSample* At(const BalanceRun& run, size_t index) {
    if (run.Samples.empty())
        return nullptr;
    // A run that ended early keeps giving its last sample: with 3 samples, index 5 reads sample 2.
    // It so stays in the later medians instead of dropping out of them.
    return &run.Samples[std::min(index, run.Samples.size() - 1)];
}

size_t LongestRun(const std::vector<BalanceRun>& runs) {
    size_t longest = 0;
    for (const BalanceRun& run : runs)
        longest = std::max(longest, run.Samples.size());
    return longest;
}

// Each field gets its own median, so the values in one summary row may come from different runs.
// Runs without samples add nothing, and with none left the result is 0.
double MedianAt(const std::vector<BalanceRun>& runs, size_t index, const Field& field) {
    std::vector<double> values;
    for (const BalanceRun& run : runs)
        if (const BalanceSample* s = At(run, index))
            values.push_back(field(*s));
    return Median(std::move(values));
}

std::string Chart(const std::vector<BalanceRun>& runs, const std::string& title, const std::string& yLabel,
                  const Field& field) {
    LineChart chart;
    chart.Title = title;
    chart.XLabel = "game minutes";
    chart.YLabel = yLabel;
    for (size_t i = 0; i < runs.size(); ++i) {
        ChartSeries series;
        series.Name = "seed " + std::to_string(runs[i].Seed);
        series.Colour = LineChart::Palette(i);
        series.Width = 1.2;
        // Seconds become minutes on the x axis: a sample at 90 seconds is drawn at 1.5.
        for (const BalanceSample& s : runs[i].Samples)
            series.Points.emplace_back(s.Seconds / 60, field(s));
        chart.Series.push_back(std::move(series));
    }
    ChartSeries median;
    median.Name = "median";
    median.Colour = "#000000";
    median.Width = 3;
    const size_t longest = LongestRun(runs);
    for (size_t i = 0; i < longest; ++i)
        median.Points.emplace_back(MedianAt(runs, i, [](const BalanceSample& s) { return s.Seconds; }) / 60,
                                   MedianAt(runs, i, field));
    // Added last, after the series of the single runs. Without runs it is the only series and has
    // no points.
    chart.Series.push_back(std::move(median));
    return chart.ToSvg();
}

bool ReadNumber(const std::string& cell, double& out) {
    const char* end = cell.data() + cell.size();
    auto [ptr, ec] = std::from_chars(cell.data(), end, out);
    // The whole cell must be used up: "12x" stops at the x and fails, and an empty cell fails as
    // well.
    return ec == std::errc() && ptr == end;
}

} // namespace

// Takes its own copy because it sorts. An odd count gives the middle value; an even one the mean
// of the middle two: 4, 1, 3, 10 sorts to 1, 3, 4, 10 and gives 3.5.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The order of the values must match RunHeader and the cell indexes in ReadRunCsv.
std::string RunCsv(const std::vector<BalanceSample>& samples) {
    std::string csv = std::string(RunHeader) + "\n";
    for (const BalanceSample& s : samples)
        csv += Text(s.Seconds) + "," + std::to_string(s.Round) + "," + Text(s.Money) + "," + std::to_string(s.Gems) +
               "," + std::to_string(s.Level) + "," + std::to_string(s.RoundsWon) + "," + std::to_string(s.RoundsLost) +
               "," + std::to_string(s.BossesWon) + "," + std::to_string(s.BossesLost) + "," +
               std::to_string(s.HighestTurretLevel) + "\n";
    return csv;
}

bool ReadRunCsv(const std::string& text, std::vector<BalanceSample>& samples, std::string& error) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != RunHeader) {
        error = "row 1: expected the header " + std::string(RunHeader);
        return false;
    }
    // A wrong header leaves the caller's samples untouched. From here on they are replaced, and a
    // later error leaves the rows read before it in place.
    samples.clear();
    // Rows are numbered as in the file, with the header as row 1. The line break after the last
    // row adds no row, but an empty line in between is reported as having 0 columns.
    for (int row = 2; std::getline(in, line); ++row) {
        std::vector<double> cells;
        std::stringstream cellsIn(line);
        std::string cell;
        for (int column = 1; std::getline(cellsIn, cell, ','); ++column) {
            double value = 0;
            if (!ReadNumber(cell, value)) {
                error = "row " + std::to_string(row) + ", column " + std::to_string(column) + ": not a number: '" +
                        cell + "'";
                return false;
            }
            cells.push_back(value);
        }
        if (cells.size() != 10) {
            error = "row " + std::to_string(row) + ": expected 10 columns, found " + std::to_string(cells.size());
            return false;
        }
        BalanceSample s;
        s.Seconds = cells[0];
        // All cells are read as doubles; the cast drops any fraction, so 7.9 becomes 7.
        s.Round = int(cells[1]);
        s.Money = cells[2];
        s.Gems = int(cells[3]);
        s.Level = int(cells[4]);
        s.RoundsWon = int(cells[5]);
        s.RoundsLost = int(cells[6]);
        s.BossesWon = int(cells[7]);
        s.BossesLost = int(cells[8]);
        s.HighestTurretLevel = int(cells[9]);
        samples.push_back(s);
    }
    return true;
}

std::string SummaryCsv(const std::vector<BalanceRun>& runs) {
    std::string csv = "Seconds,Runs,RoundMin,RoundMedian,RoundMax,MoneyMedian,GemsMedian,LevelMedian,"
                      "BossesWonMedian,BossesLostMedian,HighestTurretLevelMedian\n";
    const size_t longest = LongestRun(runs);
    for (size_t i = 0; i < longest; ++i) {
        int count = 0, lowest = 0, highest = 0;
        for (const BalanceRun& run : runs)
            if (const BalanceSample* s = At(run, i)) {
                // A count of 0 marks the first run, whose round starts both limits. Otherwise the
                // initial 0 would win every minimum: rounds 5, 3 and 8 give 3 and 8.
                lowest = count ? std::min(lowest, s->Round) : s->Round;
                highest = count ? std::max(highest, s->Round) : s->Round;
                ++count;
            }
        auto median = [&](const Field& f) { return Text(MedianAt(runs, i, f)); };
        // The round's median is written as a double, since an even number of runs can give a half:
        // 4 and 5 give 4.5.
        csv += median([](auto& s) { return s.Seconds; }) + "," + std::to_string(count) + "," + std::to_string(lowest) +
               "," + median([](auto& s) { return s.Round; }) + "," + std::to_string(highest) + "," +
               median([](auto& s) { return s.Money; }) + "," + median([](auto& s) { return s.Gems; }) + "," +
               median([](auto& s) { return s.Level; }) + "," + median([](auto& s) { return s.BossesWon; }) + "," +
               median([](auto& s) { return s.BossesLost; }) + "," +
               median([](auto& s) { return s.HighestTurretLevel; }) + "\n";
    }
    return csv;
}

std::string FinalsCsv(const std::vector<BalanceRun>& runs) {
    std::string csv = "Seed," + std::string(RunHeader) + ",WallSeconds\n";
    for (const BalanceRun& run : runs) {
        if (run.Samples.empty())
            continue;
        // Reuses RunCsv for the last sample, then cuts off the header line and the closing line
        // break so that the seed and the wall time fit around the row. Runs without samples get no
        // row.
        std::string row = RunCsv({run.Samples.back()});
        row = row.substr(row.find('\n') + 1);
        row.pop_back();
        char wall[32];
        std::snprintf(wall, sizeof wall, "%.2f", run.WallSeconds);
        csv += std::to_string(run.Seed) + "," + row + "," + wall + "\n";
    }
    return csv;
}

std::string SettingsCsv(const std::vector<std::pair<std::string, std::string>>& settings) {
    std::string csv = "Name,Value\n";
    for (const auto& [name, value] : settings) {
        // Only values are quoted, so a name must contain no comma, quote or line break. Inner
        // quotes are doubled: a,"b" is written as "a,""b""".
        const bool quote = value.find_first_of(",\"\n") != std::string::npos;
        std::string cell = value;
        if (quote) {
            cell.clear();
            for (char c : value)
                cell += c == '"' ? std::string("\"\"") : std::string(1, c);
            cell = "\"" + cell + "\"";
        }
        csv += name + "," + cell + "\n";
    }
    return csv;
}

// Like MoneyChart it only picks a label and a field; another chart over time needs just a further
// call of this kind.
std::string RoundChart(const std::vector<BalanceRun>& runs, const std::string& title) {
    return Chart(runs, title, "round", [](const BalanceSample& s) { return double(s.Round); });
}

std::string MoneyChart(const std::vector<BalanceRun>& runs, const std::string& title) {
    return Chart(runs, title, "money in hand", [](const BalanceSample& s) { return s.Money; });
}

} // namespace quorrel::BalanceReport
