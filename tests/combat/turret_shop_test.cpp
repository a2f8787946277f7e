/*
 * Checks what the tower shop charges, delivers, offers and reports. Price and delivery tests call
 * Purchase directly; tests of the entries open the shop, refresh it with UpdateIfOpen so that the
 * entries take on their state, and press one. An ad purchase goes through the ads object: Press
 * files a request, and the tower arrives once its OnReward is called.
 */
#include "combat_fixture.h"

#include "board/merger_box.h"
#include "combat/turret_shop.h"

namespace quorrel::testing {
namespace {

class TurretShopTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        Build(false);
        shop = Node::Create("Shop")->AddComponent<TurretShop>();
        // Money is ample, so a purchase fails for lack of it just where a test lowers the amount.
        Player::ActiveCurrency().Amount = 1e6;
    }
    // Finds an entry by its definition's index, which need not be its position in ActiveEntries,
    // and returns null when the shop has no such entry.
    PurchaseMergerEntry* Entry(int index) {
        for (auto* entry : shop->ActiveEntries)
            if (entry->Definition->Index == index)
                return entry;
        return nullptr;
    }
    // Counts the boxes delivered to tiles; a queued tower is not among them.
    int Boxes() {
        int n = 0;
        for (GroundTile* tile : board->GroundTiles)
            n += tile->OccupantBox() != nullptr;
        return n;
    }
    TurretShop* shop = nullptr;
};

TEST_F(TurretShopTest, PricesGrowWithMoneyAndGemPurchasesButNotWithAds) {
    Spawn(0, 3);
    const MergerDefinition& level = Config::Mergers[1];
    struct Step {
        bool ad;
        bool gem;
        double priceAfter;
    };
    // Prices compound by 15 percent: 100 to 115 for money, 115 to 132.25 for gems, while an ad
    // leaves 132.25 as it is. The modifier of 0.5 applied afterwards halves that to 66.125.
    const std::vector<Step> steps = {{false, false, 115}, {false, true, 132.25}, {true, false, 132.25}};
    EXPECT_DOUBLE_EQ(ShopPrices::GetCurrentShopCost(level), 100);
    for (const Step& s : steps) {
        ASSERT_TRUE(shop->Purchase(level, s.ad, s.gem));
        EXPECT_NEAR(ShopPrices::GetCurrentShopCost(level), s.priceAfter, 1e-4) << "single-precision world scaling";
    }
    Stats().Apply(Stat::SHOP_PRICE_MODIFIER, "sale", -1, 0.5, false);
    EXPECT_NEAR(ShopPrices::GetCurrentShopCost(level), 66.125, 1e-4);
}

TEST_F(TurretShopTest, MoneyPurchaseDeliversABoxOrQueuesWhenFull) {
    Spawn(0, 3);
    ASSERT_TRUE(shop->Purchase(Config::Mergers[2], false, false));
    EXPECT_EQ(Boxes(), 1);
    EXPECT_EQ(feedback->Count("Shop_Purchase"), 1);
    // Tile 0 holds the spawned tower and another may hold the first box, so the loop fills just
    // the free ones. With tiles 0 to 5 taken, the next purchase has to go to the queue.
    for (int i = 1; i < 6; ++i)
        if (!Tile(i).HasOccupant())
            Spawn(i, 0);
    ASSERT_TRUE(shop->Purchase(Config::Mergers[2], false, false));
    EXPECT_EQ(Player::WorldData->QueuedMergers.size(), 1u);
    ASSERT_FALSE(feedback->Messages.empty());
    EXPECT_EQ(feedback->Messages.back().Title, "Your tiles are all full");
    EXPECT_EQ(feedback->Messages.back().Text, "Your Tower has been queued");
}

TEST_F(TurretShopTest, TooLittleMoneyOrALockedLevelBuysNothing) {
    Spawn(0, 1);
    Player::ActiveCurrency().Amount = 50;
    EXPECT_FALSE(shop->Purchase(Config::Mergers[1], false, false));
    EXPECT_EQ(feedback->Messages.back().Title, "You don't have enough money for this item");
    EXPECT_FALSE(shop->Purchase(Config::Mergers[5], false, false));
    // Neither refusal takes any money.
    EXPECT_DOUBLE_EQ(Player::ActiveCurrency().Amount, 50);
    EXPECT_EQ(Boxes(), 0);
}

