#include <gtest/gtest.h>

#include "foundation/vx_time.h"
#include "saves_scenario_support.h"

namespace quorrel {
namespace {

// A headless run from the device's now plays hours ahead of it; the next ordinary start on the device's own
// clock must find no stamp in its future: no cheater mark, no negative time away.
TEST(SavesScenario, AHeadlessRunAheadOfTheDeviceClockLeavesNoStampInTheDevicesFuture) {
    LogStream::Get().SetEcho(false, true);
    testing::TempFolder folder;
    GameOptions options;
    options.DataDir = QUORREL_TEST_DATA_DIR;
    options.SaveDir = folder.Path().string();
    options.Offline = true;
    options.SimulatedClock = true;
    options.AdPlaySeconds = 0;
    {
        GameHost host(options);
        host.Boot();
        ASSERT_TRUE(host.RunStartup(60 * 120));
        Player::GlobalData.TutorialCompleted = true;
        dynamic_cast<ManualClock&>(VxTime::GetClock()).Advance(6 * 3600);
        host.Step();
        host.Quit();
    }
    VxTime::SetClock(std::make_shared<SystemClock>());
    options.SimulatedClock = false;
    GameHost host(options);
    host.Boot();
    ASSERT_TRUE(host.RunStartup(60 * 120));
    EXPECT_FALSE(Player::GlobalData.IsCheater);
    EXPECT_GE(Game::Instance()->TimeSinceLastPlay, 0);
    host.Quit();
}

} // namespace
} // namespace quorrel
