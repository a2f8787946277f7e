#pragma once
// The report of a balancing run: many headless games of one world, each sampled every few game-seconds, as
// per-run and summary tables (CSV) and plots a designer reads at a glance (SVG).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorrel {

// Where one game stood at one moment.
struct BalanceSample {
    double Seconds = 0; // game seconds since the player took over
    int Round = 0;
    double Money = 0;
    int Gems = 0;
    int Level = 0;
    int RoundsWon = 0;
    int RoundsLost = 0;
    int BossesWon = 0;
    int BossesLost = 0;
    int HighestTurretLevel = 0;
    bool operator==(const BalanceSample&) const = default;
};

struct BalanceRun {
    uint64_t Seed = 0;
    std::vector<BalanceSample> Samples;
    double WallSeconds = 0;
};

namespace BalanceReport {

extern const char* const RunHeader;

std::string RunCsv(const std::vector<BalanceSample>& samples);
// Reads what RunCsv wrote; false with the row and column at fault.
bool ReadRunCsv(const std::string& text, std::vector<BalanceSample>& samples, std::string& error);

// Per sample time over all runs: the lowest, median and highest round and the medians of the rest.
std::string SummaryCsv(const std::vector<BalanceRun>& runs);
// One row per run: its last sample and its wall time.
std::string FinalsCsv(const std::vector<BalanceRun>& runs);
// Name,Value rows, as given.
std::string SettingsCsv(const std::vector<std::pair<std::string, std::string>>& settings);

// Round against game minutes, one line per seed and the median.
std::string RoundChart(const std::vector<BalanceRun>& runs, const std::string& title);
// Money in hand against game minutes, one line per seed and the median.
std::string MoneyChart(const std::vector<BalanceRun>& runs, const std::string& title);

// The median of the values (the mean of the middle two for an even count); 0 for none.
double Median(std::vector<double> values);

} // namespace BalanceReport

} // namespace quorrel
