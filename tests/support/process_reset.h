#pragma once
// Every test of the suite starts from a reset process (process_reset.cpp). A world kept by code that runs outside
// the test runner (the benchmarks) holds one of these, declared before its engine, so the reset follows the
// engine's end.
#include "core/process_state.h"

namespace quorrel::testing {

struct ProcessResetOnExit {
    ProcessResetOnExit() = default;
    ProcessResetOnExit(const ProcessResetOnExit&) = delete;
    ProcessResetOnExit& operator=(const ProcessResetOnExit&) = delete;
    ~ProcessResetOnExit() { ResetProcessState(); }
};

} // namespace quorrel::testing
