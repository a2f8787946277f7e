/*
 * Sends events with awkward names and parameters through VxAnalytics and compares the recorded
 * history with them, in order, before clearing it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/vx_analytics.h"

namespace quorrel {
namespace {

// The history hands back every event as it was sent: names and parameters of any length and any bytes.
TEST(RecordedEvents, ComeBackAsTheyWereSent) {
    // The explicit length keeps the zero byte and the "b"; built from the literal alone, the
    // string would end after "a".
    const std::string zero("a\0b", 3);
    const std::vector<AnalyticsEvent> sent = {
        {"round-won", {{"round", "12"}, {"state-round-health", "227.40001858770847"}}},
        {"", {}},
        {"empty-texts", {{"", ""}, {"key", ""}}},
        {zero, {{zero, zero}}},
        {"long", {{"value", std::string(70000, 'x')}, {std::string(300, 'k'), "v"}}},
        {"words", {{"text", "Zw\xc3\xb6lf Boxen \xe2\x80\x94 \"quoted\"\n"}}},
    };
    // LogEvent may add to the map it is given, so it gets a copy and `sent` stays fit for
    // comparison.
    for (const AnalyticsEvent& event : sent)
        VxAnalytics::LogEvent(event.Name, AnalyticsParameters(event.Parameters));
    const std::vector<AnalyticsEvent> recorded = VxAnalytics::Recorded();
    ASSERT_EQ(recorded.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(recorded[i].Name, sent[i].Name) << i;
        EXPECT_EQ(recorded[i].Parameters, sent[i].Parameters) << i;
    }
    VxAnalytics::ClearRecorded();
    EXPECT_TRUE(VxAnalytics::Recorded().empty());
}

} // namespace
} // namespace quorrel
