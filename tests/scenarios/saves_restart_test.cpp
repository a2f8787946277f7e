/*
 * Checks that progress survives a restart, first on one device with and without the backend, then
 * across two devices that share a backend file. The progress taken at each save is compared with
 * the global player state after the next start, so a device quits before another one starts.
 */
#include <gtest/gtest.h>

#include "persistence/player_login.h"
#include "platform/device_info.h"
#include "saves_scenario_support.h"

namespace quorrel {
namespace {

using testing::Device;
using testing::Progress;

constexpr double Start = 1750000000;

TEST(SavesScenario, QuittingAndStartingAgainBringsTheGameBackExactly) {
    for (bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "with the local backend");
        testing::TempFolder folder;
        Device device(folder.Path().string(), "", offline);
        ASSERT_TRUE(device.Start(Start));
        device.Play(17, 1234.5, 4, {2, 0, 1});
        const Progress before = device.Save();
        ASSERT_EQ(before.Level, 4);
        // Levels count from 0, so 2, 0, 1 stand as Lvl_003, Lvl_001, Lvl_002. Each name is 7
        // characters and a space, and three of them make 24.
        ASSERT_EQ(before.StandingTurrets.substr(0, 24), "Lvl_003 Lvl_001 Lvl_002 ");
        device.Quit();

        ASSERT_TRUE(device.Start(Start + 3600));
        EXPECT_EQ(Progress::Current(), before);
        EXPECT_TRUE(PlayerSave::Current().LoadedLocalData);
        EXPECT_EQ(Player::GlobalData.Version, 7);
        EXPECT_EQ(Player::WorldData->Version, 9);
        device.Quit();
    }
}

TEST(SavesScenario, ASecondDeviceContinuesFromTheFirstOnesBackendCopy) {
    testing::TempFolder folder;
    const std::string backend = folder.File("shared_backend.json");
    Device first(testing::SubFolder(folder, "first"), backend);
    // The folders are separate, so only the shared backend file can carry progress between the
    // devices.
    Device second(testing::SubFolder(folder, "second"), backend);

    ASSERT_TRUE(first.Start(Start));
    const std::string firstId = DeviceInfo::UniqueId();
    first.Play(23, 5000, 6, {3, 3});
    const Progress onFirst = first.Save();
    first.Quit();

    ASSERT_TRUE(second.Start(Start + 60));
    EXPECT_NE(DeviceInfo::UniqueId(), firstId);
    EXPECT_TRUE(PlayerLogin::Instance()->OnlineOverride);
    EXPECT_FALSE(PlayerSave::Current().LoadedLocalData);
    EXPECT_EQ(Progress::Current(), onFirst);
    second.Play(31, 700, 8, {4});
    const Progress onSecond = second.Save();
    second.Quit();

    // The first device's last save never heard back from the backend, and the second saved since.
    ASSERT_TRUE(first.Start(Start + 120));
    EXPECT_TRUE(PlayerLogin::Instance()->OnlineOverride);
    // The first device's own copy ends at round 23 and the second saved round 31, so equality
    // means the backend's copy was taken.
    EXPECT_EQ(Progress::Current(), onSecond);
    first.Quit();
}

} // namespace
} // namespace quorrel
