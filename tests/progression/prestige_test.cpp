/*
 * Tests prestige, where a player who has reached a given round trades the run for tokens and
 * spends them on lasting bonuses. Prestige reads the bonus list of the active world from Config,
 * keeps the purchase counts in it, copies them to the world record before a save or reset, and
 * acts on stats through Modifiers. The actual reset is handed to PrestigeOutlet, which a recording
 * double replaces here. The order of set-up matters: configuration first, then the world, then
 * Prestige::Initialize.
 */
#include <cmath>
#include <string>
#include <vector>

#include "progression/modifiers.h"
#include "progression/player_fixture.h"
#include "progression/prestige.h"
#include "progression/stat_processors.h"

namespace quorrel {
namespace {

// The defaults price successive purchases at 3, 6, 12 and so on. The start value is a factor, so
// 1.1 raises a stat by 10% and 0.9 lowers it by 10%; a cap of 0 means no cap.
PrestigeBonus MakeBonus(const std::string& id, Stat stat, float startValue, int cap, float price = 3,
                        float coefficient = 2) {
    PrestigeBonus bonus;
    bonus.World = "world1";
    bonus.Id = id;
    bonus.Stat = stat;
    bonus.StartPrice = price;
    bonus.Coefficient = coefficient;
    bonus.StartValue = startValue;
    bonus.Name = id;
    // EntryTexts replaces {amount} with the percentage, as in "+10.00% discount".
    bonus.Description = "+{amount}% " + id;
    bonus.Cap = cap;
    return bonus;
}

// Remembers what the prestige asked of the lifecycle.
class RecordingReset : public PrestigeOutlet {
public:
    std::vector<double> Tokens;
    std::vector<SerializableBonusCount> BonusesAtReset;
    // Differs on purpose from the round number in the world record, so the analytics check can
    // tell which of the two was reported.
    int RoundLevel() override { return 7; }
    void Reset(double tokens) override {
        Tokens.push_back(tokens);
        // Copies the list at the moment of the reset, so the test sees what the record held then
        // and not what was written later.
        BonusesAtReset = Player::WorldData->Bonuses;
    }
};

class PrestigeTest : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Taken after the base set-up, which assigns a new world list; changes made earlier would
        // be lost.
        WorldDefinition& world = Config::Worlds[0];
        world.CanPrestigeAtWave = 30;
        world.PrestigeMultiplier = 1;
        world.PrestigeLevelMultiplier = 1;
        world.PrestigeCoefficient = 1.1f;
        Config::PrestigeBonuses.clear();
        // The order counts: Bonus(0) is damage without a cap, Bonus(1) is discount with a cap of
        // 3.
        Config::PrestigeBonuses.emplace("world1", std::vector<PrestigeBonus>{
                                                      MakeBonus("damage", Stat::DAMAGE, 1.1f, 0),
                                                      MakeBonus("discount", Stat::SHOP_PRICE_MODIFIER, 0.9f, 3),
                                                  });
        Player::InitializeWorldData("world1");
        reset = std::make_shared<RecordingReset>();
        PrestigeOutlet::SetCurrent(reset);
        modifiers = Spawn<Modifiers>();
        prestige = Spawn<Prestige>();
        // Comes after InitializeWorldData, because the active world selects the bonus list.
        prestige->Initialize(modifiers);
    }
    void TearDown() override {
        PrestigeOutlet::SetCurrent(nullptr);
        Config::PrestigeBonuses.clear();
        PlayerFixture::TearDown();
    }
    // Returns a reference into the shared list, so setting Purchased here is seen by any Prestige
    // using the same world.
    PrestigeBonus& Bonus(size_t i) { return (*prestige->AvailableBonuses)[i]; }

    std::shared_ptr<RecordingReset> reset;
    Modifiers* modifiers = nullptr;
    Prestige* prestige = nullptr;
};

// Outside the test bucket the world's own round 30 applies, whatever the count. Inside it the
// round is 15 plus 10 per prestige, held at 500: 48 prestiges give 495, and 49 would give 505 but
// stop at 500.
TEST_F(PrestigeTest, ThePrestigeRoundFollowsTheWorldOrTheTestGroup) {
    struct Case {
        bool bucket;
        int prestiges;
        int round;
    };
    for (Case c : std::vector<Case>{{false, 0, 30},
                                    {false, 5, 30},
                                    {true, 0, 15},
                                    {true, 3, 45},
                                    {true, 48, 495},
                                    {true, 49, 500},
                                    {true, 200, 500}}) {
        GameSettings settings;
        settings.InPrestigeTestBucket = c.bucket;
        GameSettings::SetInstance(settings);
        Player::WorldData->PrestigeCount = c.prestiges;
        EXPECT_EQ(prestige->GetCurrentPrestigeRound(), c.round) << c.bucket << " " << c.prestiges;
    }
}

