#include <gtest/gtest.h>

#include <thread>

#include "persistence/player_login.h"
#include "platform/services/backend_store.h"
#include "platform/services/local_backend.h"
#include "platform/services/services.h"
#include "platform/services/time_bounded_backend.h"
#include "saves_scenario_support.h"
#include "services/store_lock.h"
#include "support/program_run.h"

namespace quorrel {
namespace {

using testing::Device;
using testing::Progress;

constexpr double Start = 1750000000;

LocalBackend& EmbeddedBackend() {
    return dynamic_cast<LocalBackend&>(WithoutBound(Services::Backend()));
}

// Another program holding the shared backend file's lock holds no frame: the game plays on, its save waits for
// the lock, and once the lock is free the save reaches the backend, so the other device goes on from it even
// though the first was killed right after.
TEST(SavesScenario, AnotherProgramHoldingTheBackendFileHoldsNoFrameAndTheSaveLandsOnceItIsFree) {
    testing::TempFolder folder;
    const std::string backend = folder.File("shared_backend.db");
    Device first(testing::SubFolder(folder, "first"), backend);
    Device second(testing::SubFolder(folder, "second"), backend);

    ASSERT_TRUE(first.Start(Start));
    first.Play(12, 900, 3, {1});
    first.Save();
    first.Host().Step();
    ASSERT_EQ(EmbeddedBackend().CallsWaitingForStore(), 0u);

    LogCapture capture;
    Progress latest;
    {
        testing::StoreLock lock(backend, testing::StoreLockKind::Writer);
        first.Play(19, 4000, 5, {2, 2});
        const int framesBefore = first.Host().Status()["frames"];
        for (int i = 0; i < 600; ++i)
            first.Host().Step();
        EXPECT_EQ(int(first.Host().Status()["frames"]) - framesBefore, 600);
        latest = first.Save();
        first.Host().Step();
        EXPECT_GE(EmbeddedBackend().CallsWaitingForStore(), 1u) << "the save waits for the lock";
    }
    for (int i = 0; i < 3; ++i)
        first.Host().Step();
    EXPECT_EQ(EmbeddedBackend().CallsWaitingForStore(), 0u);
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "Failed to update UserData"));
    first.Kill();

    ASSERT_TRUE(second.Start(Start + 60));
    EXPECT_TRUE(PlayerLogin::Instance()->OnlineOverride);
    EXPECT_EQ(Progress::Current(), latest);
    second.Quit();
}

// Two headless games sharing one backend file at once, as two devices of one player: both play all their frames,
// the store stays whole with readable records of the one account, and a later start goes on from it.
TEST(SavesScenario, TwoHeadlessGamesSharingOneBackendFileAtOnceCorruptNothing) {
    testing::TempFolder folder;
    const std::string backend = folder.File("shared_backend.db");
    auto play = [&](const std::string& device, int seed) {
        return testing::RunCli("play --headless --test-player --frames 3000 --seed " + std::to_string(seed) +
                                   " --data-dir " + QUORREL_TEST_DATA_DIR + " --save-dir " + folder.File(device) +
                                   " --backend-file " + backend,
                               false);
    };
    testing::ProgramRun runs[2];
    std::thread other([&] { runs[1] = play("second", 2); });
    runs[0] = play("first", 1);
    other.join();
    for (const auto& run : runs) {
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(testing::LastJsonLine(run.Output).value("frames", 0), 3000) << run.Output;
    }

    BackendStore store(backend);
    const std::vector<std::string> players = store.PlayFabIds();
    ASSERT_EQ(players.size(), 1u);
    auto stored = store.UserData({players[0], ""}, {});
    ASSERT_TRUE(std::holds_alternative<PlayerDataRecords>(stored));
    const auto& records = std::get<PlayerDataRecords>(stored).Data;
    ASSERT_TRUE(records.count("player_global_data"));
    for (const auto& [key, record] : records) {
        if (key.starts_with("player_")) {
            EXPECT_TRUE(nlohmann::json::accept(record.Value)) << key;
        }
    }
    EXPECT_EQ(play("first", 3).ExitCode, 0);
}

} // namespace
} // namespace quorrel
