// The booted game (as both apps assemble it) answers every call of the game's orders and installs every
// interface, except what the not-built-yet list names; `quorrel-cli doctor` prints the same table.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "core/game_calls.h"
#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "outlets/board_outlet.h"
#include "outlets/call_trace.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace quorrel {
namespace {

// Boots a game on a temporary save folder and plays the orders, so the call trace has records to
// inspect. Members are destroyed in reverse order, so the folder outlives the host that uses it.
struct PlayedGame {
    testing::TempFolder folder;
    std::unique_ptr<GameHost> host;

    PlayedGame() {
        LogStream::Get().SetEcho(false, true);
        GameOptions options;
        options.SaveDir = folder.Path().string();
        options.DataDir = QUORREL_TEST_DATA_DIR;
        options.SimulatedClock = true;
        options.AdPlaySeconds = 0;
        host = std::make_unique<GameHost>(options);
        host->Boot();
        std::string error;
        // A failure here is recorded but does not stop the test, as gtest's ASSERT macros cannot
        // be used in a constructor.
        EXPECT_TRUE(PlayEveryOrder(*host, 600, &error)) << error;
    }
};

TEST(BootedWiring, EveryCallAndInterfaceIsSuppliedOrListedAsNotBuiltYet) {
    PlayedGame game;
    std::vector<GameCallRow> rows = GameCallTable();
    EXPECT_EQ(CountHoles(rows), 0) << FormatGameCallTable(rows);
    // The orders really ran: the frame, the save and the pause paths reached their suppliers.
    const auto& records = CallTrace::Records();
    for (const char* call : {"Game.Initialize -> MapSpawner.Initialize", "Game.GameFrame -> Enemies.UpdateEnemies",
                             "Game.DoGlobalSave -> GameBoard.OnBeforeSave"}) {
        auto it = records.find(call);
        ASSERT_NE(it, records.end()) << call;
        EXPECT_GT(it->second.Reached, 0) << call;
    }
    // This call only has to have a record; unlike those above, it need not have reached its
    // supplier.
    EXPECT_TRUE(records.count("Game.OnApplicationPause -> IdleEarnings.CalculateEarnings"));
}

// Makes one hole of each kind after a normal run. The count of exactly 2 relies on the run itself
// leaving none, which the test above checks.
TEST(BootedWiring, AnUnlistedSkipAndANullInterfaceAreHoles) {
    PlayedGame game;
    CallTrace::NotBuilt("Game.GameFrame -> Imaginary.Call");
    BoardOutlet::SetCurrent(nullptr);
    std::vector<GameCallRow> rows = GameCallTable();
    EXPECT_EQ(CountHoles(rows), 2) << FormatGameCallTable(rows);
    std::string table = FormatGameCallTable(rows);
    EXPECT_NE(table.find("Game.GameFrame -> Imaginary.Call"), std::string::npos);
    EXPECT_NE(table.find("HOLE: still the null object"), std::string::npos);
}

TEST(BootedWiring, DoctorPrintsTheTableAndFindsNoHole) {
    testing::TempFolder folder;
    const testing::ProgramRun run =
        testing::RunCli("doctor --frames 300 --data-dir " + std::string(QUORREL_TEST_DATA_DIR) + " --save-dir " +
                            folder.Path().string(),
                        false);
    const std::string& output = run.Output;
    EXPECT_EQ(run.ExitCode, 0) << output;
    // The trailing space keeps a longer call name with the same beginning from matching.
    size_t line = output.find("Game.GameFrame -> GameBoard.UpdateGameboard ");
    ASSERT_NE(line, std::string::npos) << output;
    // Cuts the text at the end of the row, so the supplier has to stand beside this call and not
    // elsewhere in the table.
    EXPECT_NE(output.substr(line, output.find('\n', line) - line).find("board/GameBoard"), std::string::npos);
    EXPECT_NE(output.find("not built yet"), std::string::npos);
    // The leading space matters: without it "10 holes" would match as well.
    EXPECT_NE(output.find(" 0 holes"), std::string::npos) << output;
}

} // namespace
} // namespace quorrel
