/*
 * Checks the static Player model: money and gem operations, currencies shared between worlds, the
 * turret purchase list, and loading and saving of the global and world records. The fixture swaps
 * in a plain record store, an in-memory save and a manual clock, so a test can write a record,
 * initialise Player from it and compare what comes out. InitializeWorldData has to come before the
 * money calls, because it decides which currency is active. The last test covers KeepWithinRange
 * alone and runs as a plain TEST, without the fixture.
 */
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "progression/modifiers.h"
#include "progression/player_fixture.h"
#include "progression/player_store.h"
#include "progression/record_ranges.h"
#include "support/scripted_outlets.h"

namespace quorrel {
namespace {

using testing::PlayerFixture;

class PlayerTest : public PlayerFixture {};

// Follows whichever world was initialised last, so the same call can give 30 in one world and 0 in
// another.
double Balance() {
    return Player::ActiveCurrency().Amount.Value();
}

// Runs one operation per row from a known balance and checks its result, the balance left and the
// error log. The earn rows return true themselves, since only balance and log matter there.
TEST_F(PlayerTest, MoneyOperationsRefuseWhatTheyMust) {
    struct Case {
        std::string name;
        double start;
        std::function<bool()> operation;
        bool result;
        double balance;
        // Empty means that no error at all may be logged for the row; otherwise this text must
        // appear as an error.
        std::string error;
    };
    // The spend rows sit on the boundary: 10 of 10 succeeds and leaves 0, while 10.5 is refused.
    // Running short of money is an ordinary refusal without an error, whereas negative or
    // non-finite amounts log one. Spending 0 pearls still fails, because the player holds no such
    // currency.
    const std::vector<Case> cases = {
        {"earn", 10,
         [] {
             Player::EarnRawMoney(5, "test");
             return true;
         },
         true, 15, ""},
        {"earn negative", 10,
         [] {
             Player::EarnRawMoney(-5, "test");
             return true;
         },
         true, 10, "Tried to earn negative money: -5"},
        {"earn NaN", 10,
         [] {
             // NaN compares false with any number, so a test for negative amounts alone would let
             // it through and spoil the balance for good; it has a message of its own.
             Player::EarnRawMoney(std::nan(""), "test");
             return true;
         },
         true, 10, "Tried to earn invalid money: NaN"},
        {"spend part", 10, [] { return Player::TrySpendMoney(4, "shop"); }, true, 6, ""},
        {"spend all", 10, [] { return Player::TrySpendMoney(10, "shop"); }, true, 0, ""},
        {"spend too much", 10, [] { return Player::TrySpendMoney(10.5, "shop"); }, false, 10, ""},
        {"spend negative", 10, [] { return Player::TrySpendMoney(-1, "shop"); }, false, 10,
         "Tried to spend negative money: -1"},
        {"spend infinity", 10, [] { return Player::TrySpendMoney(INFINITY, "shop"); }, false, 10,
         "Tried to spend invalid money: Infinity"},
        {"spend currency", 10, [] { return Player::TrySpendMoney(10, "gold", "world"); }, true, 0, ""},
        {"spend currency too much", 10, [] { return Player::TrySpendMoney(11, "gold", "world"); }, false, 10, ""},
        {"spend currency negative", 10, [] { return Player::TrySpendMoney(-3, "gold", "world"); }, false, 10,
         "Tried to spend negative money: -3"},
        {"spend unknown currency", 10, [] { return Player::TrySpendMoney(0, "pearls", "world"); }, false, 10, ""},
    };
    for (const Case& c : cases) {
        // Rows must not inherit a balance, so the model is reset, the world initialised again to
        // bring back an active currency, and the amount written directly rather than earned.
        Player::Reset();
        Player::InitializeWorldData("world1");
        Player::ActiveCurrency().Amount = ProtectedDouble(c.start);
        // Created after the set-up, so that only messages from the operation itself are counted.
        LogCapture capture;
        EXPECT_EQ(c.operation(), c.result) << c.name;
        EXPECT_EQ(Balance(), c.balance) << c.name;
        if (c.error.empty()) {
            EXPECT_EQ(capture.Count(LogLevel::Error), 0u) << c.name;
        } else {
            EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error)) << c.name;
        }
    }
}

