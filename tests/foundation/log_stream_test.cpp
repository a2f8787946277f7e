/*
 * Checks how written log entries reach a subscriber and a LogCapture. The tests work on one
 * process-wide stream, so each sets the echo it wants first.
 */
#include <gtest/gtest.h>

#include "foundation/log_stream.h"

namespace quorrel {

TEST(LogStream, SubscribersSeeEveryLevelUntilUnsubscribed) {
    LogStream::Get().SetEcho(false, true);
    std::vector<LogEntry> seen;
    int token = LogStream::Get().Subscribe([&](const LogEntry& e) { seen.push_back(e); });
    LogStream::Get().Write(LogLevel::Info, "one");
    LogStream::Get().Write(LogLevel::Error, "two");
    // The lambda holds a reference to the local vector, so it has to be detached before the test
    // ends; "three" then leaves the count at 2.
    LogStream::Get().Unsubscribe(token);
    LogStream::Get().Write(LogLevel::Warning, "three");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Level, LogLevel::Info);
    EXPECT_EQ(seen[1].Text, "two");
}

TEST(LogStream, CaptureMatchesLevelAndText) {
    LogStream::Get().SetEcho(false, true);
    LogCapture capture;
    LogStream::Get().Write(LogLevel::Warning, "Bundle ID not yet set!");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Bundle ID"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "Bundle ID"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
}

} // namespace quorrel
