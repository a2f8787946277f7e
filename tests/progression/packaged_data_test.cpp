/*
 * Loads the packaged configuration sheets and checks that players, levels and timed modifiers work
 * with the real tables. The fixture clears the tables, loads them from the test data directory and
 * initialises Config before a test touches Player, then clears both again. Expected values are
 * read from the loaded tables where possible, so ordinary balance changes do not break the tests.
 */
#include <set>

#include "progression/modifiers.h"
#include "progression/player_fixture.h"

namespace quorrel {
namespace {

class PackagedDataTest : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        Config::ResetTables();
        Config& config = Config::Instance();
        config.LoadPackagedSheets(QUORREL_TEST_DATA_DIR);
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on
        // half-loaded tables.
        ASSERT_TRUE(config.TryInitialize()) << config.InitializeError;
    }
    void TearDown() override {
        Player::Reset();
        Config::ResetTables();
        PlayerFixture::TearDown();
    }
};

TEST_F(PackagedDataTest, EveryWorldStartsWithItsCurrencyAndTheFullPurchaseList) {
    Player::InitializeGlobalData();
    // Worlds may share a currency, so the player's entries are compared with the distinct
    // currencies and not with the number of worlds.
    std::set<std::string> currencies;
    for (const WorldDefinition& world : Config::Worlds) {
        Player::InitializeWorldData(world.Id);
        EXPECT_EQ(Player::ActiveCurrency().ID, world.Currency);
        EXPECT_EQ(Player::WorldData->MergerSaveData.size(), Config::Mergers.size());
        currencies.insert(world.Currency);
    }
    EXPECT_EQ(Player::GlobalData.Currencies.size(), currencies.size());
    EXPECT_EQ(Player::LoadedWorlds.size(), Config::Worlds.size());
}

TEST_F(PackagedDataTest, ExperienceClimbsToTheLastLevelAndStops) {
    Player::InitializeGlobalData();
    Player::InitializeWorldData("world1");
    const int lastLevel = Config::Levels.back().Level;
    // The climb relies on the last row having a requirement of -1, which stands for no further
    // level.
    ASSERT_EQ(Config::Levels.back().XP, -1);
    // The cap turns a table that cannot be climbed into a failed check below instead of an endless
    // loop.
    for (int merge = 0; merge < 100000 && Player::GlobalData.Level < lastLevel; ++merge) {
        Player::EarnExperience(static_cast<int>(Config::Mergers.size()), false);
    }
    EXPECT_EQ(Player::GlobalData.Level, lastLevel);
    Player::EarnExperience(1000, false);
    EXPECT_EQ(Player::GlobalData.Level, lastLevel);
    EXPECT_EQ(Player::CurLevelDefinition.XP, -1);
}

TEST_F(PackagedDataTest, KickstartBonusesApplyAsTimedModifiers) {
    ASSERT_TRUE(Config::StatBonuses.contains("kickstart"));
    Modifiers& modifiers = *Spawn<Modifiers>();
    const StatBonuses& kickstart = Config::StatBonuses.at("kickstart");
    modifiers.Apply(kickstart);
    for (const SingleStatBonus& bonus : kickstart.Bonuses) {
        // Bonuses to STATIC_MONEY and those with a negative duration are left out, as no remaining
        // time is expected of them.
        if (bonus.Stat != Stat::STATIC_MONEY && bonus.Duration >= 0) {
            EXPECT_GT(modifiers.GetTimeRemaining(bonus.Stat, bonus.Id), 0) << bonus.Description;
        }
    }
}

} // namespace
} // namespace quorrel
