#pragma once
// A fresh engine per test, stepping at the default 60 frames per second, with the console kept quiet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log_stream.h"
#include "platform/engine.h"

namespace quorrel::testing {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { LogStream::Get().SetEcho(false, true); }

    void Frames(int n) { runner.RunFrames(n); }

    LogCapture log;
    Engine engine;
    HeadlessRunner runner{engine};
};

// Every callback appends "<name>.<callback>" to one shared journal.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

} // namespace quorrel::testing
