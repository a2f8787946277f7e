/*
 * Checks ChangeLogModal::IsNewerThanSeen against a table of running and stored version texts, with
 * no game or engine behind it.
 */
#include <gtest/gtest.h>

#include "foundation/log_stream.h"
#include "ui/change_log_window.h"

namespace quorrel::testing {
namespace {

TEST(ChangeLogVersions, AStoredVersionIsComparedAsThreeIntegersAndADamagedOneCountsAsOlder) {
    LogStream::Get().SetEcho(false, true);
    struct Case {
        const char* Running;
        const char* Stored;
        bool Newer;
    };
    // Too few or too many parts, an empty part, letters, a leading space, a minus sign or a number
    // past the 32-bit range all make a stored text count as older. An unreadable running version,
    // in the last row, is not newer.
    const Case cases[] = {
        {"1.10.0", "1.9.3", true}, // 10 is newer than 9 as a number, not as text
        {"1.9.3", "1.10.0", false},
        {"2.0.0", "1.99.99", true},
        {"1.2.3", "1.2.3", false},
        {"1.2.4", "1.2.3", true},
        {"1.2.3", "1.2.4", false},
        {"1.2.3", "", true},
        {"1.2.3", "1.2", true},
        {"1.2.3", "1.2.3.4", true},
        {"1.2.3", "1..3", true},
        {"1.2.3", "a.b.c", true},
        {"1.2.3", " 1.2.3", true},
        {"1.2.3", "1.2.-3", true},
        {"1.2.3", "99999999999.0.0", true},
        {"not a version", "1.2.3", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChangeLogModal::IsNewerThanSeen(c.Running, c.Stored), c.Newer) << c.Running << " after " << c.Stored;
}

} // namespace
} // namespace quorrel::testing
