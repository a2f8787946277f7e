#include <gtest/gtest.h>

#include "persistence/player_login.h"
#include "platform/services/local_backend.h"
#include "platform/services/services.h"
#include "platform/services/time_bounded_backend.h"
#include "saves_scenario_support.h"
#include "services/store_lock.h"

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

} // namespace
} // namespace quorrel