// Covers both forms of TrySpendMoney: with two arguments it takes the active currency, with three
// the currency is named before the source.
TEST_F(PlayerTest, SpendingLogsTheMoneySink) {
    Player::InitializeWorldData("world1");
    Player::EarnRawMoney(100, "test");
    ASSERT_TRUE(Player::TrySpendMoney(12.5, "plot"));
    ASSERT_TRUE(Player::TrySpendMoney(7, "gold", "world_unlock"));
    const auto events = VxAnalytics::Recorded();
    // Two spends give two events, which also shows that EarnRawMoney records none.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Name, "money_sink");
    EXPECT_EQ(events[0].Parameters,
              (AnalyticsParameters{{"currency", "gold"}, {"amount", "12.5"}, {"source", "plot"}}));
    // Amounts are written without trailing zeros: 7 becomes "7" and 12.5 stays "12.5".
    EXPECT_EQ(events[1].Parameters.at("amount"), "7");
    EXPECT_EQ(events[1].Parameters.at("source"), "world_unlock");
}

// Balances belong to the currency and not to the world. The 50 gold earned in world1 is there in
// world1-desert, spending 20 leaves 30, and world1 sees that 30 after a visit to world2, whose
// shells start at 0.
TEST_F(PlayerTest, WorldsNamingTheSameCurrencyShareOneBalance) {
    Player::InitializeWorldData("world1");
    Player::EarnRawMoney(50, "test");
    Player::InitializeWorldData("world1-desert");
    EXPECT_EQ(Balance(), 50);
    ASSERT_TRUE(Player::TrySpendMoney(20, "shop"));
    Player::InitializeWorldData("world2");
    EXPECT_EQ(Balance(), 0);
    Player::InitializeWorldData("world1");
    EXPECT_EQ(Balance(), 30);
    // Three worlds were initialised but only gold and shells exist; a third entry would mean the
    // desert had received a purse of its own.
    EXPECT_EQ(Player::GlobalData.Currencies.size(), 2u);
}

// Only world1 is initialised, so gold is the one currency held. A price equal to the balance is
// affordable, and a currency without an entry is refused before its amount could matter.
TEST_F(PlayerTest, CanAffordOnlyCurrenciesHeld) {
    Player::InitializeWorldData("world1");
    Player::EarnRawMoney(5, "test");
    EXPECT_TRUE(Player::CanAffordMoney(5, "gold"));
    EXPECT_FALSE(Player::CanAffordMoney(5.01, "gold"));
    EXPECT_FALSE(Player::CanAffordMoney(0, "shells")) << "never held, even for nothing";
}

// EarnMoney runs the amount through the MONEY stat, while EarnRawMoney adds it unchanged. With the
// factor 2 applied, 10 becomes 20, and the raw 1 then brings the balance to 21.
TEST_F(PlayerTest, EarnMoneyPassesThroughTheMoneyStat) {
    Player::InitializeWorldData("world1");
    Spawn<Modifiers>()->Apply(Stat::MONEY, "double", 60, 2, false);
    std::vector<std::pair<double, double>> fired;
    // The event carries the balance after the earning first and the amount actually added second,
    // hence {20, 20} and then {21, 1}.
    Player::MoneyEarned.Subscribe([&](double balance, double earned) { fired.emplace_back(balance, earned); });
    EXPECT_EQ(Player::EarnMoney(10, "enemy_death"), 20);
    Player::EarnRawMoney(1, "other");
    EXPECT_EQ(fired, (std::vector<std::pair<double, double>>{{20, 20}, {21, 1}}));
}

