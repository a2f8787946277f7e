/*
 * Checks that one process holds one running game at a time, and that games can follow one another.
 * The first test tries to boot a second host beside a running one and compares the shared state
 * before and after. The second ends a game, looks for leftovers in that state, and boots another.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/config.h"
#include "config/game_settings.h"
#include "core/game_host.h"
#include "core_test_support.h"
#include "foundation/vx_time.h"
#include "persistence/player_save.h"
#include "platform/engine.h"
#include "platform/key_value_store.h"
#include "platform/scene.h"
#include "platform/services/services.h"
#include "platform/templates.h"
#include "progression/player.h"

namespace quorrel {
namespace {

using testing::BootedGame;
using testing::TempFolder;

TEST(GameHost, ASecondBootIsRefusedAndLeavesTheRunningGameAsItWas) {
    BootedGame game(false);
    ASSERT_TRUE(game.Host->RunStartup(6000));
    // Store, backend and save are compared by address, because an equal but different object would
    // already mean that the second boot had replaced them.
    const double time = VxTime::GetTime();
    const KeyValueStore* store = &KeyValueStore::Current();
    const IBackend* backend = &Services::Backend();
    const PlayerSave* save = &PlayerSave::Current();
    const size_t worlds = Config::Worlds.size();
    const std::string world = Player::WorldId;
    const int bossRounds = GameSettings::Instance().RoundsBetweenBosses;
    // Empty content would make the comparisons at the end hold without proving anything.
    ASSERT_GT(worlds, 0u);
    ASSERT_FALSE(world.empty());
    {
        TempFolder folder("second");
        GameOptions options;
        options.SaveDir = folder.Path().string();
        options.DataDir = QUORREL_TEST_DATA_DIR;
        options.SimulatedClock = true;
        // Far from the running game's 1750000000, so a second boot that took over the clock would
        // show in the time check.
        options.StartTime = 1000;
        GameHost second(options);
        try {
            second.Boot();
            ADD_FAILURE() << "a second game booted";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Only one Engine may exist at a time");
        }
    }
    EXPECT_EQ(VxTime::GetTime(), time);
    EXPECT_EQ(&KeyValueStore::Current(), store);
    EXPECT_EQ(&Services::Backend(), backend);
    EXPECT_EQ(&PlayerSave::Current(), save);
    EXPECT_EQ(Config::Worlds.size(), worlds);
    EXPECT_EQ(Player::WorldId, world);
    EXPECT_EQ(GameSettings::Instance().RoundsBetweenBosses, bossRounds);
    const int64_t frames = game.Host->Frames();
    // The condition is never true, so the run ends at its limit of 10 frames, which shows that the
    // first game still steps.
    game.Host->RunUntil([] { return false; }, 10);
    EXPECT_EQ(game.Host->Frames(), frames + 10);
    EXPECT_GT(VxTime::GetTime(), time);
}

TEST(GameHost, AnEndedGameLeavesNothingBehindForTheNext) {
    {
        BootedGame game(false);
        ASSERT_TRUE(game.Host->RunStartup(6000));
        // Filled here, so that finding the same tables empty after the block means they were
        // cleared.
        ASSERT_FALSE(Config::Worlds.empty());
        ASSERT_FALSE(Templates::List().empty());
    }
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
    EXPECT_TRUE(Config::Worlds.empty());
    EXPECT_TRUE(Config::Mergers.empty());
    EXPECT_TRUE(Player::WorldId.empty());
    EXPECT_TRUE(Templates::List().empty());
    EXPECT_FALSE(SceneManager::IsRegistered("Main"));
    EXPECT_EQ(Services::Backend().Name(), "offline backend");
    // Back on the device clock, not the simulated one.
    EXPECT_NEAR(VxTime::GetTime(), SystemClock().UtcSecondsNow(), 60.0);

    // Startup must also work a second time in the same process, and with a fresh save folder it
    // begins in world1.
    BootedGame next(false);
    ASSERT_TRUE(next.Host->RunStartup(6000));
    EXPECT_EQ(Player::WorldId, "world1");
}

} // namespace
} // namespace quorrel