// With both multipliers at 1 the expected tokens are 1.1 to the power of the round, rounded down:
// 1.1^30 is about 17.4 and gives 17. Round 100000 would overflow a double to infinity, so the
// result is held at MaxTokens.
TEST_F(PrestigeTest, TokensGrowWithTheRoundAndStayFinite) {
    const WorldDefinition& world = Config::Worlds[0];
    struct Case {
        int round;
        double tokens;
    };
    for (Case c :
         std::vector<Case>{{1, 1}, {30, 17}, {100, 13780}, {1000, Prestige::MaxTokens}, {100000, Prestige::MaxTokens}})
        EXPECT_DOUBLE_EQ(Prestige::TokensFor(world, c.round), c.tokens) << c.round;
    // Earning never overflows the purse either.
    prestige->EarnPrestigeTokens(Prestige::MaxTokens, false);
    prestige->EarnPrestigeTokens(Prestige::MaxTokens, false);
    // One NaN added to the purse would make it NaN for good; the unchanged total shows that the
    // amount is dropped.
    prestige->EarnPrestigeTokens(std::nan(""), false);
    EXPECT_DOUBLE_EQ(double(Player::WorldData->PrestigeCurrency), Prestige::MaxTokens);
}

TEST_F(PrestigeTest, PurchasesStopAtTheCapOrTheTokens) {
    Player::WorldData->PrestigeCurrency = 1000;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(prestige->TryPurchase("discount")) << i;
    // Refused by the cap alone, since 979 tokens are left and the next price would be 24.
    EXPECT_FALSE(prestige->TryPurchase("discount"));
    EXPECT_EQ(Bonus(1).Purchased, 3);
    EXPECT_EQ(Prestige::EntryTexts(Bonus(1)).Cost, "MAX LEVEL");
    // 3 + 6 + 12 spent.
    EXPECT_DOUBLE_EQ(double(Player::WorldData->PrestigeCurrency), 1000 - 21);

    // Without a cap only the tokens limit it: 3, 6, 12, ... 768 is 1533 in nine purchases.
    Player::WorldData->PrestigeCurrency = 1533;
    int bought = 0;
    // The ninth purchase empties the purse, and the tenth would cost 1536, which ends the loop. A
    // purchase that ignored the balance would never let it finish.
    while (prestige->TryPurchase("damage"))
        ++bought;
    EXPECT_EQ(bought, 9);
    EXPECT_DOUBLE_EQ(double(Player::WorldData->PrestigeCurrency), 0);
}

// BonusInfo shows what is owned and NextBonusInfo what a further purchase would bring. The
// percentage is the distance from 1 without a sign, so 0.9 reads as +10.00%, and after two
// purchases the price is 3 * 2 * 2 = 12.
TEST_F(PrestigeTest, EntryTextsShowLevelsPercentagesAndPrices) {
    PrestigeBonus& discount = Bonus(1);
    PrestigeEntryTexts fresh = Prestige::EntryTexts(discount);
    EXPECT_FALSE(fresh.LevelShown);
    EXPECT_EQ(fresh.NextBonusInfo, "+10.00% discount");
    EXPECT_EQ(fresh.BonusInfo, "+0.00% discount");
    EXPECT_EQ(fresh.Cost, "Buy \n<sprite name=PrestigeToken>3");
    discount.Purchased = 2;
    PrestigeEntryTexts bought = Prestige::EntryTexts(discount);
    EXPECT_TRUE(bought.LevelShown);
    EXPECT_EQ(bought.BonusLevel, "Lvl 2");
    EXPECT_EQ(bought.BonusInfo, "+20.00% discount");
    EXPECT_EQ(bought.Cost, "Upgrade \n<sprite name=PrestigeToken>12");
    discount.Purchased = 3;
    EXPECT_EQ(Prestige::EntryTexts(discount).BonusInfo, "+30.00% discount");
}

TEST_F(PrestigeTest, BoughtBonusesActOnTheirStatAndNeverBelowTheFloor) {
    Player::WorldData->PrestigeCurrency = 100;
    // Registered but not yet bought, a bonus must leave its stat unchanged.
    EXPECT_DOUBLE_EQ(modifiers->ProcessStat(Stat::DAMAGE, 100), 100);
    ASSERT_TRUE(prestige->TryPurchase("damage"));
    EXPECT_NEAR(modifiers->ProcessStat(Stat::DAMAGE, 100), 110, 1e-4);
    ASSERT_TRUE(prestige->TryPurchase("discount"));
    EXPECT_NEAR(modifiers->ProcessStat(Stat::SHOP_PRICE_MODIFIER, 100), 90, 1e-4);

    struct Case {
        float startValue;
        int purchased;
        float factor;
    };
    // Purchases add up instead of compounding: three of 1.1 give 1.3, not 1.331, and three of 0.9
    // give 0.7. Ten of 0.9 would reach 0 and forty of 0.97 would go negative, so the factor is
    // held at MinPrestigeFactor.
    for (Case c : std::vector<Case>{{1.1f, 3, 1.3f},
                                    {0.9f, 3, 0.7f},
                                    {0.9f, 10, MinPrestigeFactor},
                                    {0.97f, 40, MinPrestigeFactor},
                                    {0.5f, 7, MinPrestigeFactor}})
        EXPECT_NEAR(PrestigeBonusFactor(c.startValue, c.purchased), c.factor, 1e-5)
            << c.startValue << " x" << c.purchased;
}

