/*
 * Checks the real packaged data: that it loads without problems, that its content keeps the rules
 * play depends on, and that it can be turned into a settings answer and loaded back. Most tests
 * load the sheets into the shared Config and inspect its static tables, which the fixture resets
 * before and after each test. The command test instead damages a temporary copy and runs the
 * check-data command on it, so the package itself is never changed.
 */
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/data_check.h"
#include "config/data_files.h"
#include "config/game_settings.h"
#include "config/game_settings_loader.h"
#include "foundation/vx_time.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace quorrel {
namespace {

namespace fs = std::filesystem;

class PackagedSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables are static and are not cleared by assigning a new Config, so both steps are
        // needed. The assignment keeps the config reference valid, because it changes the instance
        // in place.
        Config::ResetTables();
        config = Config();
    }
    void TearDown() override {
        Config::ResetTables();
        config = Config();
        GameSettings::SetInstance(GameSettings());
    }
    void LoadPackaged() {
        config.LoadPackagedSheets(QUORREL_TEST_DATA_DIR);
        config.Initialize();
    }

    Config& config = Config::Instance();
};

// A copy of the packaged data in a fresh temp folder, removed afterwards.
class DataCopy {
public:
    DataCopy() { fs::copy(QUORREL_TEST_DATA_DIR, dir, fs::copy_options::recursive); }
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = ReadDataFile((dir / file).string());
        size_t at = text.find(from);
        // A failed ASSERT leaves only this function: the failure is recorded, but the calling test
        // goes on with the file unchanged. Only the first match is replaced.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(dir / file, std::ios::binary) << text;
    }
    // Must stay declared before dir: members are initialized in declaration order, and dir refers
    // to the path that folder owns.
    testing::TempFolder folder{"data"};
    const fs::path& dir = folder.Path();
};

TEST_F(PackagedSheetsTest, EverySheetAndTheSettingsLoadClean) {
    DataCheckResult result = CheckPackagedData(QUORREL_TEST_DATA_DIR);
    for (const std::string& problem : result.Problems)
        ADD_FAILURE() << problem;
    EXPECT_EQ(result.Checked.size(), 13u);

    // Whatever the check left in the tables goes, so the load below has to fill them itself.
    Config::ResetTables();
    LoadPackaged();
    EXPECT_TRUE(config.Initialized);
    GameSettings settings = LoadGameSettingsSheet(ReadDataFile(std::string(QUORREL_TEST_DATA_DIR) + "/settings.csv"));
    EXPECT_TRUE(settings.HeroEnabled && settings.EventsEnabled && settings.EnableIdleProgress && settings.OriginalPath);
    EXPECT_TRUE(settings.EnableChestBuysTurret);
}

TEST_F(PackagedSheetsTest, TheContentHasWhatThePlayNeeds) {
    LoadPackaged();
    ASSERT_GE(Config::Mergers.size(), 27u);
    for (size_t i = 0; i < Config::Mergers.size(); ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "Lvl_%03zu", i + 1);
        EXPECT_EQ(Config::Mergers[i].ID, id);
        EXPECT_EQ(Config::Mergers[i].Index, static_cast<int>(i));
        if (i > 0) {
            EXPECT_GT(Config::Mergers[i].ShopCost, Config::Mergers[i - 1].ShopCost);
        }
    }

    // The regular worlds form one chain from world1, each dearer than the one before.
    std::vector<std::string> chain;
    // Starts below zero so that a first world costing 0 still passes the strict comparison; after
    // it, two equal costs in a row fail.
    double lastCost = -1;
    for (const WorldDefinition* world = &Config::GetWorld("world1"); world; world = world->UnlocksWorldDefinition) {
        chain.push_back(world->Id);
        EXPECT_GT(world->UnlockCost, lastCost) << world->Id;
        lastCost = world->UnlockCost;
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"world1", "world1-graveyard", "world1-desert", "world1-arctic",
                                               "world1-volcanic", "world2", "world2-beach"}));

    for (const char* id : {"tutorial_boost", "boost_speed_30m", "boost_damage_30m", "boost_money_30m"})
        ASSERT_TRUE(Config::Items.at(id).BoostData.has_value()) << id;
    std::set<Stat> boosted;
    std::set<HandlerType> kinds;
    for (const auto& [id, item] : Config::Items) {
        kinds.insert(item.HandlerType);
        if (item.BoostData)
            boosted.insert(item.BoostData->Stat);
    }
    EXPECT_EQ(boosted, (std::set<Stat>{Stat::DAMAGE, Stat::MONEY, Stat::GAME_SPEED}));
    // Each handler type that has code behind it needs at least one packaged item, or that code
    // could not be reached through the content.
    for (HandlerType kind : EnumValues<HandlerType>())
        if (HasCodeHandler(kind)) {
            EXPECT_TRUE(kinds.count(kind)) << EnumName(kind);
        }

    EXPECT_TRUE(Config::StatBonuses.contains("kickstart"));
    int adGroups = 0;
    // Searching backwards from position 0 can match only at the start, so this counts ids that
    // begin with "ad_" and not those that merely contain it.
    for (const auto& [id, group] : Config::StatBonuses)
        adGroups += id.rfind("ad_", 0) == 0;
    EXPECT_GE(adGroups, 3);
    EXPECT_EQ(Config::DailyRewards.size(), 7u);
    for (const WorldDefinition& world : Config::Worlds)
        EXPECT_FALSE(Config::PrestigeBonuses.at(world.Id).empty()) << world.Id;
}

