// What the booted game keeps while it plays for hours stays at the size its first game-hour reached.
#include <gtest/gtest.h>

#include "analytics/vx_analytics.h"
#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "sim/test_player.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

TEST(LongRunMemory, TheAnalyticsRecordOfTheBootedGameStopsGrowingAfterTheFirstGameHour) {
    TempFolder saves("long-run-memory");
    LogStream::Get().SetEcho(false, true);
    GameOptions options;
    options.DataDir = QUORREL_TEST_DATA_DIR;
    options.SaveDir = saves.Path().string();
    options.Offline = true;
    options.SimulatedClock = true;
    options.AdPlaySeconds = 0;
    options.Seed = 5;
    options.Autoplayer.SwitchedOn = true;
    GameHost host(options);
    host.Boot();
    std::string error;
    ASSERT_TRUE(host.RunStartup(60 * 60, &error)) << error;
    TestPlayer start;
    start.StartAfterTutorial();
    ASSERT_TRUE(host.RunUntil(
        [&] {
            start.Frame();
            return start.Ready();
        },
        60 * 60));

    constexpr int FramesPerMinute = 60 * 60;
    host.RunUntil([] { return false; }, 60 * FramesPerMinute);
    const size_t afterAnHour = VxAnalytics::Recorded().size();
    host.RunUntil([] { return false; }, 20 * FramesPerMinute);
    EXPECT_GT(afterAnHour, 0u);
    // Within a tenth of what the first game-hour held.
    EXPECT_LE(VxAnalytics::Recorded().size() * 10, afterAnHour * 11);
    host.Quit();
}

} // namespace
} // namespace quorrel::testing