// Follows one gem balance through the test: 40 at the start, plus 10 and 2 makes 52, so 53 is one
// too many and 52 leaves exactly 0. The refused calls in between must not move it.
TEST_F(PlayerTest, GemOperations) {
    auto feedback = std::make_shared<testing::RecordedFeedback>();
    FeedbackOutlet::SetCurrent(feedback);
    const std::vector<std::string>& warnings = feedback->Warnings;
    const std::vector<int>& animations = feedback->Gems;
    EXPECT_EQ(Player::GlobalData.GemCount, 40);

    LogCapture capture;
    EXPECT_FALSE(Player::EarnGems(-1, true, "boss", "round-10"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Tried to earn negative gems: -1"));
    EXPECT_TRUE(Player::EarnGems(10, true, "boss", "round-10"));
    EXPECT_TRUE(Player::EarnGems(2, false, "offerwall", ""));
    // The second argument of EarnGems asks for the animation, so the 2 gems earned with false are
    // missing here.
    EXPECT_EQ(animations, std::vector<int>{10});

    EXPECT_FALSE(Player::TrySpendGems(-2, "shop", "Lvl_004"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Tried to spend negative gems: -2"));
    EXPECT_FALSE(Player::TrySpendGems(53, "shop", "Lvl_004"));
    // A single warning shows that only the shortage reaches the player; the negative amount before
    // it went to the error log instead.
    EXPECT_EQ(warnings, std::vector<std::string>{"Not enough gems!"});
    EXPECT_TRUE(Player::TrySpendGems(52, "shop", "Lvl_004"));
    EXPECT_EQ(Player::GlobalData.GemCount, 0);

    const auto events = VxAnalytics::Recorded();
    // Two earnings and one spend; the three refused calls leave no event.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Name, "earn-gems");
    EXPECT_EQ(events[0].Parameters, (AnalyticsParameters{{"source", "boss"}, {"id", "round-10"}, {"amount", "10"}}));
    EXPECT_EQ(events[2].Name, "spend-gems");
    EXPECT_EQ(events[2].Parameters, (AnalyticsParameters{{"sink", "shop"}, {"id", "Lvl_004"}, {"cost", "52"}}));
}

// A loaded purchase list is rebuilt to match Config::Mergers. The saved order is Lvl_003, Cannon1,
// Lvl_001; afterwards the list is in table order, Cannon1 is gone because the table lacks it, and
// Lvl_002 appears with 0 purchases.
TEST_F(PlayerTest, PurchaseListFollowsTheTurretTable) {
    PlayerWorldData saved;
    saved.MergerSaveData = {std::make_shared<MergerSaveData>(MergerSaveData{"Lvl_003", 5}),
                            std::make_shared<MergerSaveData>(MergerSaveData{"Cannon1", 7}),
                            std::make_shared<MergerSaveData>(MergerSaveData{"Lvl_001", 2})};
    // Has to be stored before InitializeWorldData, which reads the record through the installed
    // store.
    SaveGame::DoSave(saved, "player_world_data", "world1");
    Player::InitializeWorldData("world1");

    const auto& list = Player::WorldData->MergerSaveData;
    ASSERT_EQ(list.size(), 3u);
    const std::vector<std::pair<std::string, int>> expected = {{"Lvl_001", 2}, {"Lvl_002", 0}, {"Lvl_003", 5}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list[i]->ID, expected[i].first);
        EXPECT_EQ(list[i]->NumPurchasedInShop, expected[i].second);
        // The table entry points at the very object in the world record, so index i must mean the
        // same turret in both lists.
        EXPECT_EQ(Config::Mergers[i].SaveData, list[i].get());
    }
    // Written through the table and read through the record: a purchase counted on the definition
    // gets saved without a copying step.
    Config::Mergers[1].SaveData->NumPurchasedInShop = 3;
    EXPECT_EQ(Player::WorldData->MergerSaveData[1]->NumPurchasedInShop, 3);
}

// Saves a played state, wipes the model and loads it back. "atlantis" is unlocked but has no
// configuration, which tests that one bad id does not stop the other worlds from loading.
TEST_F(PlayerTest, SaveWritesBothRecordsUnderTheirKeys) {
    Player::InitializeWorldData("world1-desert");
    Player::WorldData->RoundNumber = 17;
    Player::GlobalData.UnlockedWorlds = {"world1", "world1-desert", "atlantis"};
    Player::GlobalData.TutorialCompleted = true;
    Player::EarnRawMoney(99, "test");
    Player::Save();

    // Both records go out with a single flush.
    EXPECT_EQ(save->SaveAllCount, 1);
    EXPECT_TRUE(save->HasKey("player_global_data"));
    EXPECT_TRUE(save->HasKey("world1-desert_player_world_data"));
    // The world id is part of the key; a record under the bare key would be shared between worlds.
    EXPECT_FALSE(save->HasKey("player_world_data"));
    // The manual clock has not been moved yet, so the stamp is its starting time.
    EXPECT_EQ(Player::GlobalData.LastPlayedTime, "01/01/2024 00:00:00");
    EXPECT_EQ(Player::GlobalData.GameVersion, AppVersion());

    // Clears the model but not the save object, so whatever is found afterwards came from the
    // stored records.
    Player::Reset();
    clock->Advance(3600);
    LogCapture capture;
    // The global record goes first, because its list of unlocked worlds tells LoadWorldData what
    // to load.
    Player::InitializeGlobalData();
    Player::LoadWorldData();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Loading world: world1-desert"));
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "Skipping loading of world atlantis: Failed to find world configuration"));
    ASSERT_TRUE(Player::LoadedWorlds.contains("world1-desert"));
    // world1 and world1-desert; atlantis is skipped with a warning and gets no entry.
    EXPECT_EQ(Player::LoadedWorlds.size(), 2u);
    Player::InitializeWorldData("world1-desert");
    EXPECT_EQ(Player::WorldData->RoundNumber, 17);
    // Initialising a world that is already loaded takes the same object from LoadedWorlds. A
    // second copy would let the two drift apart.
    EXPECT_EQ(Player::WorldData, Player::LoadedWorlds.at("world1-desert"));
    // Money is kept in the global record, so it returns although the world record holds no
    // balance.
    EXPECT_EQ(Balance(), 99);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "WorldData Version 0"));
}

