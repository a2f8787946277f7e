/*
 * Checks that player saves in earlier formats still load: entries under hashed names are converted
 * into the PlayerSave state, then global and world records are upgraded in numbered steps to
 * versions 7 and 9. The fixture puts an in-memory store, a save, twelve mergers and two worlds
 * behind process-wide accessors before each test. A test seeds either store or save entries, or a
 * record at a chosen version, and then runs the conversion or an upgrade. World upgrades also
 * write to Player::GlobalData, so the tests that check it set its starting values first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/log_stream.h"
#include "persistence/player_save.h"
#include "persistence/save_compatibility.h"
#include "persistence_test_support.h"
#include "platform/key_value_store.h"
#include "progression/player.h"

namespace quorrel {
namespace {

// Takes a zero-based index and pads by hand: 8 gives Lvl_009, 9 gives Lvl_010 and 11 gives
// Lvl_012. The three-digit width holds up to index 98.
std::string MergerId(int index) {
    return "Lvl_" + std::string(index < 9 ? "00" : "0") + std::to_string(index + 1);
}

class SaveCompatibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogStream::Get().SetEcho(false, true);
        // The store becomes current before the save is built, and the save gets the same settings
        // that StoreLegacy encrypts with, so both sides agree on key, IV and token.
        store = MakeMemoryKeyValueStore();
        KeyValueStore::SetCurrent(store);
        save = std::make_shared<PlayerSave>(settings);
        PlayerSave::SetCurrent(save);
        // Player and GameSettings are process-wide and the upgrades read and change them, so
        // values left by an earlier test would alter the results.
        Player::Reset();
        GameSettings::SetInstance(GameSettings{});
        Config::Mergers.clear();
        for (int i = 0; i < 12; ++i) {
            MergerDefinition merger;
            merger.ID = MergerId(i);
            merger.Index = i;
            // The first two mergers get 0 and the others their own index. That leaves ten nonzero
            // values, matching the ten purchase entries expected below, which begin at Lvl_003.
            merger.ShopUnlockMerger = i < 2 ? 0 : i;
            Config::Mergers.push_back(merger);
        }
        WorldDefinition world1;
        world1.Id = "world1";
        world1.Currency = "gold";
        WorldDefinition world2;
        world2.Id = "world2";
        world2.Currency = "shells";
        Config::Worlds = {world1, world2};
    }
    // Takes the save and the store out of the process-wide slots. The fixture's shared pointers
    // still hold both objects until the fixture itself is destroyed.
    void TearDown() override {
        Config::ResetTables();
        Player::Reset();
        PlayerSave::SetCurrent(nullptr);
        KeyValueStore::SetCurrent(nullptr);
    }

    // Plants an entry as an old installation would hold it: the name hashed with the game token,
    // the text encrypted with the key and IV. ASSERT_TRUE returns from this helper only, so on
    // failure the calling test goes on without the entry.
    void StoreLegacy(const std::string& key, const std::string& text) {
        SaveCipher cipher;
        std::string error;
        ASSERT_TRUE(SaveCipher::Create(settings.EncKey, settings.EncIv, cipher, error)) << error;
        store->SetString(OldEncryptionKeys::HashedName(settings.GameSpecificToken, key),
                         EncryptText(text, *cipher.Encryptor));
    }

    // The version decides which steps an upgrade still has to run: a record at 8 gets its money
    // moved, while one at 9 is left as it is.
    static PlayerWorldData WorldAt(int version, std::vector<std::string> occupants = {}) {
        PlayerWorldData data;
        data.Version = version;
        data.GroundTileOccupants = std::move(occupants);
        return data;
    }

    SaveSettings settings = testing::PackagedSaveSettings();
    std::shared_ptr<KeyValueStore> store;
    std::shared_ptr<PlayerSave> save;
};

// The list is laid out in four blocks of 1, 27, 14 and 23 names, 65 in all. The blocks therefore
// start at indexes 0, 1, 28 and 42, and the last tile, 22, sits at 42 + 22 = 64.
TEST_F(SaveCompatibilityTest, LegacyNamesAreHashedKeysInTheirFixedOrder) {
    const auto& keys = OldEncryptionKeys::Keys();
    ASSERT_EQ(keys.size(), 1u + 27u + 14u + 23u);
    EXPECT_EQ(keys[0], "IdleEarningsSaveTime");
    EXPECT_EQ(keys[1], "Cannon1_Purchased");
    EXPECT_EQ(keys[27], "Rocket2_3_Purchased");
    EXPECT_EQ(keys[28], "bonus_plot_unlocked");
    EXPECT_EQ(keys[41], "slowzone_save_data");
    EXPECT_EQ(keys[42], "GroundTile:0");
    EXPECT_EQ(keys.back(), "GroundTile:22");
    // The expected hash is a literal because existing devices hold entries under such names. A
    // changed hash would still agree with itself in the other tests, yet find none of those
    // entries.
    EXPECT_EQ(OldEncryptionKeys::HashedName("QuorrelMergeTD16", "IdleEarningsSaveTime"),
              "4emZTKJREVX2vcRCVgEMnvSvHTk=");
    EXPECT_EQ(settings.VersionIdentifier, "LpQAFrWknIYPDkh28NjKKZjX4PA=");
}

TEST_F(SaveCompatibilityTest, ALegacyDeviceIsConvertedAndUpgradedToTheCurrentRecords) {
    // This marker entry is what lets the conversion start; without it the legacy entries are
    // ignored, as the next test shows.
    store->SetString(settings.VersionIdentifier, "1");
    StoreLegacy("player_save_data", R"({"TutorialCompleted": true, "HighestRoundAchieved": 33,
                                        "ShopTutorialStarted": true, "BoostsTutorialShopPartCompleted": true})");
    StoreLegacy("base_level_save_data", R"({"Unlocked": true})");
    StoreLegacy("IdleEarningsSaveTime", "01/02/2020 10:00:00");
    StoreLegacy("GroundTile:0", "Cannon3");
    StoreLegacy("GroundTile:1", "box_common");
    StoreLegacy("GroundTile:2", "Laser1");
    StoreLegacy("gameboard_save_data", R"({"HeroLevel": 4})");
    // Stored under a proper hashed name but not as encrypted text, so this one entry fails to
    // decrypt. It must be left out without stopping the conversion of the others.
    store->SetString(OldEncryptionKeys::HashedName(settings.GameSpecificToken, "tutorial_save_data"), "damaged!");
    // Correctly hashed and encrypted, but Lvl_004_Purchased is not in the fixed key list.
    // Conversion looks up known names and cannot discover others, since the store shows only their
    // hashes.
    StoreLegacy(MergerId(3) + "_Purchased", "ignored: not a legacy key");

    LogCapture log;
    save->InitializeGlobalData();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Player didn't have new encrypted save state, but had old version "
                                             "identifier. Converting save file..."));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Converted old save data! player_save_data"));
    EXPECT_FALSE(save->HasKey("tutorial_save_data"));
    EXPECT_FALSE(save->HasKey(MergerId(3) + "_Purchased"));
    // Seven entries survive: two JSON records, the idle time, three tiles and the gameboard
    // record. The damaged entry and the unlisted one are the two missing.
    EXPECT_EQ(save->SaveState().size(), 7u);

    // The upgrade takes its values from the converted keys through the current save, so it must
    // follow InitializeGlobalData.
    PlayerGlobalData global;
    UpgradeGlobalData(global);
    EXPECT_EQ(global.Version, 7);
    EXPECT_TRUE(global.TutorialCompleted);
    EXPECT_EQ(global.HighestRoundAchieved, 33);
    EXPECT_TRUE(global.IncreaseBaseLevelTurretsUnlocked);
    EXPECT_FALSE(global.HasShownReviewPrompt);
    EXPECT_EQ(global.LastPlayedTime, "01/02/2020 10:00:00");
    // Old progress flags are mapped generously: a shop tutorial that was merely started, and a
    // boosts tutorial with its shop part done, both count as completed.
    EXPECT_TRUE(global.ShopTutorialCompleted);
    EXPECT_TRUE(global.BoostsTutorialCompleted);
    EXPECT_EQ(global.UnlockedWorlds, std::vector<std::string>{"world1"});

    PlayerWorldData world;
    UpgradeWorldData(world, "world1");
    EXPECT_EQ(world.Version, 9);
    EXPECT_EQ(world.HeroLevel, 4);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Remapped old ID from Cannon3 to Lvl_003, idx 2"));
    // Laser1 maps to index 12, one past the last of the twelve definitions (0 to 11), so no
    // replacement exists and the tile is dropped with an error.
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Trying to upgrade from old merger IDs but couldn't find replacement for Laser1, idx 12"));
    // Of the three tiles only Cannon3 remains, renamed to Lvl_003. The box is removed as well,
    // because it is not a merger.
    EXPECT_EQ(world.GroundTileOccupants, std::vector<std::string>{"Lvl_003"});
    // Twelve definitions less the first two leave ten entries, so entry 0 belongs to Lvl_003 and
    // entry 1 to Lvl_004. The count of 0 confirms that the unlisted purchase key was not picked
    // up.
    ASSERT_EQ(world.MergerSaveData.size(), 10u);
    EXPECT_EQ(world.MergerSaveData[0]->ID, "Lvl_003");
    EXPECT_EQ(world.MergerSaveData[1]->NumPurchasedInShop, 0);
}

// A readable legacy entry alone is not enough: with no marker in the store the save state stays
// empty.
TEST_F(SaveCompatibilityTest, WithoutTheLegacyMarkerNothingIsConverted) {
    StoreLegacy("player_save_data", R"({"TutorialCompleted": true})");
    save->InitializeGlobalData();
    EXPECT_TRUE(save->SaveState().empty());
}

// Legacy tile, purchase and hero keys carry no world name, so they may feed world1 only, and only
// from a record old enough to need them. At version 4 those keys are already behind the record,
// and just the renaming and sorting of its own occupants remain: Acid1 becomes Lvl_004 and moves
// ahead of Lvl_001.
TEST_F(SaveCompatibilityTest, OnlyTheFirstWorldReadsTheLegacyTileAndPurchaseKeys) {
    struct Case {
        std::string world;
        int version;
        std::vector<std::string> occupantsBefore;
        std::vector<std::string> occupantsAfter;
        size_t purchaseEntries;
        int heroLevel;
    };
    const std::vector<Case> cases = {
        {"world1", 0, {}, {"Lvl_005"}, 10, 6},
        {"world2", 0, {}, {}, 0, 1},
        {"world1", 4, {"Cannon2", "Lvl_001"}, {"Lvl_002", "Lvl_001"}, 0, 1},
        {"world2", 4, {"Lvl_001", "Acid1"}, {"Lvl_004", "Lvl_001"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world + " at version " + std::to_string(c.version));
        // Puts decrypted keys straight into the save, bypassing conversion, and restores the same
        // three keys for each case. A wrong read would show up as Lvl_005, 7 purchases or hero
        // level 6.
        save->ReplaceSaveState(
            {{"GroundTile:0", "Lvl_005"}, {"Lvl_004_Purchased", "7"}, {"gameboard_save_data", R"({"HeroLevel": 6})"}});
        PlayerWorldData data = WorldAt(c.version, c.occupantsBefore);
        UpgradeWorldData(data, c.world);
        EXPECT_EQ(data.Version, 9);
        EXPECT_EQ(data.GroundTileOccupants, c.occupantsAfter);
        EXPECT_EQ(data.MergerSaveData.size(), c.purchaseEntries);
        if (c.purchaseEntries > 0) {
            // Entries start at Lvl_003, so index 1 is Lvl_004, the merger whose purchase key was
            // seeded with 7.
            EXPECT_EQ(data.MergerSaveData[1]->NumPurchasedInShop, 7);
        }
        EXPECT_EQ(data.HeroLevel, c.heroLevel);
    }
}

// From version 6 on, the board loses boxes and empty tiles, is sorted from highest to lowest and
// is cut to ten. The first case has eleven tiles but only nine mergers, so nothing is cut and the
// duplicate Lvl_002 stays. The second has twelve mergers, so Lvl_002 and Lvl_001 fall off. An
// unknown id is kept, sorted last and logged.
TEST_F(SaveCompatibilityTest, TheBoardKeepsItsTenHighestRealMergers) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"eleven with a box and an empty tile",
         {"Lvl_003", "box_rare", "Lvl_001", "", "Lvl_009", "Lvl_002", "Lvl_002", "Lvl_007", "Lvl_004", "Lvl_012",
          "Lvl_005"},
         {"Lvl_012", "Lvl_009", "Lvl_007", "Lvl_005", "Lvl_004", "Lvl_003", "Lvl_002", "Lvl_002", "Lvl_001"}},
        {"twelve real",
         {"Lvl_001", "Lvl_002", "Lvl_003", "Lvl_004", "Lvl_005", "Lvl_006", "Lvl_007", "Lvl_008", "Lvl_009", "Lvl_010",
          "Lvl_011", "Lvl_012"},
         {"Lvl_012", "Lvl_011", "Lvl_010", "Lvl_009", "Lvl_008", "Lvl_007", "Lvl_006", "Lvl_005", "Lvl_004",
          "Lvl_003"}},
        {"an id no merger has", {"Mystery", "Lvl_002"}, {"Lvl_002", "Mystery"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps an error logged in one from being counted in the next.
        LogCapture log;
        PlayerWorldData data = WorldAt(6, c.before);
        UpgradeWorldData(data, "world1");
        EXPECT_EQ(data.GroundTileOccupants, c.after);
        // Checks both directions: the error must appear for the unknown id and must not appear
        // otherwise. The name is wrapped in a std::string because comparing two char pointers
        // would compare addresses.
        EXPECT_EQ(log.Contains(LogLevel::Error, "Failed to find definition for: Mystery"),
                  std::string(c.name) == "an id no merger has");
    }
}

// Moving means adding to the global amount and zeroing the world's own. For world1, 10 + 50 gives
// 60 gold; for world2 a shells entry of 50 is appended and gold stays at 10. At version 9 nothing
// moves, otherwise the same money would be paid again on every load.
TEST_F(SaveCompatibilityTest, WorldMoneyMovesIntoTheGlobalCurrenciesOnce) {
    struct Case {
        const char* name;
        std::string world;
        int version;
        double goldAfter;
        std::optional<double> shellsAfter;
        double worldCurrencyAfter;
    };
    const std::vector<Case> cases = {
        {"into a held currency", "world1", 8, 60, std::nullopt, 0},
        {"into a new currency", "world2", 8, 10, 50, 0},
        {"already moved", "world1", 9, 10, std::nullopt, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The upgrade changes this global list, so each case has to start again from one entry of
        // 10 gold.
        Player::GlobalData.Currencies = {WorldCurrency{"gold", ProtectedDouble(10.0)}};
        PlayerWorldData data = WorldAt(c.version);
        data.Currency = 50.0;
        UpgradeWorldData(data, c.world);
        EXPECT_EQ(data.Version, 9);
        EXPECT_EQ(data.Currency.Value(), c.worldCurrencyAfter);
        const auto& currencies = Player::GlobalData.Currencies;
        // The size is asserted before indexing, since the second entry exists only when a new
        // currency was added.
        ASSERT_EQ(currencies.size(), c.shellsAfter ? 2u : 1u);
        EXPECT_EQ(currencies[0].Amount.Value(), c.goldAfter);
        if (c.shellsAfter) {
            EXPECT_EQ(currencies[1].ID, "shells");
            EXPECT_EQ(currencies[1].Amount.Value(), *c.shellsAfter);
        }
    }
}

// Level and experience travel as a pair. World level 5 over global 1 brings its 30 experience
// along; a global level of 7, or an equal 5, keeps the global experience of 2. Experience is never
// summed.
TEST_F(SaveCompatibilityTest, AWorldsHigherLevelMovesToTheGlobalRecord) {
    struct Case {
        int globalLevel;
        int worldLevel;
        int levelAfter;
        int experienceAfter;
    };
    for (const Case& c : std::vector<Case>{{1, 5, 5, 30}, {7, 5, 7, 2}, {5, 5, 5, 2}}) {
        Player::GlobalData.Level = c.globalLevel;
        Player::GlobalData.Experience = 2;
        PlayerWorldData data = WorldAt(7);
        data.Level = c.worldLevel;
        data.Experience = 30;
        UpgradeWorldData(data, "world1");
        EXPECT_EQ(Player::GlobalData.Level.Value(), c.levelAfter);
        EXPECT_EQ(Player::GlobalData.Experience.Value(), c.experienceAfter);
    }
}

// The prestige tutorials are marked done for players outside the bucket, and also for those in it
// who had already finished the main tutorial. Only a bucket member still in the tutorial has them
// left to play.
TEST_F(SaveCompatibilityTest, ANewPlayerOutsideThePrestigeBucketHasBothPrestigeTutorialsDone) {
    struct Case {
        bool inBucket;
        bool tutorialCompleted;
        bool prestigeDone;
    };
    for (const Case& c : std::vector<Case>{{false, false, true}, {true, false, false}, {true, true, true}}) {
        SCOPED_TRACE(std::string("in bucket ") + (c.inBucket ? "yes" : "no") + ", tutorial " +
                     (c.tutorialCompleted ? "done" : "not done"));
        // Hides the fixture's member of the same name, which is of another type and holds the save
        // settings.
        GameSettings settings;
        settings.InPrestigeTestBucket = c.inBucket;
        GameSettings::SetInstance(settings);
        PlayerGlobalData data;
        data.TutorialCompleted = c.tutorialCompleted;
        UpgradeGlobalData(data);
        EXPECT_EQ(data.Version, 7);
        EXPECT_EQ(data.PrestigeTutorialCompleted, c.prestigeDone);
        EXPECT_EQ(data.PrestigeShopTutorialCompleted, c.prestigeDone);
        // The upgrade also writes back to the settings: a bucket member whose tutorials were
        // marked done is taken out of the bucket. In the third case the flag goes from true to
        // false.
        EXPECT_EQ(GameSettings::Instance().InPrestigeTestBucket, c.inBucket && !c.prestigeDone);
        EXPECT_EQ(data.UnlockedWorlds, std::vector<std::string>{"world1"});
        EXPECT_EQ(data.Level.Value(), 1);
    }
}

// Other upgrades here add world1 to UnlockedWorlds, so a list that is still empty proves that no
// step ran on a version 7 record.
TEST_F(SaveCompatibilityTest, ACurrentRecordIsLeftAlone) {
    PlayerGlobalData global;
    global.Version = 7;
    global.Level = 12;
    UpgradeGlobalData(global);
    EXPECT_EQ(global.Level.Value(), 12);
    EXPECT_TRUE(global.UnlockedWorlds.empty());
}

// A step's number must be its position plus one, for both lists. A new step therefore goes at the
// end with the next number; inserting or reordering steps breaks this check.
TEST_F(SaveCompatibilityTest, TheStepsAreNumberedInOrder) {
    for (size_t i = 0; i < GlobalVersionSteps().size(); ++i)
        EXPECT_EQ(GlobalVersionSteps()[i].Number, int(i) + 1);
    for (size_t i = 0; i < WorldVersionSteps().size(); ++i)
        EXPECT_EQ(WorldVersionSteps()[i].Number, int(i) + 1);
}

} // namespace
} // namespace quorrel
