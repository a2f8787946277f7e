// The autoplayer of a returning player: the welcome-back window a long time away opens pauses the game until a
// button takes the earnings, so the autoplayer takes them and plays on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

TEST(AutoplayReturningPlayer, TheAutoplayerTakesTheWelcomeBackEarningsAndPlaysOn) {
    struct Case {
        const char* name;
        double awaySeconds;
    };
    const Case cases[] = {{"a few seconds away", 5}, {"two hours away", 7200}, {"a year away", 365 * 86400.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder saves("autoplay-return");
        const double start = 1800000000;
        const std::string common =
            "play --headless --autoplay --offline --minutes 3 --save-dir " + saves.Path().string() + " --start-time ";
        const ProgramRun first = RunCli(common + std::to_string(start), false);
        ASSERT_EQ(first.ExitCode, 0) << first.Output;
        const nlohmann::json before = LastJsonLine(first.Output);
        ASSERT_TRUE(before.is_object()) << first.Output;
        const ProgramRun second = RunCli(common + std::to_string(start + 180 + c.awaySeconds), false);
        ASSERT_EQ(second.ExitCode, 0) << second.Output;
        const nlohmann::json after = LastJsonLine(second.Output);
        ASSERT_TRUE(after.is_object()) << second.Output;
        EXPECT_GT(after.value("merges", 0), 0) << second.Output;
        EXPECT_GT(after.value("round", 0), before.value("round", 0)) << second.Output;
    }
}

} // namespace
} // namespace quorrel::testing
