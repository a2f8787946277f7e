// The booted game with its autoplayer switched on, brought past the opening by the test player.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/game_host.h"
#include "sim/test_player.h"

namespace quorrel::testing {

inline GameOptions AutoplayOptions(const std::string& saveDir, uint64_t seed) {
    GameOptions options;
    options.DataDir = QUORREL_TEST_DATA_DIR;
    options.SaveDir = saveDir;
    options.SimulatedClock = true;
    options.AdPlaySeconds = 0;
    options.Seed = seed;
    options.Autoplayer.SwitchedOn = true;
    return options;
}

// Boots the host, then runs start-up and the opening, each within a game-minute.
inline ::testing::AssertionResult StartPastTheOpening(GameHost& host) {
    host.Boot();
    std::string error;
    if (!host.RunStartup(60 * 60, &error))
        return ::testing::AssertionFailure() << "start-up: " << error;
    TestPlayer start;
    start.StartAfterTutorial();
    auto played = [&] {
        start.Frame();
        return start.Ready();
    };
    if (!host.RunUntil(played, 60 * 60))
        return ::testing::AssertionFailure() << "the opening did not end within a game-minute";
    return ::testing::AssertionSuccess();
}

} // namespace quorrel::testing