TEST_F(TurretShopTest, HighestBuyableLevelOffersGemsAndTwoBelowItOffersTheAd) {
    Config::Mergers[3].CanShowAdInShop = true;
    Spawn(0, 5);
    shop->Open();
    // Levels whose unlock level is not above zero never appear.
    EXPECT_EQ(shop->ActiveEntries.size(), 9u);
    shop->UpdateIfOpen(0);
    EXPECT_TRUE(Entry(5)->IsGemPurchase);
    EXPECT_EQ(Entry(5)->CostText, "<sprite index=5> 10");
    EXPECT_TRUE(shop->ActiveEntries[3]->IsAdPurchase);
    EXPECT_EQ(shop->ActiveEntries[3]->CostText, "<sprite name=Film> Free!");
    EXPECT_FALSE(Entry(6)->ButtonUsable);
    EXPECT_EQ(Entry(6)->Name, "???");
    EXPECT_EQ(Events("reward-ad-offered"), 1);

    // An ad purchase starts the cool-down: no ad offer for the next 120 s of wall time.
    PurchaseMergerEntry* adEntry = shop->ActiveEntries[3];
    adEntry->Press();
    ASSERT_EQ(ads->Requests.size(), 1u);
    EXPECT_EQ(ads->Requests.front().Placement, "ShopTower");
    EXPECT_EQ(ads->Requests.front().AnalyticId, "MergerPurchase");
    // The cool-down counts from the press: the offer is gone before the reward has been granted,
    // and is back after 121 s, one past the limit.
    shop->UpdateIfOpen(0);
    EXPECT_FALSE(shop->ActiveEntries[3]->IsAdPurchase);
    clock->Advance(121);
    shop->UpdateIfOpen(0);
    EXPECT_TRUE(shop->ActiveEntries[3]->IsAdPurchase);

    ads->Requests.front().OnReward(true);
    EXPECT_FALSE(shop->IsOpen);
    EXPECT_TRUE(shop->WatchedRewardAd);
    EXPECT_EQ(Boxes(), 1);
    auto events = VxAnalytics::Recorded();
    auto bought =
        std::find_if(events.begin(), events.end(), [](const auto& e) { return e.Name == "turret-purchased"; });
    ASSERT_NE(bought, events.end());
    EXPECT_EQ(bought->Parameters.at("cost"), "AD");
}

TEST_F(TurretShopTest, EveryThirdClosingShowsAnInterstitialUnlessAnAdWasWatched) {
    struct Closing {
        bool watchedAd;
        int interstitialsAfter;
    };
    // The third closing shows the first interstitial. The sixth would show the next, but an ad was
    // watched during that visit; the turn is lost rather than put off, since closings 7 and 8 show
    // none and the ninth is next.
    const std::vector<Closing> closings = {{false, 0}, {false, 0}, {false, 1}, {false, 1}, {false, 1},
                                           {true, 1},  {false, 1}, {false, 1}, {false, 2}};
    for (size_t i = 0; i < closings.size(); ++i) {
        shop->Open();
        shop->WatchedRewardAd = closings[i].watchedAd;
        shop->Close();
        EXPECT_EQ(ads->Interstitials, closings[i].interstitialsAfter) << "closing " << i + 1;
    }
}

TEST_F(TurretShopTest, HeroEntryShowsTheDamageAsAPercentAndBuysALevel) {
    shop->Open();
    shop->UpdateIfOpen(0);
    EXPECT_EQ(shop->HeroLevelText, "Level 1");
    // Just the first 14 characters are compared, up to the space after the percent sign; the rest
    // of the text is left open.
    EXPECT_EQ(shop->HeroDamageText.substr(0, 14), "Damage 100.0% ");
    double cost = 1.15 * 5;
    EXPECT_TRUE(shop->HeroUpgradeUsable);
    shop->HeroUpgradePressed();
    EXPECT_EQ(Player::WorldData->HeroLevel, 2);
    EXPECT_NEAR(Player::ActiveCurrency().Amount, 1e6 - cost, 1e-6);
}

TEST_F(TurretShopTest, MoneyPurchaseReportsItsPrice) {
    Spawn(0, 3);
    shop->Open();
    shop->UpdateIfOpen(0);
    Entry(1)->Press();
    auto events = VxAnalytics::Recorded();
    auto bought =
        std::find_if(events.begin(), events.end(), [](const auto& e) { return e.Name == "turret-purchased"; });
    ASSERT_NE(bought, events.end());
    EXPECT_EQ(bought->Parameters.at("turret-id"), "Lvl_002");
    // The price paid, 100, and not the 115 that the next purchase would cost.
    EXPECT_EQ(bought->Parameters.at("cost"), "100");
}

} // namespace
} // namespace quorrel::testing