// The test group is decided again from BreachEnabled at initialisation, replacing the stored
// ExistingUser. The first login is stamped only while the tutorial is unfinished; in the third row
// it stays empty.
TEST_F(PlayerTest, GlobalInitialisationSetsFirstLoginAndTestGroup) {
    struct Case {
        bool breachEnabled;
        bool tutorialCompleted;
        BreachTestGroup group;
        std::string firstLogin;
    };
    const std::vector<Case> cases = {
        {false, false, BreachTestGroup::Control, "01/01/2024 00:00:00"},
        {true, false, BreachTestGroup::BreachGameplay, "01/01/2024 00:00:00"},
        {false, true, BreachTestGroup::Control, ""},
    };
    for (const Case& c : cases) {
        PlayerGlobalData stored;
        stored.TutorialCompleted = c.tutorialCompleted;
        stored.BreachTestGroup = BreachTestGroup::ExistingUser;
        // Storing a new record per row replaces the state of the row before, so no reset is needed
        // in the loop.
        SaveGame::DoSave(stored, "player_global_data");
        GameSettings settings;
        settings.BreachEnabled = c.breachEnabled;
        GameSettings::SetInstance(settings);
        Player::InitializeGlobalData();
        EXPECT_EQ(Player::GlobalData.BreachTestGroup, c.group);
        EXPECT_EQ(Player::GlobalData.FirstLogin, c.firstLogin);
    }
}

// Every record Player loads comes through the installed store (which also brings old saves up to date).
class RecordingStore : public PlayerStore {
public:
    std::vector<std::string> Loaded;
    void BeginGlobalData() override {}
    bool LoadGlobal(PlayerGlobalData& record) override {
        Loaded.push_back("global");
        // Unlocks one world, so that LoadWorldData has something to ask the store for.
        record.UnlockedWorlds.push_back("world1");
        return true;
    }
    bool LoadWorld(PlayerWorldData&, const std::string& world) override {
        Loaded.push_back(world);
        // Reports success without touching the record, which therefore keeps its defaults.
        return true;
    }
    void SaveGlobal(const PlayerGlobalData&) override {}
    void SaveWorld(const PlayerWorldData&, const std::string&) override {}
    void Flush() override {}
};

TEST_F(PlayerTest, EveryLoadedRecordComesThroughTheStore) {
    RecordingStore store;
    PlayerStore::Install(&store);
    Player::InitializeGlobalData();
    Player::LoadWorldData();
    Player::InitializeWorldData("world2");
    PlayerStore::Install(&plainStore);
    // The order shows the path: the global record, then world1 because that record unlocked it,
    // then world2 on demand when it is initialised.
    EXPECT_EQ(store.Loaded, (std::vector<std::string>{"global", "world1", "world2"}));
    EXPECT_EQ(Player::CreateWorldData("world2", false)->Version, 0);
    EXPECT_EQ(store.Loaded.size(), 3u) << "a record made without loading is not read";
}

