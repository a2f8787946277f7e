#pragma once
// A design-time balancing tool: how the turrets on an unlimited board evolve when boxes keep arriving and every
// possible merge is made, written as the table "Merges.csv". The game itself never runs it.
#include <string>
#include <vector>

namespace quorrel {

struct ProgressEntry {
    int Merges = 0;       // the step, from 1
    std::string Contents; // the levels on the board after the step, each after a space
    int HighestLevel = 0;
    double DPS = 0;
};

class MergeSimulator {
public:
    static constexpr const char* FileName = "Merges.csv";

    float coef = 2;            // growth of damage per level
    float multiplier = 1;      // damage of level 0
    int mergesToSimulate = 50; // steps

    std::vector<ProgressEntry> Simulate() const;
    static std::string ToCsv(const std::vector<ProgressEntry>& entries);
    // Simulates and writes the table to `file` (replacing it), then logs "Done!"; false (logged) when the file
    // cannot be written.
    bool Run(const std::string& file) const;
};

} // namespace quorrel
