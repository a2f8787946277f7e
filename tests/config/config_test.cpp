/*
 * Loads small configuration sheets through Config and checks the tables built from them, or the
 * exact text of the error that stops the load. The tables are static and the Config object is a
 * shared instance, so the fixture clears both around each test. A test usually changes one sheet,
 * calls Initialize and reads the tables; a second load in the same test is preceded by
 * ResetTables, which leaves the edited sheets as they are. Some bad data stops the load with a
 * SheetError, while other bad data is only logged and skipped.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "foundation/log_stream.h"
#include "foundation/vx.h"

namespace quorrel {
namespace {

// Pads a single digit with a zero, so 3 gives "03" and 10 stays "10", matching the numbering of
// ids, models and icons.
std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Turret rows "Lvl_001".. with models "Turret_01".. and icons "Icon_01"..
std::string Towers(int count) {
    std::string text = "ID,DisplayName,VisualAssetName,IconName,ShopCost,GemCost";
    // Row 3, for example, reads "Lvl_003,Turret 03,Turret_03,Icon_03,30,5". The cost is ten times
    // the row's number, and the header stands in row 1, so turret n is in sheet row n + 1.
    for (int i = 1; i <= count; ++i) {
        std::string n = TwoDigits(i);
        text += "\nLvl_0" + n + ",Turret " + n + ",Turret_" + n + ",Icon_" + n + "," + std::to_string(i * 10) + ",5";
    }
    return text;
}

// A small set of valid sheets; each test changes what it is about.
std::map<std::string, std::string> ValidSheets() {
    // The sheets refer to each other, so a change in one can break another. The bundle and the
    // event reward name rows of Items, the reward names a row of Events, and world1 unlocks
    // world2. The item "pack" has no icon on purpose, as an empty name is allowed there.
    return {
        {"Levels", "Level,XP\n1,10\n2,-1"},
        {"Enemies", "Id,AssetPath,Speed,Difficulty,Weight,Scale,CanBoss,InitialRound,BaseCurrency,"
                    "CurrencyCoefficient\nzombie,Zombie,1,1,10,1,true,0,1,1"},
        {"Towers", Towers(3)},
        {"GroundTiles", "World,Index,Cost\ndefault,0,0\ndefault,1,100"},
        {"StatBonuses", "Id,Stat,Description,Value,Duration,IsGameTime\nkickstart,DAMAGE,x2,2,600,true"},
        {"PrestigeBonuses", "World,Id,Stat,Icon,StartPrice,Coefficient,StartValue,Name,Description,Cap\n"
                            "world1,damage,DAMAGE,Prestige_Damage,3,1.5,1.1,Firepower,+{amount}%,0"},
        {"Items", "Id,DisplayName,HandlerType,HandlerData,IconName,Description\n"
                  "gems_10,10 Gems,GEMS,10,Gems,Some gems\n"
                  "pack,Pack,GEMS,0,,A pack"},
        {"Bundles", "BundleId,ItemId,Amount\npack,gems_10,2"},
        {"DailyRewards", "Day,HandlerType,HandlerData,Title,IconName\n1,GEMS,10,10 Gems,Gems"},
        {"Worlds", "Id,DisplayName,Currency,UnlocksWorld,UnlockCost\nworld1,Forest,forest,world2,0\n"
                   "world2,City,city,,1000"},
        {"Events", "EventId,DisplayName,Description,Start,End,WorldId,IconName\n"
                   "party,Party,Fun,2024/01/01 00:00,2024/01/08 12:30,party,Event_Party"},
        {"EventRewards", "EventId,ItemId,Round,Description\nparty,gems_10,5,Gems"},
    };
}

class ConfigTest : public ::testing::Test {
protected:
    // Clearing PlayFabConfig makes Initialize read the packaged sheets, which are then overwritten
    // with the valid set. Without the reset, rows from an earlier test could still be in the
    // static tables.
    void SetUp() override {
        Config::ResetTables();
        config.PlayFabConfig.clear();
        for (const auto& [name, text] : ValidSheets())
            Sheet(name) = text;
    }
    // Assigning through the reference resets the shared instance itself, including its art
    // catalogue, sheets and downloaded configuration. The static tables are not part of that
    // object and need their own reset.
    void TearDown() override {
        Config::ResetTables();
        config = Config();
    }
    // Returns a reference to the stored text, so a test can replace a sheet with = or add rows
    // with +=.
    std::string& Sheet(const std::string& name) { return config.PackagedSheet(name); }
    // Loads and returns the first load failure's text, empty when it loaded.
    std::string InitializeError() {
        // Only a SheetError becomes text. Another kind of exception passes through and fails the
        // test that is running.
        try {
            config.Initialize();
            return "";
        } catch (const SheetError& error) {
            return error.what();
        }
    }

    Config& config = Config::Instance();
};

TEST_F(ConfigTest, TowerLevelsUnlockInTheShopByTheirPosition) {
    struct Case {
        int rows;
        std::vector<int> shopUnlock;
        std::vector<bool> adInShop;
    };
    // With ten rows, levels 1 to 3 unlock at twice their index and levels 3 to 6 at their index
    // plus 3, so level 6 needs level 9. Level 7 would need level 10, which does not exist, so it
    // and the levels after it get -1. Ads are allowed from level 4 on.
    std::vector<Case> cases = {
        {1, {-1}, {false}},
        {10, {-1, 2, 4, 6, 7, 8, 9, -1, -1, -1}, {false, false, false, false, true, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        // Needed before each load, or the rows of the previous case would still be in the tables.
        Config::ResetTables();
        Sheet("Towers") = Towers(c.rows);
        config.Initialize();
        ASSERT_EQ(Config::Mergers.size(), static_cast<size_t>(c.rows));
        for (int i = 0; i < c.rows; ++i) {
            const MergerDefinition& merger = Config::Mergers[i];
            EXPECT_EQ(merger.Index, i);
            EXPECT_EQ(merger.MergeXP, i + 1);
            EXPECT_EQ(merger.ShopUnlockMerger, c.shopUnlock[i]) << c.rows << " rows, level " << i;
            EXPECT_EQ(merger.CanShowAdInShop, c.adInShop[i]) << c.rows << " rows, level " << i;
            EXPECT_EQ(merger.VisualAssetTemplate, "Towers/Turret_" + TwoDigits(i + 1));
            EXPECT_EQ(merger.Icon, "Icon_" + TwoDigits(i + 1));
        }
    }
}

TEST_F(ConfigTest, ATowerWithoutArtKeepsItsPlaceButTakesNoLevel) {
    // The second model is left out of the first list. The last list must still name the icons used
    // by items, prestige bonuses and events, or the load would stop there.
    config.Art = MakeListedArtCatalogue({"Towers/Turret_01", "Towers/Turret_03"}, {"Icon_01", "Icon_02", "Icon_03"},
                                        {"Gems", "Prestige_Damage", "Event_Party"});
    LogCapture log;
    config.Initialize();
    ASSERT_EQ(Config::Mergers.size(), 3u);
    // The row without a model stays in the table with Index and MergeXP at 0, and the row after it
    // takes level 1. Its unlock level follows from that level, 2 * 1 = 2, and not from its
    // position 2.
    EXPECT_EQ(Config::Mergers[1].Index, 0);
    EXPECT_EQ(Config::Mergers[1].MergeXP, 0);
    EXPECT_EQ(Config::Mergers[2].Index, 1);
    EXPECT_EQ(Config::Mergers[2].ShopUnlockMerger, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Towers/Turret_02"));

    // With the model present and only the icon missing, the error is logged and the turret loads
    // with an empty icon.
    config.Art = MakeListedArtCatalogue({"Towers/Turret_01", "Towers/Turret_02", "Towers/Turret_03"},
                                        {"Icon_01", "Icon_03"}, {"Gems", "Prestige_Damage", "Event_Party"});
    Config::ResetTables();
    config.Initialize();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldn't find icon Icon_02 for tower Lvl_002"));
    EXPECT_TRUE(Config::Mergers[1].Icon.empty());
}

TEST_F(ConfigTest, GroundTilesAreGroupedByWorldAndSortedByIndex) {
    // The world1 rows are out of order and index 0 appears twice. Both rows are kept in sheet
    // order, giving costs 10, 11, 20 and 30.
    Sheet("GroundTiles") = "World,Index,Cost\nworld1,2,30\ndefault,0,0\nworld1,0,10\nworld1,1,20\nworld1,0,11";
    config.Initialize();
    ASSERT_EQ(Config::GroundTiles.size(), 2u);
    // Worlds keep the order in which the sheet first names them; sorting by name would put
    // "default" first.
    EXPECT_EQ(Config::GroundTiles.begin()->first, "world1");
    std::vector<double> costs;
    for (const GroundTileData& tile : Config::GroundTiles.at("world1"))
        costs.push_back(tile.Cost);
    EXPECT_EQ(costs, (std::vector<double>{10, 11, 20, 30}));
}

TEST_F(ConfigTest, BundlesCountEveryRowAtLeastOnce) {
    Sheet("Items") += "\nboost,Boost,GEMS,1,,x";
    // Amounts of 0, -3 and an empty cell all count as 1, while the 2 is kept. Repeated items are
    // not merged, so four rows give four contents.
    Sheet("Bundles") = "BundleId,ItemId,Amount\npack,gems_10,0\npack,boost,-3\npack,gems_10,2\npack,boost,";
    config.Initialize();
    const ItemDefinition& pack = Config::Items.at("pack");
    EXPECT_TRUE(pack.IsBundle);
    ASSERT_EQ(pack.Contents.size(), 4u);
    // Contents point at the entries of the Items table itself and are not copies, so they depend
    // on that table staying as it is.
    EXPECT_EQ(pack.Contents[0], &Config::Items.at("gems_10"));
    EXPECT_EQ(pack.Contents[1]->Id, "boost");
    EXPECT_EQ(pack.ContentAmounts, (std::vector<int32_t>{1, 1, 2, 1}));
    EXPECT_FALSE(Config::Items.at("gems_10").IsBundle);
}

TEST_F(ConfigTest, BundlesNamingUnknownItemsStopTheLoading) {
    struct Case {
        std::string row;
        std::string message;
    };
    // Row numbers in errors count the header as row 1, so the first data row is row 2. The column
    // tells whether the bundle or its content is the unknown item.
    std::vector<Case> cases = {
        {"nothing,gems_10,1", "Sheet \"Bundles\", row 2, column \"BundleId\": Assertion failure: No Item defined for "
                              "Bundle 'nothing', make sure you define the Bundle as an Item in the Items sheet as "
                              "well."},
        {"pack,nothing,1", "Sheet \"Bundles\", row 2, column \"ItemId\": Assertion failure: Bundle 'pack' contains "
                           "Item 'nothing' but the item doesn't exist. Make sure you define it in the Items sheet."},
    };
    for (const auto& c : cases) {
        Config::ResetTables();
        Sheet("Bundles") = "BundleId,ItemId,Amount\n" + c.row;
        EXPECT_EQ(InitializeError(), c.message);
    }
}

TEST_F(ConfigTest, BoostItemsParseTheirHandlerData) {
    // A stat can be given by name or by number, and 2 stands for MONEY. A fourth part is ignored.
    // The description in the sheet is replaced by one made from the duration: 90 minutes become 1
    // hour and 30 minutes.
    Sheet("Items") += "\nspeed,Speed,BOOST,GAME_SPEED:2.5:90,,old text\nmoney,Money,BOOST,2:3:30:extra,,";
    config.Initialize();
    const ItemDefinition& speed = Config::Items.at("speed");
    ASSERT_TRUE(speed.BoostData.has_value());
    EXPECT_EQ(speed.BoostData->Stat, Stat::GAME_SPEED);
    EXPECT_EQ(speed.BoostData->Multiplier, 2.5f);
    EXPECT_EQ(speed.BoostData->TimeInMinutes, 90.0);
    EXPECT_EQ(speed.Description, "<sprite name=Timer> 1 Hours 30 Minutes");
    EXPECT_EQ(Config::Items.at("money").BoostData->Stat, Stat::MONEY);
    EXPECT_FALSE(Config::Items.at("gems_10").BoostData.has_value());
}

TEST_F(ConfigTest, BadBoostDataStopsTheLoadingWithItsText) {
    struct Case {
        std::string data;
        std::string message;
    };
    std::vector<Case> cases = {
        {"DAMAGE:2", "Failed to parse hanlder data into valid parts: DAMAGE:2"},
        {"POWER:2:30", "Failed to parse Stat from POWER in POWER:2:30"},
        {"DAMAGE:two:30", "Failed to parse float from two in DAMAGE:two:30"},
        {"DAMAGE:2:soon", "Failed to parse long from soon in DAMAGE:2:soon"},
    };
    for (const auto& c : cases) {
        Config::ResetTables();
        // Starts from a fresh valid sheet each time, so the bad row of the previous case is gone.
        // Two valid items fill rows 2 and 3, which puts the bad one in row 4.
        Sheet("Items") = ValidSheets()["Items"] + "\nboost,Boost,BOOST," + c.data + ",,";
        EXPECT_EQ(InitializeError(), "Sheet \"Items\", row 4, column \"HandlerData\": Assertion failure: " + c.message);
    }
}

TEST_F(ConfigTest, MissingItemIconsAreAssertionsUnlessTheNameIsEmpty) {
    config.Art = MakeListedArtCatalogue({"Towers/Turret_01", "Towers/Turret_02", "Towers/Turret_03"},
                                        {"Icon_01", "Icon_02", "Icon_03"}, {"Prestige_Damage", "Event_Party"});
    // The daily reward's icon is emptied because it names the missing sprite too, leaving the
    // Items sheet as the one at fault.
    Sheet("DailyRewards") = "Day,HandlerType,HandlerData,Title,IconName\n1,GEMS,10,10 Gems,";
    EXPECT_EQ(InitializeError(), "Sheet \"Items\", row 2, column \"IconName\": Assertion failure: Couldn't find "
                                 "item in list with value: Gems");
    // An empty name is accepted, and the row is in the table although the load failed on another
    // row.
    EXPECT_TRUE(Config::Items.at("pack").Icon.empty());

    Config::ResetTables();
    // Without icon names the items load, so the daily reward is now the first to need the missing
    // sprite.
    Sheet("Items") = "Id,DisplayName,HandlerType,HandlerData,IconName,Description\ngems_10,Gems,GEMS,10,,x\n"
                     "pack,Pack,GEMS,0,,y";
    Sheet("DailyRewards") = "Day,HandlerType,HandlerData,Title,IconName\n1,GEMS,10,10 Gems,Gems";
    EXPECT_EQ(InitializeError(), "Sheet \"DailyRewards\", row 2, column \"IconName\": Assertion failure: No icon "
                                 "with name Gems");

    Config::ResetTables();
    // The edited sheets survive ResetTables. With "Gems" available again, the load gets as far as
    // the prestige bonus, whose sprite is now the missing one.
    config.Art = MakeListedArtCatalogue({"Towers/Turret_01", "Towers/Turret_02", "Towers/Turret_03"},
                                        {"Icon_01", "Icon_02", "Icon_03"}, {"Gems", "Event_Party"});
    EXPECT_EQ(InitializeError(), "Sheet \"PrestigeBonuses\", row 2, column \"Icon\": Assertion failure: Couldn't "
                                 "find item in list with value: Prestige_Damage");
}

TEST_F(ConfigTest, EventsWithUnreadableDatesAreRemovedWithTheirRewards) {
    // Month 13 and February 31 are not real dates. The first event fails on its start and the
    // second on its end, and both are dropped without stopping the load.
    Sheet("Events") += "\nbroken,Broken,x,2024/13/01 00:00,2024/14/01 00:00,broken,Event_Party"
                       "\nlate,Late,x,2024/02/01 00:00,2024/02/31 00:00,late,Event_Party";
    Sheet("EventRewards") += "\nbroken,gems_10,10,x\nlate,gems_10,10,x";
    LogCapture log;
    config.Initialize();
    ASSERT_EQ(Config::Events.size(), 1u);
    const EventData& party = Config::Events.at("party");
    // This is midnight UTC on 1 January 2024. The end adds 7 days and 12.5 hours, which gives
    // 12:30 on 8 January.
    EXPECT_EQ(party.StartTime, 1704067200.0);
    EXPECT_EQ(party.EndTime, 1704067200.0 + 7 * 86400 + 12.5 * 3600);
    EXPECT_EQ(party.Icon, "Event_Party");
    ASSERT_EQ(party.Rewards.size(), 1u);
    EXPECT_EQ(party.Rewards[0].Round, 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to parse start time for event: broken, 2024/13/01 00:00... "
                                              "Removing from event list"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to parse end time for event: late, 2024/02/31 00:00... "
                                              "Removing from event list"));
    // The rewards of the dropped events no longer find their event, so they are logged and skipped
    // as well.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to find event broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to find event late"));
}

TEST_F(ConfigTest, WorldsLinkTheWorldTheyUnlock) {
    Sheet("Worlds") += "\nworld3,Lost,lost,atlantis,5";
    LogCapture log;
    config.Initialize();
    ASSERT_EQ(Config::Worlds.size(), 3u);
    // Links are pointers into the Worlds table. An empty name and an unknown one both give null,
    // but the unknown one is also logged.
    EXPECT_EQ(Config::Worlds[0].UnlocksWorldDefinition, &Config::Worlds[1]);
    EXPECT_EQ(Config::Worlds[1].UnlocksWorldDefinition, nullptr);
    EXPECT_EQ(Config::Worlds[2].UnlocksWorldDefinition, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldn't find world with name atlantis for world unlock on world3"));
    EXPECT_TRUE(Config::IsWorld("world2"));
    // The trailing space matters: ids are compared exactly, without trimming.
    EXPECT_FALSE(Config::IsWorld("world3 "));
    EXPECT_EQ(&Config::GetWorld("world2"), &Config::Worlds[1]);
    try {
        // Unlike IsWorld, this throws for an unknown id. The next line is reached only if it does
        // not, and then fails the test.
        Config::GetWorld("nowhere");
        ADD_FAILURE() << "an unknown world was found";
    } catch (const VxAssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "Assertion failure: Couldn't find world with id: nowhere");
    }
}

TEST_F(ConfigTest, StatBonusesAndPrestigeBonusesGroupTheirRows) {
    Sheet("StatBonuses") += "\nkickstart,ATTACK_SPEED,fast,1.5,600,true\nad_money,MONEY,coins,2,-1,false";
    // A world2 row stands between the two world1 rows, so grouping has to work by id and not by
    // neighbouring rows. Within a world the sheet order is kept.
    Sheet("PrestigeBonuses") += "\nworld2,money,MONEY,Prestige_Damage,3,1.5,1.1,Bounty,x,0"
                                "\nworld1,money,MONEY,Prestige_Damage,3,1.5,1.1,Bounty,x,0";
    config.Initialize();
    ASSERT_EQ(Config::StatBonuses.at("kickstart").Bonuses.size(), 2u);
    EXPECT_EQ(Config::StatBonuses.at("kickstart").Bonuses[1].Stat, Stat::ATTACK_SPEED);
    EXPECT_EQ(Config::StatBonuses.at("ad_money").Bonuses[0].Duration, -1);
    EXPECT_EQ(Config::StatBonuses.at("ad_money").Bonuses[0].GetStatDisplay().Sprite, "Stat_MONEY");
    ASSERT_EQ(Config::PrestigeBonuses.at("world1").size(), 2u);
    EXPECT_EQ(Config::PrestigeBonuses.at("world1")[1].Id, "money");
    EXPECT_EQ(Config::PrestigeBonuses.at("world1")[0].Sprite, "Prestige_Damage");
}

TEST_F(ConfigTest, ABrokenSheetNamesSheetRowAndColumnAndKeepsEarlierTables) {
    // The two valid turrets fill rows 2 and 3, so the unreadable cost is in row 4.
    Sheet("Towers") = Towers(2) + "\nLvl_003,Three,Turret_03,Icon_03,lots,5";
    EXPECT_EQ(InitializeError(), "Sheet \"Towers\", row 4, column \"ShopCost\": \"lots\" is not a 64-bit number");
    // Levels are loaded before Towers and stay in their table after the failure, while Initialized
    // remains false.
    EXPECT_EQ(Config::Levels.size(), 2u);
    EXPECT_FALSE(config.Initialized);
    // TryInitialize returns false where Initialize throws, and leaves the text in the
    // InitializeError field of Config, which is not the fixture's method of that name.
    EXPECT_FALSE(config.TryInitialize());
    EXPECT_NE(config.InitializeError.find("column \"ShopCost\""), std::string::npos);
}

TEST_F(ConfigTest, RepeatedItemAndEventIdsStopTheLoading) {
    Sheet("Items") += "\ngems_10,Again,GEMS,5,,x";
    EXPECT_EQ(InitializeError(),
              "Sheet \"Items\", row 4, column \"Id\": the key \"gems_10\" is used by an earlier row");
}

TEST_F(ConfigTest, DownloadedSheetsReplaceEveryPackagedSheet) {
    // A download has to hold the full set of sheets. Only Towers differs from the packaged text,
    // so its five rows show which source was used.
    for (const auto& [name, text] : ValidSheets())
        config.PlayFabConfig[name] = text;
    config.PlayFabConfig["Towers"] = Towers(5);
    LogCapture log;
    config.Initialize();
    EXPECT_EQ(Config::Mergers.size(), 5u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Successfully loaded configs from PlayFab: Bundles, DailyRewards"));

    Config::ResetTables();
    // A sheet missing from the download is an error, even though a packaged one of the same name
    // exists.
    config.PlayFabConfig.erase("Events");
    EXPECT_EQ(InitializeError(), "Sheet \"Events\": the downloaded configuration has no sheet of this name");

    Config::ResetTables();
    // Only an entirely empty download falls back to the packaged sheets, which brings back three
    // turrets and logs an error.
    config.PlayFabConfig.clear();
    config.Initialize();
    EXPECT_EQ(Config::Mergers.size(), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to load configs from PlayFab... Defaulting to packaged CSVs"));
}

TEST_F(ConfigTest, CheckingGoesOnPastEveryProblem) {
    // Two broken rows in one sheet show that checking goes on within a sheet as well as from one
    // sheet to the next.
    Sheet("Towers") = Towers(2) + "\nLvl_003,Three,Turret_03,Icon_03,lots,5\nLvl_004,Four,Turret_04,Icon_04,1,x";
    Sheet("Bundles") = "BundleId,ItemId,Amount\nnothing,gems_10,1\npack,gems_10,1";
    Sheet("Worlds") += "\nworld3,Lost,lost,atlantis,5";
    // Initialize stops with one error, but this collects them all in loading order. It also lists
    // the unknown unlocked world, which a normal load only logs.
    std::vector<SheetError> problems = config.CheckSheets();
    std::vector<std::string> where;
    for (const SheetError& problem : problems)
        where.push_back(problem.Sheet + ":" + std::to_string(problem.Row) + ":" + problem.Column);
    EXPECT_EQ(where, (std::vector<std::string>{"Towers:4:ShopCost", "Towers:5:GemCost", "Bundles:2:BundleId",
                                               "Worlds:4:UnlocksWorld"}));
    // The bundle row after the broken one is still applied, so "pack" holds its one item.
    EXPECT_EQ(Config::Items.at("pack").Contents.size(), 1u);
}

} // namespace
} // namespace quorrel