// Nothing has been saved, so these are the defaults a new player gets. The 10 XP comes from the
// fixture's first level, not from the model.
TEST_F(PlayerTest, AFreshStartHasTheNewPlayerState) {
    Player::InitializeGlobalData();
    Player::InitializeWorldData("world1");
    EXPECT_EQ(Player::GlobalData.GemCount, 40);
    EXPECT_EQ(Player::GlobalData.Level, 1);
    EXPECT_EQ(Player::GlobalData.Experience, 0);
    EXPECT_EQ(Player::WorldData->RoundNumber, 1);
    EXPECT_EQ(Player::WorldData->NumGroundTiles, 6);
    EXPECT_EQ(Player::WorldData->HeroLevel, 1);
    EXPECT_EQ(Player::CurLevelDefinition.XP, 10);
}

} // namespace
} // namespace quorrel

namespace quorrel {
namespace {

// KeepWithinRange repairs a record in place and returns how many values it had to change. Damaged
// numbers go to the lowest sensible value, which is 1 for levels and rounds and 0 for counts and
// money.
TEST(RecordRanges, AbsurdSealedValuesAreBroughtBackWithinPlay) {
    PlayerGlobalData global;
    global.GemCount = -5;
    global.Level = -1;
    global.HighestRoundAchieved = std::numeric_limits<int>::min();
    global.TotalPlayTime = std::numeric_limits<float>::quiet_NaN();
    WorldCurrency money;
    money.ID = "coins";
    money.Amount = ProtectedDouble(-1e300);
    global.Currencies.push_back(money);
    money.ID = "gold";
    money.Amount = ProtectedDouble(std::numeric_limits<double>::quiet_NaN());
    global.Currencies.push_back(money);
    // Gems, level, highest round, play time and the two currencies make six.
    EXPECT_EQ(KeepWithinRange(global), 6);
    EXPECT_EQ(global.GemCount, 0);
    EXPECT_EQ(global.Level, 1);
    EXPECT_EQ(global.HighestRoundAchieved, 0);
    EXPECT_EQ(global.Currencies[0].Amount.Value(), 0);
    EXPECT_EQ(global.Currencies[1].Amount.Value(), 0);

    PlayerWorldData world;
    world.RoundNumber = std::numeric_limits<int>::min();
    world.NumGroundTiles = std::numeric_limits<int>::max();
    world.PrestigeCount = -3;
    // Infinity falls back to 0 rather than to some upper limit, so a broken value never becomes a
    // fortune.
    world.PrestigeCurrency = ProtectedDouble(std::numeric_limits<double>::infinity());
    EXPECT_EQ(KeepWithinRange(world, "no-such-world"), 4);
    EXPECT_EQ(world.RoundNumber, 1);
    // Only an upper bound is asserted, so the exact limit may change without breaking this test.
    EXPECT_LE(world.NumGroundTiles, 10'000);
    EXPECT_EQ(world.PrestigeCount, 0);
    EXPECT_EQ(world.PrestigeCurrency.Value(), 0);

    PlayerWorldData sane;
    sane.RoundNumber = 62;
    // A return of 0 means the record was left alone; an ordinary round such as 62 must survive.
    EXPECT_EQ(KeepWithinRange(sane, "no-such-world"), 0);
    EXPECT_EQ(sane.RoundNumber, 62);

    // The tile sheet prices plots; the board grows with the level to every place of the map, which may be more.
    auto sheet = Config::GroundTiles;
    Config::GroundTiles["default"] = std::vector<GroundTileData>(30);
    PlayerWorldData grown;
    grown.NumGroundTiles = 40;
    EXPECT_EQ(KeepWithinRange(grown, "world1"), 0);
    EXPECT_EQ(grown.NumGroundTiles, 40);
    // Config::GroundTiles is global and a plain TEST has no tear-down, so the copy is put back
    // here. The checks above use EXPECT, which continues after a failure; an ASSERT would leave
    // the test before this line.
    Config::GroundTiles = sheet;
}

} // namespace
} // namespace quorrel
