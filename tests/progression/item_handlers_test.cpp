/*
 * Checks what purchase handlers do to the player's global data and how bought boosts run and end.
 * Gems and badges take effect at once, while BoostsHandler looks the product up in Config::Items
 * and puts a boost into BoostInventory. Boosts::Start then moves an inventory entry into
 * ActiveBoosts, where Process applies its multiplier until the clock passes its end. The fixture
 * supplies two damage boosts and one money boost, so both replacing and running side by side can
 * be tried.
 */
#include "progression/item_handlers.h"

#include "config/config.h"
#include "progression/boosts.h"
#include "progression/player_fixture.h"

namespace quorrel::testing {
namespace {

class ItemHandlersTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        Config::Items.clear();
        AddBoost("boost_damage", Stat::DAMAGE, 2, 30);
        AddBoost("boost_damage_big", Stat::DAMAGE, 3, 60);
        AddBoost("boost_money", Stat::MONEY, 2, 30);
    }
    void TearDown() override {
        Config::Items.clear();
        PlayerFixture::TearDown();
    }
    // The length is configured in minutes, but a bought boost holds seconds: 30 here becomes a
    // Duration of 1800.
    void AddBoost(const std::string& id, Stat stat, float multiplier, double minutes) {
        ItemDefinition item;
        item.Id = id;
        item.DisplayName = id + " name";
        item.HandlerType = HandlerType::BOOST;
        item.BoostData = BoostData{stat, multiplier, minutes};
        Config::Items.emplace(id, item);
    }
    static int Events(const std::string& name) {
        int n = 0;
        for (const auto& e : VxAnalytics::Recorded())
            n += e.Name == name;
        return n;
    }
    // As a member it is already capturing when SetUp runs, and it lasts for the whole test.
    LogCapture log;
};

TEST_F(ItemHandlersTest, GemsAndBadges) {
    GemPurchaseHandler gems;
    const int start = Player::GlobalData.GemCount;
    EXPECT_TRUE(gems.HandlePurchase("25", "gems_25"));
    // Text that is not a number must fail, log an error and leave the gem count as it was.
    EXPECT_FALSE(gems.HandlePurchase("lots", "gems_lots"));
    EXPECT_EQ(Player::GlobalData.GemCount, start + 25);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to parse int from handler data lots"));

    BadgeHandler badges;
    EXPECT_TRUE(badges.HandlePurchase("", "harvest_gold"));
    // Buying a badge again raises its level instead of adding a second entry, so three purchases
    // leave two badges in the order they were first bought.
    EXPECT_TRUE(badges.HandlePurchase("", "harvest_gold"));
    EXPECT_TRUE(badges.HandlePurchase("", "harvest_silver"));
    ASSERT_EQ(Player::GlobalData.Badges.size(), 2u);
    EXPECT_EQ(Player::GlobalData.Badges[0].CurrentLevel, 2);
    EXPECT_EQ(Player::GlobalData.Badges[1].CurrentLevel, 1);
}

TEST_F(ItemHandlersTest, BoostsWaitInTheInventoryAndOnlyBoostItemsQualify) {
    ItemDefinition gems;
    gems.Id = "gems";
    gems.HandlerType = HandlerType::GEMS;
    Config::Items.emplace("gems", gems);
    // A copy of the gems item given the BOOST type but no BoostData, so it passes the type check
    // and fails on the missing data. Together with an unknown id and a non-boost item it covers
    // the handler's three refusals.
    ItemDefinition bare = gems;
    bare.Id = "bare";
    bare.HandlerType = HandlerType::BOOST;
    Config::Items.emplace("bare", bare);

    BoostsHandler handler;
    EXPECT_TRUE(handler.HandlePurchase("", "boost_damage"));
    struct Bad {
        const char* id;
        const char* error;
    };
    for (const Bad& c : {Bad{"DailyReward-3", "Couldn't find item IN HANDLER. THIS SHOULD NOT HAPPEN. productId: "
                                              "DailyReward-3"},
                         Bad{"gems", "Got into BoostHandler for item that wasn't a boost: gems"},
                         Bad{"bare", "No boost data on something with handlertype BOOST. Item: bare"}}) {
        EXPECT_FALSE(handler.HandlePurchase("", c.id)) << c.id;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.id;
    }
    // Only the valid purchase may have left an entry, and buying must not start it.
    ASSERT_EQ(Player::GlobalData.BoostInventory.size(), 1u);
    const Boost& boost = Player::GlobalData.BoostInventory[0];
    EXPECT_EQ(boost.Stat, Stat::DAMAGE);
    EXPECT_EQ(boost.Multiplier, 2);
    EXPECT_EQ(boost.Duration, 1800);
    EXPECT_EQ(boost.ProductId, "boost_damage");
    EXPECT_TRUE(Player::GlobalData.ActiveBoosts.empty());
}

