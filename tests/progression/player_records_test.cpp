/*
 * Pins down the saved form of the player records and how it is read back. WriteRecord turns a
 * record into ordered JSON and ReadRecord fills an existing record from parsed JSON, throwing
 * RecordFormatError with the path of the member at fault. SaveGame::DoLoad sits on top: it fetches
 * the text from PlayerSave, turns failures into log entries and a false result, and leaves the
 * caller's record as it was. Filled sample records serve both the round trip and the checks that
 * old values survive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log_stream.h"
#include "persistence/player_save.h"
#include "progression/player_records.h"

namespace quorrel {
namespace {

// The names follow the iteration order of RecordJson, which has to be the order of writing for the
// order test to mean anything. A container that sorted its keys would put ActiveBoosts first.
std::vector<std::string> MemberNames(const RecordJson& json) {
    std::vector<std::string> names;
    for (const auto& [name, value] : json.items()) {
        names.push_back(name);
    }
    return names;
}

TEST(PlayerRecords, NewPlayerDefaults) {
    const PlayerGlobalData global;
    EXPECT_EQ(global.GemCount, 40);
    EXPECT_EQ(global.Level, 1);
    EXPECT_EQ(global.Experience, 0);
    EXPECT_EQ(global.HighestTurretAnimationSeen, -1);
    EXPECT_TRUE(global.MusicEnabled);
    EXPECT_TRUE(global.SoundEnabled);
    EXPECT_TRUE(global.OpenedWorldMenuSinceUnlockedNewWorld);
    EXPECT_EQ(global.BreachTestGroup, BreachTestGroup::Unset);

    const PlayerWorldData world;
    EXPECT_EQ(world.RoundNumber, 1);
    EXPECT_EQ(world.NumGroundTiles, 6);
    EXPECT_EQ(world.HeroLevel, 1);
    EXPECT_EQ(world.Level, 1);
    EXPECT_FALSE(world.SimulatorState.has_value());

    const RecordJson written = WriteRecord(world);
    // An absent state is written as an explicit null, not left out, so the member list is the same
    // with or without it.
    EXPECT_TRUE(written["SimulatorState"].is_null());
    // RoundNumber is a protected number and is written as an object, whose plain value sits under
    // this name.
    EXPECT_EQ(written["RoundNumber"]["__m_value"], 1);
}

TEST(PlayerRecords, MembersAreWrittenInDeclarationOrder) {
    // Names are compared letter for letter and in order, so renaming, moving or adding a member of
    // the record fails here. That is intended: these lists describe the saved form, and a change
    // to them is a change to the save format.
    const std::vector<std::string> global = {"Version",
                                             "GameVersion",
                                             "GemCount",
                                             "TotalPlayTime",
                                             "BreachTestGroup",
                                             "UnlockedWorlds",
                                             "WorldsVisitted",
                                             "TutorialCompleted",
                                             "ShopTutorialCompleted",
                                             "DailyRewardsTutorialCompleted",
                                             "WorldsTutorialCompleted",
                                             "PrestigeShopTutorialCompleted",
                                             "PrestigeTutorialCompleted",
                                             "BoostsTutorialShopPartCompleted",
                                             "BoostsTutorialCompleted",
                                             "PlotPurchaseTutorialCompleted",
                                             "HeroTutorialCompleted",
                                             "EventTutorialCompleted",
                                             "BurningFlagUnlocked",
                                             "DoDoubleChests",
                                             "BonusPlotUnlocked",
                                             "MinefieldUnlocked",
                                             "AdsRemoved",
                                             "SlowZoneUnlocked",
                                             "IncreaseBaseLevelTurretsUnlocked",
                                             "HighestRoundAchieved",
                                             "NextClaimDayLong",
                                             "StreakLength",
                                             "SaveableModifiers",
                                             "FirstFreeBonusGiven",
                                             "MusicEnabled",
                                             "SoundEnabled",
                                             "HasShownReviewPrompt",
                                             "HighestTurretAnimationSeen",
                                             "FirstLogin",
                                             "LastPlayedTime",
                                             "LastPlayedWorld",
                                             "OpenedWorldMenuSinceUnlockedNewWorld",
                                             "BoostInventory",
                                             "IsCheater",
                                             "Badges",
                                             "NumAdsWatchedInAdStreak",
                                             "ActiveBoosts",
                                             "Level",
                                             "Experience",
                                             "Currencies",
                                             "BatteryChargeExpiryTime",
                                             "LastViewedChangeLog",
                                             "LastViewedChangeLogTimestamp",
                                             "UnlockedWorldButton",
                                             "ShopTutorialStarted",
                                             "DailyRewardsTutorialStarted"};
    const std::vector<std::string> world = {"Version",
                                            "RoundNumber",
                                            "NumGroundTiles",
                                            "GroundTileOccupants",
                                            "MergerSaveData",
                                            "QueuedMergers",
                                            "HeroLevel",
                                            "PrestigeCount",
                                            "LifetimeRounds",
                                            "PrestigeCurrency",
                                            "Bonuses",
                                            "HighestRoundAchieved",
                                            "GivenEventRewards",
                                            "LastPlayedTime",
                                            "SimulatorState",
                                            "ActiveBoosts",
                                            "Level",
                                            "Experience",
                                            "Currency"};
    const std::vector<std::string> modifier = {"Id",          "Stat",       "Permanent", "Duration",
                                               "CurrentTime", "IsGameTime", "Value"};
    const std::vector<std::string> protectedInt = {
        "__m_value",         "__m_value_comp",         "__m_value_rand",         "__m_value_checksum",
        "__m_default_value", "__m_default_value_comp", "__m_default_value_rand", "__m_default_value_checksum",
        "__m_compromised"};

    EXPECT_EQ(MemberNames(WriteRecord(PlayerGlobalData{})), global);
    EXPECT_EQ(MemberNames(WriteRecord(PlayerWorldData{})), world);
    EXPECT_EQ(MemberNames(WriteRecord(StatModifier{})), modifier);
    // GemCount stands for the protected integers: its value is spread over the members listed
    // above.
    EXPECT_EQ(MemberNames(WriteRecord(PlayerGlobalData{})["GemCount"]), protectedInt);
}

// Values differ from the defaults on purpose. A member that is written but not read back shows up
// in the round trip only if its value is not the default, so a new member should be given a value
// here too.
PlayerGlobalData FilledGlobal() {
    PlayerGlobalData data;
    data.Version = 7;
    data.GameVersion = "1.2.3";
    data.GemCount = 123;
    // As a float, 0.1 is not exact, and widening it to double before printing would give a long
    // tail of digits. The round trip looks for the short form.
    data.TotalPlayTime = 0.1f;
    data.BreachTestGroup = BreachTestGroup::BreachGameplay;
    data.UnlockedWorlds = {"world1", "world2"};
    // This needs more than 32 bits, so a reader that narrowed the number would lose it.
    data.NextClaimDayLong = 1LL << 40;
    data.SaveableModifiers.push_back(StatModifier{"kickstart", Stat::DAMAGE, false, 300, 12.5, true, 2});
    data.BoostInventory.push_back(Boost{Stat::MONEY, 2.5f, 1800, "boost_money"});
    data.ActiveBoosts.push_back(ActiveBoost{Boost{Stat::GAME_SPEED, 2, 600, "boost_speed"}, 1.7e9});
    data.Badges.push_back(Badge{"badge_halloween", 2});
    data.Level = 9;
    data.Experience = 17;
    // The amount is beyond the range of 64-bit integers, so it survives only as a floating-point
    // number.
    data.Currencies.push_back(WorldCurrency{"gold", ProtectedDouble(1.5e21)});
    data.LastPlayedWorld = "world2";
    data.MusicEnabled = false;
    return data;
}

// NumGroundTiles is deliberately not set: the test of bad texts expects its default of 6 to remain
// in place of the 9 in the text.
PlayerWorldData FilledWorld() {
    PlayerWorldData data;
    data.Version = 9;
    data.RoundNumber = 42;
    // The empty entry in the middle must keep its place, or Lvl_001 would move to another tile.
    data.GroundTileOccupants = {"Lvl_003", "", "Lvl_001"};
    data.MergerSaveData.push_back(std::make_shared<MergerSaveData>(MergerSaveData{"Lvl_001", 4}));
    data.Bonuses.push_back(SerializableBonusCount{"damage", 3});
    data.PrestigeCurrency = 12.75;
    data.GivenEventRewards = {5, 10};
    data.SimulatorState = WorldSimulatorState{{SimulatedActiveBoost{Boost{Stat::DAMAGE, 2, 60, "b"}, 10, 20}}, 30};
    return data;
}

TEST(PlayerRecords, RoundTripKeepsEveryField) {
    const std::string globalText = WriteRecord(FilledGlobal()).dump(2);
    PlayerGlobalData global;
    // Plain nlohmann::json sorts its keys when parsing, so the reader must find members by name.
    // Writing the record again then restores the declared order, which lets the two texts be
    // compared whole.
    ReadRecord(nlohmann::json::parse(globalText), global);
    EXPECT_EQ(WriteRecord(global).dump(2), globalText);
    EXPECT_EQ(global.Currencies.at(0).Amount, 1.5e21);
    EXPECT_EQ(global.ActiveBoosts.at(0).Boost.Stat, Stat::GAME_SPEED);
    EXPECT_NE(globalText.find("\"TotalPlayTime\": 0.1,"), std::string::npos) << "floats keep their short form";

    const std::string worldText = WriteRecord(FilledWorld()).dump(2);
    PlayerWorldData world;
    ReadRecord(nlohmann::json::parse(worldText), world);
    EXPECT_EQ(WriteRecord(world).dump(2), worldText);
    ASSERT_TRUE(world.SimulatorState.has_value());
    EXPECT_EQ(world.SimulatorState->Boosts.at(0).TickTime, 20);
    EXPECT_EQ(world.MergerSaveData.at(0)->NumPurchasedInShop, 4);
}

TEST(PlayerRecords, MissingMembersKeepTheirValuesAndNullsReadAsNone) {
    PlayerGlobalData global;
    // An absent member keeps what the record held, a null text becomes empty, and an unknown
    // member is ignored instead of causing an error.
    ReadRecord(nlohmann::json::parse(R"({"Version": 3, "GameVersion": null, "Unknown": [1, 2]})"), global);
    EXPECT_EQ(global.Version, 3);
    EXPECT_EQ(global.GemCount, 40);
    EXPECT_TRUE(global.GameVersion.empty());
    EXPECT_TRUE(global.MusicEnabled);

    // The filled record has a simulator state beforehand, so the null has something to clear. With
    // a fresh record the check would pass even if nulls were skipped.
    PlayerWorldData world = FilledWorld();
    ReadRecord(nlohmann::json::parse(R"({"SimulatorState": null, "NumGroundTiles": 8})"), world);
    EXPECT_FALSE(world.SimulatorState.has_value());
    EXPECT_EQ(world.NumGroundTiles, 8);
    EXPECT_EQ(world.RoundNumber, 42);
}

TEST(PlayerRecords, WrongTypesNameRecordAndMember) {
    struct Case {
        std::string json;
        std::string message;
    };
    // The reader does not convert between kinds: a number in quotes, a fraction for an integer and
    // a truth value for a count are all refused. 4294967296 is 2 to the power of 32, which would
    // turn into 0 if cut to 32 bits. A bare 3 for RoundNumber fails because protected numbers are
    // read from objects. The path names nested members and list positions, such as Boosts[0].
    const std::vector<Case> cases = {
        {R"({"PrestigeCount": "abc"})", "PlayerWorldData.PrestigeCount: expected an object, found a text"},
        {R"({"NumGroundTiles": "6"})", "PlayerWorldData.NumGroundTiles: expected an integer, found a text"},
        {R"({"NumGroundTiles": 6.5})", "PlayerWorldData.NumGroundTiles: expected an integer, found the number 6.5"},
        {R"({"NumGroundTiles": 4294967296})", "PlayerWorldData.NumGroundTiles: expected an integer in range"},
        {R"({"RoundNumber": 3})", "PlayerWorldData.RoundNumber: expected an object, found the integer 3"},
        {R"({"MergerSaveData": [{"ID": "Lvl_001", "NumPurchasedInShop": true}]})",
         "PlayerWorldData.MergerSaveData[0].NumPurchasedInShop: expected an integer, found a truth value"},
        {R"({"GroundTileOccupants": {"a": 1}})", "PlayerWorldData.GroundTileOccupants: expected a list"},
        {R"({"SimulatorState": {"Boosts": [{"Boost": {"Multiplier": "x"}}]}})",
         "PlayerWorldData.SimulatorState.Boosts[0].Boost.Multiplier: expected a number, found a text"},
        {R"([1, 2])", "PlayerWorldData: expected an object, found a list"},
    };
    for (const Case& c : cases) {
        PlayerWorldData world;
        try {
            ReadRecord(nlohmann::json::parse(c.json), world);
            // Reached only when reading did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const RecordFormatError& e) {
            // Searching for a part of the message allows a case to give only its beginning.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(PlayerRecords, LoadingABadTextLogsAndKeepsTheRecord) {
    LogStream::Get().SetEcho(false, true);
    PlayerSave::SetCurrent(std::make_shared<PlayerSave>());
    // The first text fails in the parser. The second parses, but holds a good member next to a bad
    // one, so a reader that wrote straight into the caller's record could leave the 9 behind.
    const std::vector<std::string> texts = {
        "{not json",
        R"({"NumGroundTiles": 9, "HeroLevel": "two"})",
    };
    for (const std::string& text : texts) {
        PlayerSave::Current().WriteEncrypted("player_world_data", text);
        PlayerWorldData world = FilledWorld();
        // A new capture for each text keeps the messages of the first from satisfying the checks
        // of the second.
        LogCapture capture;
        EXPECT_FALSE(SaveGame::DoLoad("player_world_data", world, "world1"));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "Exception while parsing JSON. ")) << text;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "JSON: " + text)) << text;
        EXPECT_EQ(world.NumGroundTiles, 6) << "nothing of a bad text is taken over";
        EXPECT_EQ(world.RoundNumber, 42);
        // The rejected text is kept under a key of its own, so a later save under the normal key
        // does not destroy the only copy.
        EXPECT_EQ(PlayerSave::Current().ReadEncrypted("player_world_data_unreadable"), text);
    }
    PlayerSave::SetCurrent(nullptr);
}

TEST(PlayerSave, ReadsEntriesAsTextOrNumber) {
    PlayerSave save;
    save.WriteEncrypted("x", "abc");
    save.WriteEncrypted("n", "17");
    // Entries are stored as text and converted on reading. Text that is not a number gives the
    // fallback, just as a missing entry does; without a fallback, a missing entry reads as empty
    // text.
    EXPECT_EQ(save.ReadEncrypted<int>("x", 5), 5);
    EXPECT_EQ(save.ReadEncrypted<int>("n", 5), 17);
    EXPECT_EQ(save.ReadEncrypted<int>("missing", 5), 5);
    EXPECT_EQ(save.ReadEncrypted<std::string>("x", "none"), "abc");
    EXPECT_EQ(save.ReadEncrypted("missing"), "");
    // The first world uses the bare key and world2 puts its id in front, so their saves do not
    // overwrite one another.
    EXPECT_EQ(SaveGame::GetWorldSpecificKey("player_world_data", "world1"), "player_world_data");
    EXPECT_EQ(SaveGame::GetWorldSpecificKey("player_world_data", "world2"), "world2_player_world_data");
}

} // namespace
} // namespace quorrel
