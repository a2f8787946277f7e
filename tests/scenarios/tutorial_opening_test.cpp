/*
 * Plays the opening tutorial headless with pointer input alone, within 6000 frames, and compares
 * the recorded analytics statuses with a list that depends on two game settings.
 */
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "analytics/vx_analytics.h"
#include "scenarios/tutorial_player.h"

namespace quorrel::testing {
namespace {

TEST(TutorialOpeningScenario, PointerInputAloneCompletesTheOpening) {
    // Steps recorded by an earlier test would otherwise be counted with this run's.
    VxAnalytics::ClearRecorded();
    BootedWorld world(false);
    TutorialPlayer player(world.Host());
    ASSERT_TRUE(player.PlayOpening(6000)) << "stuck after" << player.Script();
    std::vector<std::string> expected = {"started", "1", "2", "3", "4", "5", "7", "8", "complete"};
    // Offset 6 lies between "5" and "7".
    if (!GameSettings::Instance().EnableChestBuysTurret)
        expected.insert(expected.begin() + 6, "6");
    if (GameSettings::Instance().OriginalPath)
        expected.insert(expected.end() - 1, "9");
    EXPECT_EQ(OpeningStatuses(), expected);
    std::printf("script:%s\n", player.Script().c_str());
}

} // namespace
} // namespace quorrel::testing
