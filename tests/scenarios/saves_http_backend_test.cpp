/*
 * Plays saves through a server process over HTTP, with devices that have their own save folders
 * but the same server address. The progress returned by one device's save is compared with the
 * progress in memory after another start. That progress is read from global player state, so one
 * device quits before the next one starts. The last test runs the headless tool as a separate
 * process and reads the server's database file directly.
 */
#include <gtest/gtest.h>

#include "persistence/player_login.h"
#include "platform/device_info.h"
#include "platform/services/backend_store.h"
#include "platform/services/services.h"
#include "saves_scenario_support.h"
#include "services/backend_server_process.h"

namespace quorrel {
namespace {

using testing::BackendServerProcess;
using testing::Device;
using testing::Progress;

constexpr double Start = 1750000000;

// Two devices of one player on one quorrel-server continue each other's saves, as with the embedded backend.
TEST(SavesScenario, TwoDevicesOnOneServerContinueEachOthersSaves) {
    testing::TempFolder folder;
    BackendServerProcess server(folder.File("server.db"));
    ASSERT_GT(server.Port(), 0);
    Device first(testing::SubFolder(folder, "first"));
    Device second(testing::SubFolder(folder, "second"));
    // The address has to be set before Start, which copies it into the options of the new host.
    first.BackendUrl = second.BackendUrl = server.Url();

    ASSERT_TRUE(first.Start(Start));
    ASSERT_TRUE(Services::Backend().IsClientLoggedIn());
    const std::string firstId = DeviceInfo::UniqueId();
    first.Play(23, 5000, 6, {3, 3});
    const Progress onFirst = first.Save();
    first.Quit(); // the save asked for on quitting still reaches the server

    ASSERT_TRUE(second.Start(Start + 60));
    // The two ids differ, so the second device gets the progress as a device of its own, not by
    // passing for the first.
    EXPECT_NE(DeviceInfo::UniqueId(), firstId);
    EXPECT_TRUE(PlayerLogin::Instance()->OnlineOverride);
    EXPECT_FALSE(PlayerSave::Current().LoadedLocalData);
    EXPECT_EQ(Progress::Current(), onFirst);
    second.Play(31, 700, 8, {4});
    const Progress onSecond = second.Save();
    second.Quit();

    // The first device's own folder stops at round 23 while the server has round 31, so a match
    // shows that the server's newer copy won.
    ASSERT_TRUE(first.Start(Start + 120));
    EXPECT_TRUE(PlayerLogin::Instance()->OnlineOverride);
    EXPECT_EQ(Progress::Current(), onSecond);
    first.Quit();
}

// Saves the server refuses never stop play; the device keeps them, and its next save that gets through brings
// the server up to date for the other device.
TEST(SavesScenario, RefusedSavesStopNothingAndTheNextGoodSaveCarriesTheLatest) {
    testing::TempFolder folder;
    const std::string db = folder.File("server.db");
    // With a fail rate of 1 every UpdateUserData call is refused, while the other calls are left
    // alone.
    auto server = std::make_unique<BackendServerProcess>(
        db, std::vector<std::string>{"--fault-calls", "UpdateUserData", "--fail-rate", "1"});
    // The port is kept so that the later server answers at the address both devices already hold.
    const int port = server->Port();
    Device first(testing::SubFolder(folder, "first"));
    Device second(testing::SubFolder(folder, "second"));
    first.BackendUrl = second.BackendUrl = server->Url();

    ASSERT_TRUE(first.Start(Start));
    first.Play(12, 900, 3, {1});
    first.Save();
    first.Play(14, 300, 4, {2});
    const Progress latest = first.Save();
    first.Quit();

    server = std::make_unique<BackendServerProcess>(db, std::vector<std::string>{}, port);
    ASSERT_TRUE(first.Start(Start + 60));
    // The server took neither round 12 nor round 14, so the device has to go on from its own copy.
    EXPECT_TRUE(PlayerSave::Current().LoadedLocalData);
    EXPECT_EQ(Progress::Current(), latest);
    const Progress carried = first.Save();
    first.Quit();

    ASSERT_TRUE(second.Start(Start + 120));
    EXPECT_TRUE(PlayerLogin::Instance()->OnlineOverride);
    EXPECT_EQ(Progress::Current(), carried);
    // The board is also compared with the one saved while the server refused, which shows that it
    // came through both the restart and the change of device.
    EXPECT_EQ(Progress::Current().Board, latest.Board);
    second.Quit();
}

// The headless tool reaches the same server with --backend, and refuses an address it may not use.
TEST(SavesScenario, TheHeadlessToolPlaysAgainstTheServer) {
    testing::TempFolder folder;
    const std::string db = folder.File("server.db");
    BackendServerProcess server(db);
    const std::string play = std::string(QUORREL_CLI_PATH) + " play --headless --test-player --frames 3000" +
                             " --data-dir " + QUORREL_TEST_DATA_DIR + " --save-dir " + folder.File("device");
    ASSERT_EQ(std::system((play + " --backend " + server.Url() + " > /dev/null 2>&1").c_str()), 0);

    // Reading the database itself checks what the server stored, not what the tool reports.
    BackendStore store(db);
    std::vector<std::string> players = store.PlayFabIds();
    ASSERT_EQ(players.size(), 1u);
    auto data = store.UserData({players[0], ""}, {});
    // UserData answers with a variant, and std::get would throw if it held something other than
    // the records.
    ASSERT_TRUE(std::holds_alternative<PlayerDataRecords>(data));
    EXPECT_TRUE(std::get<PlayerDataRecords>(data).Data.count("player_global_data"));
    EXPECT_TRUE(std::get<PlayerDataRecords>(data).Data.count("player_world_data"));

    // This run's output goes to a file, errors included, because the reason for the refusal is
    // checked as well as the exit code.
    const std::string refused = folder.File("refused.txt");
    EXPECT_NE(std::system((play + " --backend http://backend.example > " + refused + " 2>&1").c_str()), 0);
    EXPECT_NE(folder.Read("refused.txt").find("plain http is only for this machine"), std::string::npos)
        << folder.Read("refused.txt");
}

} // namespace
} // namespace quorrel
