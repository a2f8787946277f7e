#pragma once
// The whole game booted headless and offline in a save folder of its own, with the test player at the controls
// from the end of start-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "platform/frame_time.h"
#include "sim/test_player.h"
#include "support/temp_folder.h"

namespace quorrel::testing {

class HostedPlay {
public:
    explicit HostedPlay(uint64_t seed) {
        LogStream::Get().SetEcho(false, getenv("QUORREL_QUIET") != nullptr);
        GameOptions options;
        options.DataDir = QUORREL_TEST_DATA_DIR;
        options.SaveDir = saves.Path().string();
        options.Offline = true;
        options.SimulatedClock = true;
        options.AdPlaySeconds = 0;
        options.Seed = seed;
        host = std::make_unique<GameHost>(options);
        host->Boot();
        std::string error;
        started = host->RunStartup(60 * 60, &error);
        EXPECT_TRUE(started) << error;
        if (started) {
            player->StartAfterTutorial();
            for (int frame = 0; frame < 60 * 60 && !player->Ready(); ++frame)
                Step();
            EXPECT_TRUE(player->Ready()) << "the world was not entered again";
        }
        startTime = Time::GameTime();
    }

    ~HostedPlay() {
        player.reset();
        host.reset();
    }

    HostedPlay(const HostedPlay&) = delete;
    HostedPlay& operator=(const HostedPlay&) = delete;

    bool Started() const { return started; }
    TestPlayer& Player() { return *player; }
    GameHost& Host() { return *host; }

    // One frame with the test player's turn before it.
    void Step() {
        player->Frame();
        host->Step();
    }

    // Game seconds since the test player took over.
    double PlayedSeconds() const { return Time::GameTime() - startTime; }

private:
    TempFolder saves{"balance"};
    std::unique_ptr<GameHost> host;
    std::unique_ptr<TestPlayer> player = std::make_unique<TestPlayer>();
    bool started = false;
    double startTime = 0;
};

} // namespace quorrel::testing
