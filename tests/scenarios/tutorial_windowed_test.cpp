/*
 * Plays the opening in-process, then hands the recorded gestures to the game program as
 * command-line arguments. The run is judged by its exit code, the JSON it prints and the size of
 * the screenshot it writes.
 */
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "scenarios/tutorial_player.h"
#include "support/program_run.h"

namespace quorrel::testing {
namespace {

#ifdef QUORREL_GAME_PATH
// The gestures that complete the opening headless, replayed in the windowed game offscreen.
TEST(TutorialWindowedScenario, TheSameTapsCompleteTheOpeningInTheWindow) {
    BootedWorld world(false);
    TutorialPlayer player(world.Host());
    ASSERT_TRUE(player.PlayOpening(6000));
    // Gestures carry absolute frame numbers, so the replay must run past the last one; ten frames
    // are added on top.
    int64_t frames = world.Host().Frames() + 10;
    const TempFolder& folder = world.Folder();

    std::string png = folder.File("opening.png");
    // Script() puts a space before each gesture, so it can follow the data folder directly.
    ProgramRun run = RunProgram(QUORREL_GAME_PATH,
                                "screenshot --frames " + std::to_string(frames) + " --out " + png + " --save-dir " +
                                    folder.File("windowed") + " --data-dir " + QUORREL_TEST_DATA_DIR + player.Script(),
                                false);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string& out = run.Output;
    // With exceptions off, bad output gives a discarded value, which the next check reports
    // together with the text.
    nlohmann::json status = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(status.is_discarded()) << out;
    EXPECT_TRUE(status.value("tutorial_completed", false)) << out;
    // The picture's header: the PNG signature, then IHDR with width and height.
    std::ifstream file(png, std::ios::binary);
    std::string head(24, '\0');
    ASSERT_TRUE(file.read(head.data(), 24)) << png;
    EXPECT_EQ(head.substr(1, 3), "PNG");
    // Joins four bytes, highest first: 00 00 02 D0 gives 2 * 256 + 208 = 720. The uint8_t casts
    // keep bytes above 127 from turning negative.
    auto big = [&](size_t at) {
        return uint32_t(uint8_t(head[at])) << 24 | uint32_t(uint8_t(head[at + 1])) << 16 |
               uint32_t(uint8_t(head[at + 2])) << 8 | uint32_t(uint8_t(head[at + 3]));
    };
    EXPECT_EQ(big(16), 720u);
    EXPECT_EQ(big(20), 1280u);
}
#endif

} // namespace
} // namespace quorrel::testing
