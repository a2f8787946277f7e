/*
 * Checks the fault flag at two levels: first the parser alone, on a table of rule texts, and then
 * whole headless runs with a rule on the command line. A rule reads service:call:kind with an
 * optional count at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "platform/services/service_fault.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace quorrel {
namespace {

TEST(FaultFlag, ReadsEveryKindAndRefusesWhatIsNotAFault) {
    // The defaults let a refused row give just its text and false; the loop leaves such a row
    // before comparing the other fields.
    struct Case {
        const char* text;
        bool ok;
        const char* service = "";
        FaultMode mode = FaultMode::FAIL;
        const char* call = "";
        int calls = 0;
    };
    // A "*" is stored as an empty call name and a missing count as 1, so "backend:*:stall" gives
    // "" and 1. An empty call in the text is still refused, as are counts of zero, below zero or
    // too large for a 32-bit int.
    const std::vector<Case> cases = {
        {"backend:UpdateUserData:fail:3", true, "backend", FaultMode::FAIL, "UpdateUserData", 3},
        {"backend:*:stall", true, "backend", FaultMode::STALL, "", 1},
        {"social:Authenticate:late", true, "social", FaultMode::LATE, "Authenticate", 1},
        {"backend:*:garbage:2", true, "backend", FaultMode::GARBAGE, "", 2},
        {"ads:*:fail", false},
        {"backend:*:explode", false},
        {"backend::fail", false},
        {"backend:*:fail:0", false},
        {"backend:*:fail:-1", false},
        {"backend:*:fail:99999999999", false},
        {"backend:*", false},
        {"backend:*:fail:1:2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FaultRule rule;
        const std::string error = ParseFaultRule(c.text, rule);
        EXPECT_EQ(error.empty(), c.ok) << error;
        if (!c.ok)
            continue;
        EXPECT_EQ(rule.Service, c.service);
        EXPECT_EQ(rule.Fault.Mode, c.mode);
        EXPECT_EQ(rule.Fault.Call, c.call);
        EXPECT_EQ(rule.Fault.Calls, c.calls);
    }
}

// Every backend call failing, stalling, answering late or with garbage: start-up finishes and play goes on.
TEST(FaultFlag, TheHeadlessGamePlaysOnThroughEveryKindOfBackendFault) {
    for (const char* kind : {"fail", "stall", "late", "garbage"}) {
        SCOPED_TRACE(kind);
        testing::TempFolder folder;
        const testing::ProgramRun run = testing::RunCli(
            "play --headless --minutes 2 --save-dir " + folder.Path().string() + " --fault backend:*:" + kind + ":5",
            false);
        const std::string& output = run.Output;
        ASSERT_EQ(run.ExitCode, 0) << output;
        const nlohmann::json summary = nlohmann::json::parse(output, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << output;
        EXPECT_EQ(summary["world"], "world1");
        // More frames in all than at start-up means that the game went on after start-up finished.
        EXPECT_LT(summary["startup_frames"].get<int>(), summary["frames"].get<int>());
    }
}

} // namespace
} // namespace quorrel
