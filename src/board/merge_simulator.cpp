/*
 * Plays out a board of unlimited size step by step and turns the result into a CSV table. Simulate
 * keeps a plain list of turret levels and records a snapshot after each step, ToCsv formats the
 * snapshots, and Run writes them to disk.
 */
#include "board/merge_simulator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "foundation/text_form.h"
#include "foundation/vx.h"

namespace quorrel {

std::vector<ProgressEntry> MergeSimulator::Simulate() const {
    std::vector<ProgressEntry> entries;
    std::vector<int> levels;
    for (int step = 1; step <= mergesToSimulate; ++step) {
        bool found = false;
        int value = 0;
        // At most one equal pair can exist, since each step adds a single value, so the search
        // order does not matter. The list goes 2, then 2 2, then 3, then 3 2.
        for (size_t a = 0; a < levels.size() && !found; ++a)
            for (size_t b = 0; b < levels.size(); ++b)
                if (b != a && levels[a] == levels[b]) {
                    found = true;
                    value = levels[a];
                    break;
                }
        if (found) {
            for (int twice = 0; twice < 2; ++twice)
                levels.erase(std::find(levels.begin(), levels.end(), value));
            levels.push_back(value + 1);
        } else {
            // A new box's turret.
            levels.push_back(2);
        }

        ProgressEntry entry;
        entry.Merges = step;
        for (int level : levels) {
            entry.Contents += " " + std::to_string(level);
            // With the defaults, level 2 counts 2^2 * 1 = 4, so merging two of them into level 3
            // (8) keeps the sum.
            entry.DPS += std::pow(double(coef), double(level)) * double(multiplier);
            entry.HighestLevel = std::max(entry.HighestLevel, level);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string MergeSimulator::ToCsv(const std::vector<ProgressEntry>& entries) {
    std::string csv = "Merges, DPS, Contents, HighestLevel\n";
    for (const ProgressEntry& e : entries)
        csv += std::to_string(e.Merges) + "," + DoubleToText(e.DPS) + "," + e.Contents + "," +
               std::to_string(e.HighestLevel) + "\n";
    return csv;
}

bool MergeSimulator::Run(const std::string& file) const {
    std::string csv = ToCsv(Simulate());
    std::ofstream out(std::filesystem::path(file), std::ios::binary | std::ios::trunc);
    out << csv;
    out.close();
    // Closing first flushes the buffer, so a late write failure is caught here too.
    if (!out) {
        Vx::LogError("Could not write the merge table to %", file);
        return false;
    }
    Vx::Log("Done!");
    return true;
}

} // namespace quorrel
