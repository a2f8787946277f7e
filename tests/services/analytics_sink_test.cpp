/*
 * Checks the analytics sinks by what they leave behind: events go in, and the file is read back as
 * one JSON value per line. The cases cover two sinks sharing a file, text that needs escaping, a
 * byte that is not valid UTF-8 and a path that can't be written. The offline sink only has to keep
 * its name and accept an event.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation/log_stream.h"
#include "platform/services/analytics_sink.h"
#include "service_test_support.h"

namespace quorrel {

namespace {
// Parse throws on an incomplete value, so a raw line break inside an event fails the test here.
std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}
} // namespace

TEST(LocalAnalyticsSink, WritesOneJsonLinePerEventAndService) {
    LogStream::Get().SetEcho(false, true);
    testing::TempFolder folder;
    std::string file = LocalAnalyticsFile(folder.Path().string());
    LocalAnalyticsSink appsFlyer("AppsFlyer", file), facebook("Facebook", file);
    const AnalyticsParameters roundWon{{"round", "12"}, {"is-boss", "False"}, {"state-world", "world1"}};
    // Both sinks add to the same file, so the lines follow the order of the calls: 0 and 2 are
    // AppsFlyer, 1 and 3 Facebook.
    appsFlyer.LogEvent("round-won", roundWon);
    facebook.LogEvent("round-won", roundWon);
    appsFlyer.LogEvent("interstitial-shown", {});
    facebook.LogEvent("odd \"name\"\n", {{"text", "line\nbreak, \"quoted\""}});

    auto lines = Lines(folder.Read("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["service"], "AppsFlyer");
    EXPECT_EQ(lines[1]["service"], "Facebook");
    EXPECT_EQ(lines[0]["event"], "round-won");
    EXPECT_EQ(lines[0]["parameters"],
              (nlohmann::json{{"round", "12"}, {"is-boss", "False"}, {"state-world", "world1"}}));
    EXPECT_TRUE(lines[0]["time"].is_number());
    EXPECT_TRUE(lines[2]["parameters"].empty());
    EXPECT_EQ(lines[3]["event"], "odd \"name\"\n");
    EXPECT_EQ(lines[3]["parameters"]["text"], "line\nbreak, \"quoted\"");
}

TEST(LocalAnalyticsSink, AnUnwritableFolderGivesOneWarningAndNeverThrows) {
    LogStream::Get().SetEcho(false, true);
    testing::TempFolder folder;
    // A plain file stands where the sink needs a folder, so no file can be created below it.
    folder.Write("plain-file", "");
    LocalAnalyticsSink sink("Engine", LocalAnalyticsFile(folder.File("plain-file")));
    LogCapture capture;
    EXPECT_NO_THROW(sink.LogEvent("round-won", {{"round", "1"}}));
    EXPECT_NO_THROW(sink.LogEvent("round-won", {{"round", "2"}}));
    // Two events fail but only the first is reported.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Analytics Engine could not record round-won"));
}

TEST(LocalAnalyticsSink, InvalidTextIsReplacedNotLost) {
    LogStream::Get().SetEcho(false, true);
    testing::TempFolder folder;
    LocalAnalyticsSink sink("Engine", folder.File("a.jsonl"));
    // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump throws on it by default. The
    // event must still be written, with its other parameter intact.
    sink.LogEvent("spend-gems", {{"id", std::string("bad\xff")}, {"cost", "5"}});
    auto lines = Lines(folder.Read("a.jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["parameters"]["cost"], "5");
}

TEST(OfflineAnalyticsSink, KeepsItsNameAndDoesNothing) {
    auto sink = MakeOfflineAnalyticsSink("Facebook");
    EXPECT_EQ(sink->Name(), "Facebook");
    EXPECT_NO_THROW(sink->LogEvent("round-won", {{"round", "1"}}));
}

} // namespace quorrel
