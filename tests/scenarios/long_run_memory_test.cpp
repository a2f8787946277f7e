// What the booted game keeps while it plays for hours stays at the size its first game-hour reached.
#include <gtest/gtest.h>

#include "analytics/vx_analytics.h"
#include "foundation/log_stream.h"
#include "scenarios/autoplay_host.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

TEST(LongRunMemory, TheAnalyticsRecordOfTheBootedGameStopsGrowingAfterTheFirstGameHour) {
    TempFolder saves("long-run-memory");
    LogStream::Get().SetEcho(false, true);
    GameOptions options = AutoplayOptions(saves.Path().string(), 5);
    options.Offline = true;
    GameHost host(options);
    ASSERT_TRUE(StartPastTheOpening(host));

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
