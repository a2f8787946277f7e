/*
 * Runs the built programs as separate processes and judges them by exit code and captured output,
 * the way a script would. Tests that need a saved game give the program a temporary folder of
 * their own. Where a run ends in a JSON summary, the exit code is checked first, so a failed start
 * shows its output instead of a parse error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

TEST(CommandLine, AskedForHelpGoesToStandardOutputAndAWrongCallToStandardError) {
    ProgramRun help = RunProgram(QUORREL_CLI_PATH, "help", false);
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Output.find("usage: quorrel-cli COMMAND"), std::string::npos) << help.Output;

    // The last argument keeps standard error out of the captured output, so an empty output here
    // shows that the complaint did not go to standard output.
    ProgramRun wrong = RunProgram(QUORREL_CLI_PATH, "frobnicate", false);
    EXPECT_EQ(wrong.ExitCode, 2);
    EXPECT_EQ(wrong.Output, "");
}

// The headless tool loads no window library; an old picture call is told to ask the windowed game.
TEST(CommandLine, TheHeadlessToolLinksNoWindowLibrary) {
    ProgramRun libraries = RunProgram("ldd", QUORREL_CLI_PATH);
    ASSERT_EQ(libraries.ExitCode, 0) << libraries.Output;
    // Finding the C library first proves that ldd really listed something; without it, an empty
    // listing would pass the SDL check too.
    ASSERT_NE(libraries.Output.find("libc.so"), std::string::npos) << libraries.Output;
    EXPECT_EQ(libraries.Output.find("SDL"), std::string::npos) << libraries.Output;

    ProgramRun picture = RunProgram(QUORREL_CLI_PATH, "screenshot --frames 1 --out x.png");
    EXPECT_EQ(picture.ExitCode, 2);
    EXPECT_NE(picture.Output.find("quorrel screenshot"), std::string::npos) << picture.Output;
}

TEST(CommandLine, TheSummaryCountsTurretLevelsFromOneAsTheScreenShowsThem) {
    TempFolder saves("cli-summary");
    ProgramRun play =
        RunProgram(QUORREL_CLI_PATH,
                   "play --headless --test-player --minutes 2 --offline --save-dir " + saves.Path().string(), false);
    ASSERT_EQ(play.ExitCode, 0) << play.Output;
    // With exceptions off, text that isn't JSON gives a discarded value, which fails the object
    // check and prints the output.
    const nlohmann::json status = nlohmann::json::parse(play.Output, nullptr, false);
    ASSERT_TRUE(status.is_object()) << play.Output;
    // The saved board names its turrets by level from 1 ("Lvl_005"); the summary counts the same way.
    ProgramRun inspect = RunProgram(QUORREL_CLI_PATH, "save inspect " + saves.Path().string(), false);
    ASSERT_EQ(inspect.ExitCode, 0) << inspect.Output;
    const nlohmann::json state = nlohmann::json::parse(inspect.Output, nullptr, false);
    int highestSaved = 0;
    // Only strings that start with "Lvl_" count, so other occupants are skipped. "Lvl_005" loses
    // its first four characters and "005" is read as 5.
    for (const auto& occupant : state["player_world_data"]["GroundTileOccupants"])
        if (occupant.is_string() && occupant.get<std::string>().rfind("Lvl_", 0) == 0)
            highestSaved = std::max(highestSaved, std::stoi(occupant.get<std::string>().substr(4)));
    // A level above 1 shows that turrets were found on the board, so the comparison below can't
    // pass on two zeros.
    ASSERT_GT(highestSaved, 1) << inspect.Output;
    EXPECT_EQ(status["highest_merger"].get<int>(), highestSaved) << play.Output;
}

// --autosave game saves every 30 s of play (as the window does), so a script can stop a fast run inside its saves;
// the default keeps saving by real time, and a wrong rule is refused by name.
TEST(CommandLine, TheAutosaveRuleOfAHeadlessRunIsChosenByFlag) {
    struct Case {
        const char* flag;
        int exitCode;
        int savesAtLeast; // -1: the summary holds no count
    };
    // Three minutes are 180 s of play, and a save every 30 s makes at least 6. The refused rule
    // exits with 1, unlike an unknown command, which exits with 2.
    const Case cases[] = {
        {"--autosave game", 0, 6},
        {"", 0, -1},
        {"--autosave wall", 0, -1},
        {"--autosave never", 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        TempFolder saves("cli-autosave");
        // Standard error is captured only for the refused case, whose message is looked up below.
        ProgramRun play = RunProgram(QUORREL_CLI_PATH,
                                     std::string("play --headless --autoplay --minutes 3 --offline ") + c.flag +
                                         " --save-dir " + saves.Path().string(),
                                     c.exitCode != 0);
        ASSERT_EQ(play.ExitCode, c.exitCode) << play.Output;
        if (c.exitCode != 0) {
            EXPECT_NE(play.Output.find("--autosave needs game or wall"), std::string::npos) << play.Output;
            continue;
        }
        const nlohmann::json status = LastJsonLine(play.Output);
        ASSERT_TRUE(status.is_object()) << play.Output;
        // Without the game rule the key must be missing altogether, not merely zero. With it, a
        // missing key reads as 0 and fails the minimum of 6.
        if (c.savesAtLeast < 0)
            EXPECT_FALSE(status.contains("saves_written")) << play.Output;
        else
            EXPECT_GE(status.value("saves_written", 0), c.savesAtLeast) << play.Output;
    }
}

#ifdef QUORREL_GAME_PATH
TEST(CommandLine, TheWindowedGameRefusesASaveFolderThatIsAFile) {
    TempFolder folder("window-save-file");
    const std::string file = (folder.Path() / "not-a-folder").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // game starts.
    std::ofstream(file) << "x";
    // The two SDL settings let the windowed game start on a machine without a screen or sound
    // device.
    ProgramRun run = RunProgram("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(QUORREL_GAME_PATH),
                                "--save-dir " + file);
    EXPECT_EQ(run.ExitCode, 2) << run.Output;
    EXPECT_NE(run.Output.find("is not a folder"), std::string::npos) << run.Output;
}
#endif

} // namespace
} // namespace quorrel::testing
