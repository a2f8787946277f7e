#pragma once
// Shared pieces of the services tests: a private temporary folder and a clock the test moves by hand.
#include <memory>

#include "platform/services/answer_queue.h"
#include "support/temp_folder.h"

namespace quorrel::testing {

// Seconds that move only when the test says so.
struct TestClock {
    // Shared, so copies of the TestClock and clocks already handed out see the same time: after
    // Advance(5) they read 1005.
    std::shared_ptr<double> Now = std::make_shared<double>(1000.0);
    ServiceClock Clock() const {
        return [now = Now] { return *now; };
    }
    void Advance(double seconds) const { *Now += seconds; }
};

} // namespace quorrel::testing