// Initialize copies saved counts onto the bonuses with the same id. "gone" matches none and is
// passed over, while damage has no saved entry and keeps the 1 it already had.
TEST_F(PrestigeTest, SavedCountsComeBackAndUnknownOnesAreIgnored) {
    Player::WorldData->Bonuses = {{"discount", 2}, {"gone", 5}};
    Bonus(0).Purchased = 1;
    auto* again = Spawn<Prestige>();
    // Works without a Modifiers component; only the counts matter here.
    again->Initialize(nullptr);
    EXPECT_EQ(Bonus(0).Purchased, 1);
    EXPECT_EQ(Bonus(1).Purchased, 2);
    again->OnBeforeSave();
    // The save step rebuilds the list in table order, with damage first although it was absent
    // from the saved one.
    ASSERT_EQ(Player::WorldData->Bonuses.size(), 2u);
    EXPECT_EQ(Player::WorldData->Bonuses[0].Id, "damage");
    EXPECT_EQ(Player::WorldData->Bonuses[0].Purchased, 1);
}

// TryPrestige must write the purchase counts into the record before it calls the outlet, or a
// bonus bought since the last save would be missing from what the reset carries over. Round 29 is
// refused without reaching the outlet; round 30 is just enough and pays 17 tokens.
TEST_F(PrestigeTest, BonusesBoughtJustBeforeThePrestigeAreInTheRecordItCarries) {
    Player::WorldData->RoundNumber = 29;
    EXPECT_FALSE(prestige->TryPrestige());
    EXPECT_TRUE(reset->Tokens.empty());

    Player::WorldData->RoundNumber = 30;
    Player::WorldData->PrestigeCurrency = 10;
    ASSERT_TRUE(prestige->TryPurchase("damage"));
    ASSERT_TRUE(prestige->TryPrestige());
    ASSERT_EQ(reset->Tokens, std::vector<double>{17});
    // Holds an entry for the unbought discount as well, since the whole table is written.
    ASSERT_EQ(reset->BonusesAtReset.size(), 2u);
    EXPECT_EQ(reset->BonusesAtReset[0].Purchased, 1);
    EXPECT_EQ(int(Player::WorldData->PrestigeCount), 1);
    EXPECT_EQ(int(Player::WorldData->LifetimeRounds), 30);
    bool logged = false;
    // Searched by name, so the check does not depend on what else was recorded.
    for (const auto& event : VxAnalytics::Recorded())
        if (event.Name == "prestige") {
            logged = true;
            EXPECT_EQ(event.Parameters.at("wave"), "7");
            // The event reports the count before this prestige, although the record already says
            // 1.
            EXPECT_EQ(event.Parameters.at("prestige-count"), "0");
            EXPECT_EQ(event.Parameters.at("currency"), "17");
        }
    EXPECT_TRUE(logged);
}

// The purse is not reset between rows, so the totals run on: 10, then 12.5, then 1012.5. Spaces
// around the number and exponents are accepted; text that is no number is refused and adds
// nothing.
TEST_F(PrestigeTest, TheTokenItemParsesItsAmount) {
    struct Case {
        std::string data;
        bool accepted;
        double total;
    };
    double total = 0;
    for (const Case& c : std::vector<Case>{{"10", true, 10},
                                           {" 2.5 ", true, 12.5},
                                           {"1e3", true, 1012.5},
                                           {"ten", false, 1012.5},
                                           {"", false, 1012.5}}) {
        EXPECT_EQ(PrestigeTokenHandler().HandlePurchase(c.data, "item"), c.accepted) << c.data;
        total = double(Player::WorldData->PrestigeCurrency);
        EXPECT_DOUBLE_EQ(total, c.total) << c.data;
    }
}

// world2 has no entry in Config::PrestigeBonuses, so the list pointer stays null and no stat
// processor is added. Callers have to check the pointer before using it.
TEST_F(PrestigeTest, AWorldWithoutBonusesRegistersNothing) {
    Player::InitializeWorldData("world2");
    auto* other = Spawn<Prestige>();
    auto* registry = Spawn<Modifiers>();
    other->Initialize(registry);
    EXPECT_EQ(other->AvailableBonuses, nullptr);
    EXPECT_TRUE(registry->StatProcessors.empty());
}

} // namespace
} // namespace quorrel
