// quorrel-cli grant on a saved player: the real handlers grant, the save keeps it, and a bad id changes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

using CliRun = ProgramRun;

CliRun Cli(const std::string& arguments) {
    return RunProgram(QUORREL_CLI_PATH, arguments);
}

nlohmann::json LastJsonLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return nlohmann::json::parse(text.substr(text.rfind('\n') + 1), nullptr, false);
}

TEST(GrantCommand, GrantsThroughTheHandlersOfASavedPlayerAndRefusesUnknownItems) {
    TempFolder folder("grant-cli");
    const std::string saves = folder.File("saves");
    CliRun play = Cli("play --headless --offline --test-player --frames 600 --save-dir " + saves);
    ASSERT_EQ(play.ExitCode, 0) << play.Output;
    const int before = LastJsonLine(play.Output)["gems"].get<int>();

    CliRun grant = Cli("grant gems_100 --offline --save-dir " + saves);
    ASSERT_EQ(grant.ExitCode, 0) << grant.Output;
    nlohmann::json report = LastJsonLine(grant.Output);
    EXPECT_EQ(report["granted"][0]["name"], "100 Gems");
    EXPECT_TRUE(report["failed"].empty());
    EXPECT_EQ(report["gems"], before + 100);

    CliRun unknown = Cli("grant gems_lots --offline --save-dir " + saves);
    EXPECT_EQ(unknown.ExitCode, 1);
    EXPECT_NE(unknown.Output.find("there is no item \"gems_lots\""), std::string::npos) << unknown.Output;
    // The next grant starts from what the first one saved.
    EXPECT_EQ(LastJsonLine(Cli("grant gems_25 --offline --save-dir " + saves).Output)["gems"], before + 125);
}

} // namespace
} // namespace quorrel::testing
