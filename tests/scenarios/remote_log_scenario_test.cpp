/*
 * Runs the game against a UDP listener on the local machine and checks which log records come
 * through, both in process and with the command line tool. The in-process tests bind the collector
 * first, pass its port to the game as a setting override and only then boot it. Records are parsed
 * as JSON and compared with values read from the running game. The command tests start the
 * collector as a program of its own and judge it by its printed text, exit code and output file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/app_version.h"
#include "core/game_host.h"
#include "core/game_life_cycle.h"
#include "persistence/player_login.h"
#include "platform/datagram_socket.h"
#include "platform/device_info.h"
#include "platform/remote_log.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

// Takes the version by value, so the caller's string stays as it was: "1.2.3" comes back as
// "1-2-3", the form the record's Version field is expected to have.
std::string Dashed(std::string version) {
    for (char& c : version)
        if (c == '.')
            c = '-';
    return version;
}

// The booted game pointed at a collector on 127.0.0.1: the warning the wave spawner writes when play starts
// arrives as a record with the game's own fields, and no stack is shipped more often than the limit allows.
TEST(RemoteLogInTheGame, AWarningInPlayReachesTheCollector) {
    UdpListener collector;
    std::string error;
    // Port 0 lets the system pick a free port, so the number is known only after Bind and must be
    // read from Port() before the options are filled in.
    ASSERT_TRUE(collector.Bind("127.0.0.1", 0, error)) << error;
    TempFolder saves("remote-log");
    GameOptions options;
    options.DataDir = QUORREL_TEST_DATA_DIR;
    options.SaveDir = saves.Path().string();
    options.SimulatedClock = true;
    options.SettingOverrides = {{"LogCollectorPort", std::to_string(collector.Port())}};
    GameHost host(options);
    host.Boot();
    ASSERT_TRUE(host.RunStartup(60 * 60, &error)) << error;
    const int eventLimit = VxLogging::Instance()->EventSendLimit();

    std::vector<nlohmann::json> records;
    // Each call drains what has arrived into `records` and then searches the whole list, so
    // records from earlier calls are kept for the field checks after the run.
    auto arrived = [&] {
        for (std::string payload; collector.Receive(payload, 0);)
            records.push_back(nlohmann::json::parse(payload));
        for (const nlohmann::json& r : records)
            if (r["message"] == "Start round loop")
                return true;
        return false;
    };
    ASSERT_TRUE(host.RunUntil(arrived, 60 * 60));

    std::map<std::string, int> perEvent;
    for (const nlohmann::json& r : records) {
        SCOPED_TRACE(r.dump());
        EXPECT_EQ(r["Application"], "Quorrel");
        EXPECT_EQ(r["Version"], Dashed(AppVersion()));
        EXPECT_EQ(r["ABTestBucket"], "control");
        EXPECT_EQ(r["PlayFabId"], PlayerLogin::Instance()->PlayFabID);
        EXPECT_EQ(r["token"].get<std::string>().size(), 32u);
        // The expected code is worked out again from the record's own Stack, which ties the two
        // fields together without fixing a value here.
        EXPECT_EQ(r["EventID"], EventCode(r["Stack"].get<std::string>()));
        EXPECT_NE(r["Level"], "Log");
        // Counts before comparing, so one record above the limit still passes: with a limit of 5
        // the sixth record of an event is accepted and the seventh fails.
        EXPECT_LE(++perEvent[r["EventID"]], eventLimit + 1);
    }
    // Two empty ids would also compare equal in the loop above, so this shows that the PlayFabId
    // check compared a real one.
    EXPECT_FALSE(PlayerLogin::Instance()->PlayFabID.empty());
}

// A device without a network when the world starts ships nothing from that world; the next world start, with the
// network back, ships again.
TEST(RemoteLogInTheGame, NothingShipsUntilAWorldStartsWithANetwork) {
    UdpListener collector;
    std::string error;
    ASSERT_TRUE(collector.Bind("127.0.0.1", 0, error)) << error;
    TempFolder saves("remote-log-offline");
    GameOptions options;
    options.DataDir = QUORREL_TEST_DATA_DIR;
    options.SaveDir = saves.Path().string();
    options.SimulatedClock = true;
    options.SettingOverrides = {{"LogCollectorPort", std::to_string(collector.Port())}};
    GameHost host(options);
    host.Boot();
    // Set after Boot but before RunStartup, because the first world starts during start-up and has
    // to find no network.
    DeviceInfo::SetReachability(NetworkReachability::NotReachable);
    ASSERT_TRUE(host.RunStartup(60 * 60, &error)) << error;
    // A condition that is never true makes the host run its full 60, so the result carries no news
    // and is ignored.
    host.RunUntil([] { return false; }, 60);
    EXPECT_FALSE(VxLogging::Instance()->HasSender());

    DeviceInfo::SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    host.LifeCycle()->SwitchWorld("world1");
    // The world entered at start-up counts as the first switch, so 2 means that the one requested
    // here has finished.
    ASSERT_TRUE(host.RunUntil([&] { return host.LifeCycle()->SwitchesCompleted() == 2; }, 60 * 60));
    host.RunUntil([] { return false; }, 2);

    // What arrived, up to a marker sent now: only lines of the second world.
    auto marker = OpenUdpSender("127.0.0.1", collector.Port(), error);
    ASSERT_TRUE(marker && marker->Send(R"({"end":true})", error)) << error;
    std::vector<std::string> messages;
    // Reading stops at the marker. Should the marker not arrive, the loop ends once Receive
    // returns false.
    for (std::string payload; collector.Receive(payload, 10000);) {
        nlohmann::json r = nlohmann::json::parse(payload);
        if (r.contains("end"))
            break;
        messages.push_back(r["message"]);
    }
    // Exactly one is expected: none would mean that sending never resumed, and two that the
    // offline world's line was shipped as well.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Found map world1: True"), 1)
        << ::testing::PrintToString(messages);
}

// A developer's collector beside a headless game: the command prints its port, then the game's records.
TEST(LogCollectorCommand, ShowsARunningGamesWarningsAsJsonLines) {
    TempFolder folder("log-collector");
    const std::string out = (folder.Path() / "records.jsonl").string();
    // The collector runs beside the test while its output is read through the pipe. Joining stderr
    // to stdout puts its complaints in the same text, and --count 2 makes it end by itself after
    // two records.
    FILE* collector = popen(
        (std::string(QUORREL_CLI_PATH) + " log-collector --port 0 --count 2 --out " + out + " 2>&1").c_str(), "r");
    ASSERT_NE(collector, nullptr);
    char line[256] = {};
    // Waiting for the first line also ensures that the collector has its port before anything is
    // sent to it.
    ASSERT_NE(std::fgets(line, sizeof line, collector), nullptr);
    const std::string listening = line;
    ASSERT_EQ(listening.rfind("Listening for log records on 127.0.0.1:", 0), 0u) << listening;
    const int port = std::stoi(listening.substr(listening.rfind(':') + 1));

    std::string error;
    auto sender = OpenUdpSender("127.0.0.1", port, error);
    ASSERT_TRUE(sender) << error;
    // These 12 bytes are the size named in the message checked below. The datagram must not use up
    // one of the two counted records.
    ASSERT_TRUE(sender->Send("not a record", error)) << error;
    ProgramRun game =
        RunProgram(QUORREL_CLI_PATH, "play --headless --frames 600 --save-dir " + (folder.Path() / "saves").string() +
                                         " --set LogCollectorPort=" + std::to_string(port));
    EXPECT_EQ(game.ExitCode, 0) << game.Output;
    // Should the game have shipped nothing, these end the collector so the checks below fail instead of waiting.
    for (int i = 0; i < 2; ++i)
        sender->Send(R"({"message":"the test's own end"})", error);
    std::string rest;
    // Reads until the pipe closes, so pclose afterwards has only the exit status left to collect.
    while (std::fgets(line, sizeof line, collector))
        rest += line;
    EXPECT_EQ(pclose(collector), 0) << rest;
    EXPECT_NE(rest.find("Skipped a datagram of 12 bytes that is not a JSON record"), std::string::npos) << rest;

    std::ifstream file(out);
    std::vector<nlohmann::json> records;
    for (std::string text; std::getline(file, text);)
        records.push_back(nlohmann::json::parse(text));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["message"], "Found map world1: True");
    EXPECT_EQ(records[0]["Level"], "Warning");
    EXPECT_EQ(records[0]["Application"], "Quorrel");
    EXPECT_EQ(records[1]["message"], "Start round loop");
}

TEST(LogCollectorCommand, RefusesWhatItCannotListenWithAndSaysWhy) {
    // Stays bound until the test ends, so the last case asks for a port that is in use.
    UdpListener taken;
    std::string error;
    ASSERT_TRUE(taken.Bind("127.0.0.1", 0, error)) << error;
    struct Case {
        std::string arguments;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"--port 70000", "--port needs a port from 0 to 65535, got 70000"},
        {"--port five", "--port needs a whole number, got 'five'"},
        {"--count -1", "--count needs 0 (no end) or more, got -1"},
        {"--verbose", "unknown option --verbose"},
        {"--port " + std::to_string(taken.Port()), "Address already in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ProgramRun run = RunProgram(QUORREL_CLI_PATH, "log-collector " + c.arguments);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Output.find(c.says), std::string::npos) << run.Output;
    }
}

} // namespace
} // namespace quorrel::testing
