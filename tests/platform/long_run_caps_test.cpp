/*
 * Checks that recording stays bounded over many calls: an audio device's history and an analytics
 * file are both filled far past their limits. The newest entries and the totals must still be
 * right.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/audio_device.h"
#include "platform/durable_file.h"
#include "platform/services/analytics_sink.h"
#include "support/temp_folder.h"

namespace quorrel {
namespace {

// What a long run records stays bounded while the counts and the latest entries stay exact.
TEST(LongRunCaps, TheHeadlessAudioDeviceKeepsTheLatestRequestsAndExactCounts) {
    HeadlessAudioDevice device;
    // Passes the limit several times and is odd, so the clips are unevenly split: of 7 plays, 1, 3
    // and 5 are Merge, which is 7 / 2 = 3.
    const int played = int(HeadlessAudioDevice::HistoryKept) * 5 + 7;
    for (int i = 0; i < played; ++i)
        device.Play({.Clip = i % 2 ? "Merge" : "Coin", .Volume = float(i)});
    EXPECT_LE(device.History().size(), 2 * HeadlessAudioDevice::HistoryKept);
    EXPECT_GE(device.History().size(), HeadlessAudioDevice::HistoryKept);
    // Volume carries the play's index, so this identifies the very last request.
    EXPECT_EQ(device.History().back().Request.Volume, float(played - 1));
    EXPECT_EQ(device.PlayCount("Merge") + device.PlayCount("Coin"), played);
    EXPECT_EQ(device.PlayCount("Merge"), played / 2);
}

TEST(LongRunCaps, TheAnalyticsFileMovesAsideWhenFull) {
    testing::TempFolder folder;
    const std::string file = folder.File("analytics.jsonl");
    LocalAnalyticsSink sink("local", file, 2000);
    for (int i = 0; i < 300; ++i)
        sink.LogEvent("event" + std::to_string(i), {{"n", std::to_string(i)}});
    // The full file moves to the .1 name, and both stay within the limit of 2000 bytes.
    EXPECT_LE(std::filesystem::file_size(file), 2000u);
    EXPECT_LE(std::filesystem::file_size(file + ".1"), 2000u);
    const std::string latest = ReadWholeFile(file).value_or("");
    EXPECT_NE(latest.find("\"event299\""), std::string::npos) << latest;
}

} // namespace
} // namespace quorrel
