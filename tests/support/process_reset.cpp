// Every test starts from the state of a fresh process, whether ctest runs it alone or the whole binary runs in one
// process: the reset runs before the test's fixture is made.
#include <gtest/gtest.h>

#include "support/process_reset.h"

namespace quorrel::testing {
namespace {

class ProcessResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetProcessState(); }
};

[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessResetListener);
    return true;
}();

} // namespace
} // namespace quorrel::testing
