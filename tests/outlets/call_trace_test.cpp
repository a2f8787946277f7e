/*
 * Feeds the call trace more distinct call sites than it has quick slots for and checks that each
 * keeps its own count and its latest supplier. The trace is static state shared by the whole
 * process, so the fixture resets it before and after a test.
 */
#include "outlets/call_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorrel {
namespace {

class CallTraceTest : public testing::Test {
protected:
    void SetUp() override { CallTrace::Reset(); }
    void TearDown() override { CallTrace::Reset(); }
};

// More call sites than the trace keeps at hand, so some share a slot and are found the slower way.
TEST_F(CallTraceTest, EverySiteCountsItsOwnCallsWhenSitesOutnumberTheSlots) {
    // Static, so the character pointers handed to the trace stay valid and are the same in all
    // rounds.
    static const std::vector<std::string> calls = [] {
        std::vector<std::string> names;
        for (int i = 0; i < 600; ++i)
            names.push_back("Order.Step -> Site" + std::to_string(i));
        return names;
    }();
    // Site i is reached i % 3 + 1 times per round, so after three rounds sites 0, 1 and 2 stand at
    // 3, 6 and 9.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < calls.size(); ++i)
            for (size_t times = 0; times <= i % 3; ++times)
                CallTrace::Reached(calls[i].c_str(), i % 2 ? "core/Odd" : "core/Even");
    // Does not add to the reach count: site 0 ends at 3 + 1 = 4, the one coming from the next
    // call, which also replaces its supplier.
    CallTrace::Missing(calls[0], "core/Even");
    CallTrace::Reached(calls[0].c_str(), "core/Other");
    CallTrace::Reached(calls[1].c_str(), "core/Odd");

    const struct {
        size_t site;
        const char* supplier;
        int reached;
    } cases[] = {
        {0, "core/Other", 4},
        {1, "core/Odd", 7},
        {2, "core/Even", 9},
        {599, "core/Odd", 9},
    };
    for (const auto& c : cases) {
        const CallTrace::Record& record = CallTrace::Records().at(calls[c.site]);
        EXPECT_EQ(record.Supplier, c.supplier) << c.site;
        EXPECT_EQ(record.Reached, c.reached) << c.site;
    }
    int total = 0;
    for (const auto& [call, record] : CallTrace::Records())
        total += record.Reached;
    // 200 sites for each remainder give 1200 calls per round, 3600 in three rounds, plus the two
    // single calls.
    EXPECT_EQ(total, 3 * (200 * 1 + 200 * 2 + 200 * 3) + 2);
    EXPECT_EQ(CallTrace::FirstRuns().size(), calls.size());
}

} // namespace
} // namespace quorrel
