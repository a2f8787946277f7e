// The merge table: the board's levels after every step, the damage sums and the written file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/merge_simulator.h"
#include "foundation/log_stream.h"
#include "support/temp_folder.h"

namespace quorrel {
namespace {

// Runs the merge simulator and compares its table, both as text in memory and as the file that Run
// writes. Files are read in binary mode, so line endings are compared exactly as written.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MergeSimulator, SevenStepsGrowTheBoardAsBoxesArriveAndPairsMerge) {
    MergeSimulator simulator;
    simulator.coef = 2;
    simulator.multiplier = 1.5f;
    simulator.mergesToSimulate = 7;
    // A step merges a waiting pair if there is one, and otherwise adds a level 2 turret. With
    // these values level 2 counts 6 and each level doubles that, so a merge leaves the sum alone:
    // 2 2 and the 3 it becomes both give 12.
    EXPECT_EQ(MergeSimulator::ToCsv(simulator.Simulate()), "Merges, DPS, Contents, HighestLevel\n"
                                                           "1,6, 2,2\n"
                                                           "2,12, 2 2,2\n"
                                                           "3,12, 3,3\n"
                                                           "4,18, 3 2,3\n"
                                                           "5,24, 3 2 2,3\n"
                                                           "6,24, 3 3,3\n"
                                                           "7,24, 4,4\n");
}

TEST(MergeSimulator, NoStepsWriteOnlyTheHeader) {
    // A negative count behaves like zero and does not loop or fail.
    for (int steps : {0, -3}) {
        MergeSimulator simulator;
        simulator.mergesToSimulate = steps;
        EXPECT_TRUE(simulator.Simulate().empty()) << steps;
        EXPECT_EQ(MergeSimulator::ToCsv(simulator.Simulate()), "Merges, DPS, Contents, HighestLevel\n") << steps;
    }
}

TEST(MergeSimulator, RunReplacesTheFileAndSaysDone) {
    testing::TempFolder folder;
    const std::string file = folder.File(MergeSimulator::FileName);
    // The old text is longer than the new table, so writing over it without truncating would leave
    // a visible tail.
    std::ofstream(file) << "an older, longer table that must not survive\n\n\n";
    MergeSimulator simulator;
    simulator.mergesToSimulate = 1;
    LogCapture log;
    ASSERT_TRUE(simulator.Run(file));
    EXPECT_EQ(ReadAll(file), "Merges, DPS, Contents, HighestLevel\n1,4, 2,2\n");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Done!"));

    // A second capture is needed because the first already holds the "Done!" of the successful
    // run. The folder does not exist, so the file cannot be opened.
    LogCapture failed;
    EXPECT_FALSE(simulator.Run(folder.File("missing-folder/Merges.csv")));
    EXPECT_FALSE(failed.Contains(LogLevel::Info, "Done!"));
    EXPECT_EQ(failed.Count(LogLevel::Error), 1u);
}

} // namespace
} // namespace quorrel