TEST_F(PackagedSheetsTest, TheEventRunsAtTheTestClockAndRewardsBadges) {
    LoadPackaged();
    ManualClock clock;
    const EventData* running = nullptr;
    // Both ends of the time span count as running. If several events overlap the clock, the last
    // one visited is the one examined.
    for (const auto& [id, event] : Config::Events)
        if (event.StartTime <= clock.UtcSecondsNow() && clock.UtcSecondsNow() <= event.EndTime)
            running = &event;
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(Config::GetWorld(running->WorldId).IsEventWorld);
    int badges = 0;
    for (const EventRewardItem& reward : running->Rewards)
        badges += Config::Items.at(reward.ItemId).HandlerType == HandlerType::BADGE;
    EXPECT_GE(badges, 1);
}

TEST_F(PackagedSheetsTest, ThePackagedAnswerLoadsLikeABackendAnswer) {
    nlohmann::json answer = BuildPackagedGameConfigAnswer(QUORREL_TEST_DATA_DIR);
    GameSettingsLoader loader;
    loader.ApplyAnswerText(answer.dump());
    EXPECT_TRUE(loader.LoadedGameSettings);
    EXPECT_EQ(GameSettings::Instance().BucketName, "control");
    EXPECT_EQ(config.PlayFabConfig.size(), Config::SheetNames.size());
    // Applying the answer puts the sheet texts in PlayFabConfig; the tables are read only after
    // Initialize has run on them.
    config.Initialize();
    EXPECT_GE(Config::Mergers.size(), 27u);

    nlohmann::json bare = BuildPackagedGameConfigAnswer(QUORREL_TEST_DATA_DIR, false);
    EXPECT_EQ(bare["Configs"], "{}");
    EXPECT_THROW(BuildPackagedGameConfigAnswer("/nonexistent/quorrel"), std::runtime_error);
}

TEST(CheckDataCommand, ExitsCleanOnThePackageAndNamesEveryProblemOtherwise) {
    DataCopy copy;
    auto [cleanCode, cleanOutput] = testing::RunCli("check-data " + copy.dir.string());
    EXPECT_EQ(cleanCode, 0) << cleanOutput;

    // Lvl_005 is the fifth data line, and with the header as row 1 its error is expected on row 6.
    // In the same way world1-desert is third and lands on row 4.
    copy.Replace("sheets/Towers.csv", "Lvl_005,Iron Spitter,Turret_05,Icon_Turret_05,700,",
                 "Lvl_005,Iron Spitter,Turret_05,Icon_Turret_05,seven hundred,");
    copy.Replace("sheets/Worlds.csv", "world1-desert,Scorched Desert,desert,2.1",
                 "world1-desert,Scorched Desert,desert,fast");
    copy.Replace("settings.csv", "HeroEnabled,true", "HeroEnabled,sure");
    auto [code, output] = testing::RunCli("check-data " + copy.dir.string());
    EXPECT_EQ(code, 1);
    // Three edits give four problems: the world1-desert row that fails to load also leaves the
    // unlock on world1-graveyard pointing at nothing. All of them must appear in one run, so the
    // check may not stop at the first.
    for (const char* expected :
         {"Sheet \"Towers\", row 6, column \"ShopCost\": \"seven hundred\" is not a 64-bit number",
          "Sheet \"Worlds\", row 4, column \"ShotsPerSecond\": \"fast\" is not a 32-bit number",
          "Sheet \"settings\", row 36, column \"Value\": HeroEnabled: \"sure\" is not true or false",
          "Couldn't find world with name world1-desert for world unlock on world1-graveyard", "4 problems"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;

    // One argument too many is a usage error with code 2, distinct from code 1 for bad data.
    EXPECT_EQ(testing::RunCli("check-data a b").ExitCode, 2);
}

} // namespace
} // namespace quorrel
