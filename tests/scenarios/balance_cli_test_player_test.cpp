#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

// The last line the command printed on standard output, read as JSON; null when it is not JSON.
nlohmann::json RunPlay(const std::string& arguments, int& exitCode) {
    const quorrel::testing::ProgramRun run = quorrel::testing::RunCli("play --headless --offline " + arguments, false);
    exitCode = run.ExitCode;
    return quorrel::testing::LastJsonLine(run.Output);
}

// Twelve game minutes of the test player through the command line: the summary's round follows from the wins
// and the boss set-backs it reports; without the option nobody plays and the summary has no score.
TEST(PlayCommand, TestPlayerScoreAddsUpToTheRoundReached) {
    const quorrel::testing::TempFolder temp("cli-test-player");
    const std::filesystem::path& saves = temp.Path();
    int exitCode = -1;
    nlohmann::json played = RunPlay("--test-player --seed 4 --frames " + std::to_string(12 * 60 * 60) + " --save-dir " +
                                        (saves / "a").string(),
                                    exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(played.is_object());
    for (const char* key : {"rounds_won", "rounds_lost", "bosses_won", "bosses_lost", "highest_round"})
        ASSERT_TRUE(played.contains(key)) << key;
    EXPECT_EQ(played["round"].get<int>(), 1 + played["rounds_won"].get<int>() - 2 * played["bosses_lost"].get<int>());
    EXPECT_GE(played["bosses_lost"].get<int>(), 1);
    EXPECT_GE(played["bosses_won"].get<int>(), 1);
    EXPECT_GE(played["rounds_lost"].get<int>(), played["bosses_lost"].get<int>());
    EXPECT_GE(played["highest_round"].get<int>(), played["round"].get<int>());

    nlohmann::json idle = RunPlay("--frames 600 --save-dir " + (saves / "b").string(), exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(idle.is_object());
    EXPECT_FALSE(idle.contains("rounds_won"));
    EXPECT_EQ(idle["round"].get<int>(), 1);
}

} // namespace