TEST_F(ItemHandlersTest, StartingABoostOfARunningStatReplacesIt) {
    BoostsHandler handler;
    // The inventory now holds damage x2, money x2 and damage x3, in that order. Starting an entry
    // removes it and the rest move up, which is why each start below uses index 0.
    for (const char* id : {"boost_damage", "boost_money", "boost_damage_big"})
        handler.HandlePurchase("", id);
    EXPECT_EQ(Boosts::WouldReplace(0), nullptr);
    EXPECT_TRUE(Boosts::Start(0)); // damage x2
    EXPECT_TRUE(Boosts::Start(0)); // money x2, another stat: both run
    EXPECT_DOUBLE_EQ(Boosts::Process(Stat::DAMAGE, 10), 20);
    EXPECT_DOUBLE_EQ(Boosts::Process(Stat::MONEY, 10), 20);
    clock->Advance(600);
    // The answer is given before anything starts: the next entry is damage x3, and damage x2 still
    // runs with 1200 of its 1800 seconds left.
    ASSERT_NE(Boosts::WouldReplace(0), nullptr);
    EXPECT_EQ(Boosts::WouldReplace(0)->Boost.ProductId, "boost_damage");
    EXPECT_TRUE(Boosts::Start(0)); // damage x3 replaces the x2 and its remaining time
    // The inventory is empty by now, so the index is out of range and the call must refuse.
    EXPECT_FALSE(Boosts::Start(0));
    EXPECT_DOUBLE_EQ(Boosts::Process(Stat::DAMAGE, 10), 30);
    // The new boost gets its own 60 minutes; the 1200 seconds left of the old one are not added.
    EXPECT_DOUBLE_EQ(Boosts::Remaining(*Boosts::Running(Stat::DAMAGE)), 3600);
    EXPECT_EQ(Player::GlobalData.ActiveBoosts.size(), 2u);
    // A replacement is reported under its own event and not as a use, so three starts give two
    // uses and one replacement.
    EXPECT_EQ(Events("boost-used"), 2);
    ASSERT_EQ(Events("boost-overidden"), 1);
    // Reads the newest event, which works because the refused start and the queries after the
    // replacement record nothing.
    const AnalyticsParameters replaced = VxAnalytics::Recorded().back().Parameters;
    EXPECT_EQ(replaced.at("old-boost-id"), "boost_damage");
    EXPECT_EQ(replaced.at("new-boost-type"), "DAMAGE");
    EXPECT_EQ(replaced.at("new-boost-duration"), "3600");
}

TEST_F(ItemHandlersTest, BoostsEndOnTheWallClockAndASetBackClockNeverLengthensThem) {
    BoostsHandler().HandlePurchase("", "boost_damage");
    Boosts::Start(0);
    // Refers into ActiveBoosts, so it may be used only until RemoveExpired takes the entry out.
    const ActiveBoost& running = Player::GlobalData.ActiveBoosts.front();
    clock->Advance(-86400); // set back a day
    // Measured against the stored end, a day and 30 minutes would remain; the reading is capped at
    // the boost's own length of 1800 seconds. The end itself must not move, as the next step
    // returns to exactly 1800 seconds after the start and finds the boost still running.
    EXPECT_DOUBLE_EQ(Boosts::Remaining(running), 1800);
    clock->Advance(86400 + 1800);
    EXPECT_FALSE(Boosts::RemoveExpired()); // exactly at its end it still runs
    EXPECT_DOUBLE_EQ(Boosts::Process(Stat::DAMAGE, 1), 2);
    clock->Advance(3600); // the app was closed for an hour
    // An ended boost must stop counting even before RemoveExpired has taken it out of the list.
    EXPECT_DOUBLE_EQ(Boosts::Process(Stat::DAMAGE, 1), 1);
    EXPECT_TRUE(Boosts::RemoveExpired());
    EXPECT_TRUE(Player::GlobalData.ActiveBoosts.empty());
}

} // namespace
} // namespace quorrel::testing
