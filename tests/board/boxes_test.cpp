// Boxes: opening, presents, the upgrade offer, the queue, the box timer, the box button and the free box.
#include "board_fixture.h"

#include "board/box_button.h"
#include "progression/reward_handlers.h"

namespace quorrel::board_testing {
namespace {

// Drives boxes on a live board and reads the outcome from tiles, board counters, recorded ad
// offers, sounds and messages. A test first sets settings and saved player data, then calls Build,
// since the board restores tiles and grants boxes for time away as it starts. After that it taps,
// opens or presses, and lets simulated time pass where an effect needs it. The button tests create
// their button after Build and refresh it by calling UpdateBoxButton themselves. Ad results are
// played by calling the callbacks stored in a recorded offer.
class Boxes : public BoardFixture {
protected:
    // Puts a box on a chosen tile directly, so the board's own choice of tile, level and present
    // plays no part. The level is an index into Config::Mergers, and at() throws if it is out of
    // range.
    MergerBox* BoxOn(int tile, int level = 0, MergerSpawnSource source = MergerSpawnSource::DEFAULT) {
        return Tile(tile).SpawnBox(Config::Mergers.at(size_t(level)), source);
    }
    // Call this after the settings are in place: the tests read BuyVariant straight after
    // Initialize to see which kind of button they got.
    BoxButton* MakeButton() {
        auto* button = Node::Create("Hud")->AddComponent<BoxButton>();
        button->Initialize();
        return button;
    }
    // Sources of the announced rewards, filled through a pointer held by the recorder in the ad
    // test.
    std::vector<std::string> rewards;
};

TEST_F(Boxes, TappingABoxPutsItsTurretInItsPlace) {
    Build();
    BoxOn(2, 3);
    Tap(Tile(2).Position());
    // Opening takes time. The turret takes over the tile only once the box has finished, so the
    // checks must wait.
    Seconds(0.3);
    EXPECT_EQ(Level(2), 3);
    EXPECT_EQ(board->LastOpenedMerger.Get(), Tile(2).OccupantMerger());
    EXPECT_EQ(board->NumBoxesSpawned, 2) << "the box and the turret that replaced it both count";
    ASSERT_FALSE(feedback->Sounds.empty());
    EXPECT_EQ(feedback->Sounds.back(), "Chest_Open");
}

TEST_F(Boxes, OnlyTheForcedBoxOpensWhileOneIsForced) {
    Build();
    MergerBox* forced = BoxOn(0);
    MergerBox* other = BoxOn(1);
    // While this reference points at a live box, Open on another box returns without setting its
    // Opening flag.
    board->ForceMergerBox = WeakRef<MergerBox>(forced);
    other->Open();
    EXPECT_FALSE(other->Opening);
    forced->Open();
    EXPECT_TRUE(forced->Opening);
}

TEST_F(Boxes, PresentsNeedAHighTurretAndASpacing) {
    settings().PresentChance = 1;
    // With a chance of 1, only the rules decide. The first box fails because the highest turret is
    // 3, the second is a present at 4, and then two plain boxes must pass, so the third and fourth
    // are plain and the fifth is a present again.
    settings().MinChestsBetweenPresents = 2;
    Build(30);
    Player::GlobalData.Level = 5;
    struct Step {
        int highest;
        bool present;
    };
    // The counter starts at 3 on a new board.
    std::vector<Step> steps = {{3, false}, {4, true}, {4, false}, {4, false}, {4, true}};
    for (size_t i = 0; i < steps.size(); ++i) {
        board->CurrentHighestMerger = steps[i].highest;
        MergerBox* box = board->TrySpawnMergerBox(nullptr, MergerSpawnSource::DEFAULT);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->IsPresent(), steps[i].present) << "box " << i;
    }
    // A highest turret of 9 and ten boxes since the last present satisfy both other rules, so the
    // unfinished tutorial alone holds the present back.
    Player::GlobalData.TutorialCompleted = false;
    board->CurrentHighestMerger = 9;
    board->chestsSincesLastPresent = 10;
    EXPECT_FALSE(board->TrySpawnMergerBox(nullptr, MergerSpawnSource::DEFAULT)->IsPresent());
}

TEST_F(Boxes, PresentMergerHalvesTheHighestRoundingHalvesToEven) {
    Build();
    // The expected indexes fit half of highest plus one, with ties going to the even number: 2
    // gives 1.5 and so 2, 4 gives 2.5 and so 2, 9 gives exactly 5. The -1 of a board without
    // turrets gives 0.
    for (auto [highest, expected] : std::vector<std::pair<int, int>>{{-1, 0}, {2, 2}, {4, 2}, {5, 3}, {9, 5}}) {
        board->CurrentHighestMerger = highest;
        EXPECT_EQ(board->GetPresentMerger().Index, expected) << highest;
    }
}

TEST_F(Boxes, PresentsAskForAnAdWhenTheSettingsSaySo) {
    settings().RequireAdForGiftCrate = true;
    struct Recorder : IRewardAnnouncer {
        std::vector<std::string>* titles;
        void DisplayReward(const RewardAnnouncement& reward) override { titles->push_back(reward.Source); }
    } recorder;
    recorder.titles = &rewards;
    IRewardAnnouncer::Install(&recorder);
    Player::GlobalData.Level = 25; // a board big enough that the lowest level stays at 0
    Build();
    board->CurrentHighestMerger = 5;
    ads->CanOpen = true;
    MergerBox* watched = BoxOn(0, 0, MergerSpawnSource::PRESENT);
    watched->Open();
    ASSERT_EQ(ads->Offers.size(), 1u);
    EXPECT_EQ(ads->Offers[0].SinkId, "present");
    EXPECT_EQ(ads->Offers[0].PlacementId, "Present");
    EXPECT_TRUE(ads->Offers[0].NoPopUp);
    // Watching the ad swaps the box's own turret for the present turret. With a highest of 5 that
    // is index 3.
    ads->Offers[0].OnReward();
    MergerBox* declined = BoxOn(1, 0, MergerSpawnSource::PRESENT);
    declined->Open();
    ASSERT_EQ(ads->Offers.size(), 2u);
    // Declining still opens the box, but it keeps its own level 0 turret and announces nothing,
    // which is why rewards ends with a single entry.
    ads->Offers[1].OnCancel();
    Seconds(0.3);
    EXPECT_EQ(Level(0), board->GetPresentMerger().Index);
    EXPECT_EQ(Level(1), 0);
    EXPECT_EQ(rewards, std::vector<std::string>{"Present Reward"});
    // The recorder is a local of this test, so the announcer must drop its pointer before the test
    // returns.
    IRewardAnnouncer::Install(nullptr);
}

TEST_F(Boxes, UpgradeOfferComesEveryFewPresses) {
    settings().BoxesPerUpgradeAd = 3;
    Player::GlobalData.Level = 25;
    Build(30);
    board->CurrentHighestMerger = 9; // upgrades to index 4, which may be offered for an ad
    ads->CanOpen = true;
    std::vector<bool> offered;
    for (int press = 1; press <= 6; ++press) {
        MergerBox* box = BoxOn(0);
        // True means an upgrade was offered, false that the box simply opened. With a setting of
        // 3, the third and sixth presses make the offer.
        offered.push_back(board->OpenBoxOrOfferUpgrade(*box));
        // Tile 0 is emptied and the box destroyed before the opening can finish, so the next press
        // finds the tile free for a new box.
        Tile(0).ClearOccupant();
        Destroy(box->GetNode());
    }
    EXPECT_EQ(offered, (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_EQ(board->UpgradeBoxAdProgress, 21);
    ASSERT_EQ(ads->Offers.size(), 2u);
    EXPECT_EQ(ads->Offers[0].SinkId, "BoxUpgrade");
    EXPECT_EQ(ads->Offers[0].PlacementId, "ChestUpgrade");
    // IDs count from 1 and indexes from 0, so index 4 is Lvl_005.
    EXPECT_EQ(ads->Offers[0].RewardAnalyticId, "Lvl_005");

    // The ad watched: the box holds the better turret and opens.
    MergerBox* box = BoxOn(1);
    // The press count carries on from the loop above: these are presses seven and eight, and the
    // ninth brings the next offer.
    for (int i = 0; i < 2; ++i)
        board->OpenBoxOrOfferUpgrade(*box);
    ASSERT_TRUE(board->OpenBoxOrOfferUpgrade(*box));
    ads->Offers.back().OnReward();
    Seconds(0.3);
    EXPECT_EQ(Level(1), 4);
}

TEST_F(Boxes, UpgradeOfferFallsBackToOpeningWhenTheWindowCannotOpen) {
    settings().BoxesPerUpgradeAd = -1;
    Build();
    board->CurrentHighestMerger = 9;
    MergerBox* box = BoxOn(0);
    // With no ad window available, the tap must still end in an opening box and must leave no
    // offer behind.
    ads->CanOpen = false;
    Tap(Tile(0).Position());
    EXPECT_TRUE(box->Opening);
    EXPECT_TRUE(ads->Offers.empty());
}

TEST_F(Boxes, QueuedTurretsLandWhenTilesAreFree) {
    // An entry is a turret ID, a colon and a spawn source. The source matches in any letter case,
    // an unknown one becomes DEFAULT with a warning, and an absent one means SHOP_PURCHASE. An
    // unknown ID falls back to the first turret and logs an error, but keeps its source.
    Player::WorldData->QueuedMergers = {"Lvl_003:SHOP_AD", "Lvl_003:Bogus", "Lvl_004", "Nope:SHOP_GEMS",
                                        "Lvl_002:shop_gems"};
    // Tile 0 is taken by a saved turret, which leaves exactly five tiles for the five queued
    // entries.
    Player::WorldData->GroundTileOccupants = {"Lvl_001", "", "", "", "", ""};
    Build(6);
    boardWorld->OnTimeSinceLastPlay = [] { return 1.0f; };
    // One update empties the whole queue, in order, onto the free tiles.
    board->UpdatePassiveBoxEarning(0.1f);
    struct Expect {
        int tile;
        std::string id;
        MergerSpawnSource source;
    };
    for (const Expect& e : std::vector<Expect>{{1, "Lvl_003", MergerSpawnSource::SHOP_AD},
                                               {2, "Lvl_003", MergerSpawnSource::DEFAULT},
                                               {3, "Lvl_004", MergerSpawnSource::SHOP_PURCHASE},
                                               {4, "Lvl_001", MergerSpawnSource::SHOP_GEMS},
                                               {5, "Lvl_002", MergerSpawnSource::SHOP_GEMS}}) {
        MergerBox* box = Tile(e.tile).OccupantBox();
        ASSERT_NE(box, nullptr) << e.tile;
        EXPECT_EQ(box->Merger->ID, e.id) << e.tile;
        EXPECT_EQ(box->SpawnSource, e.source) << e.tile;
    }
    EXPECT_TRUE(Player::WorldData->QueuedMergers.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Failed to parse MergerSpawnSource: Bogus"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldn't find queued merger with ID Nope"));

    // A full board keeps the queue.
    board->QueueSpawnMergerBox(Config::Mergers[2], MergerSpawnSource::SHOP_PURCHASE);
    // One turret and five boxes fill all six tiles, so the new entry stays queued in its saved
    // form.
    board->UpdatePassiveBoxEarning(0.1f);
    EXPECT_EQ(Player::WorldData->QueuedMergers, std::vector<std::string>{"Lvl_003:SHOP_PURCHASE"});
}

TEST_F(Boxes, BoxTimerEarnsOneBoxPerTenSecondsAndFreezesOnAFullBoard) {
    settings().EnableChestTimer = true;
    struct Case {
        bool doubleChests;
        int boxesAfterTenSeconds;
    };
    for (const Case& c : std::vector<Case>{{false, 1}, {true, 2}}) {
        Player::GlobalData.DoDoubleChests = c.doubleChests;
        Build();
        // Slightly more than ten seconds, so that the frame which completes the interval is surely
        // included.
        Seconds(10.05);
        EXPECT_EQ(BoxCount(), c.boxesAfterTenSeconds);
        Destroy(board->GetNode()->Parent());
        Frames(1);
        // Build restores turrets from this list, so it must be emptied or the second case would
        // not start on a bare board.
        Player::WorldData->GroundTileOccupants.clear();
    }
    Player::GlobalData.DoDoubleChests = false;
    Build();
    for (int i = 0; i < 6; ++i)
        Spawn(i, 0);
    board->CurButtonCooldown = 4;
    // Twenty seconds would be enough for two boxes, yet the timer keeps its 4 because no tile is
    // free.
    Seconds(20);
    EXPECT_FLOAT_EQ(board->CurButtonCooldown, 4) << "a full board freezes the timer";
}

TEST_F(Boxes, TimeAwayEarnsBoxesAtBoardStart) {
    settings().EnableChestTimer = true;
    boardWorld->OnTimeSinceLastPlay = [] { return 35.0f; };
    Build();
    // 35 seconds hold three full intervals of ten, and the remaining 5 stay on the timer as
    // progress towards the next box.
    EXPECT_EQ(BoxCount(), 3);
    EXPECT_FLOAT_EQ(board->CurButtonCooldown, 5);
}

TEST_F(Boxes, TimerSpawnThatFailsResetsTheTimer) {
    settings().EnableChestTimer = true;
    boardWorld->OnTimeSinceLastPlay = [] { return 35.0f; };
    Player::WorldData->GroundTileOccupants = {"Lvl_001", "Lvl_001", "Lvl_001", "Lvl_001", "", ""};
    Build();
    // Three boxes are due but only two tiles are free. The failed third spawn sets the timer to 0,
    // so the 5 seconds left over are lost as well.
    EXPECT_EQ(BoxCount(), 2);
    EXPECT_FLOAT_EQ(board->CurButtonCooldown, 0);
}

TEST_F(Boxes, CountdownButtonSpeedsTheTimerAndSaysWhenTheBoardIsFull) {
    settings().EnableChestTimer = true;
    Build();
    BoxButton* button = MakeButton();
    EXPECT_FALSE(button->BuyVariant);
    board->CurButtonCooldown = 9.5f;
    button->OnBoxButtonClicked();
    // A press moves the timer forward, but never past the full ten seconds.
    EXPECT_FLOAT_EQ(board->CurButtonCooldown, 10);
    board->CurButtonCooldown = 3;
    button->UpdateBoxButton();
    // The timer counts up while the text counts down: at 3 of 10 seconds, 7 remain and the fill is
    // 0.3.
    EXPECT_EQ(button->Text, "7");
    EXPECT_FLOAT_EQ(button->FillAmount, 0.3f);
    board->LockBoxButton = true;
    button->OnBoxButtonClicked();
    EXPECT_FLOAT_EQ(board->CurButtonCooldown, 3);
    for (int i = 0; i < 6; ++i)
        Spawn(i, 0);
    // The lock is still on here, so the full-board message comes before the lock has any say.
    button->OnBoxButtonClicked();
    EXPECT_TRUE(feedback->Said("Gameboard Full!"));
    button->UpdateBoxButton();
    EXPECT_EQ(button->Text, "Full");
}

TEST_F(Boxes, BuyButtonBuysTheTurretOnOfferWithoutABox) {
    settings().EnableChestBuysTurret = true;
    settings().GlobalShopCostMultiplier = 1;
    Config::Worlds[0].ShopCostScaling = 1.5f;
    Build();
    BoxButton* button = MakeButton();
    EXPECT_TRUE(button->BuyVariant);
    struct Case {
        int highest;
        int offered;
    };
    // The offers fit highest minus one, halved and rounded down, with 0 as the floor: 7 gives 3, 2
    // gives 0 and -1 gives 0.
    for (const Case& c : std::vector<Case>{{-1, 0}, {1, 0}, {2, 0}, {3, 1}, {7, 3}}) {
        board->CurrentHighestMerger = c.highest;
        EXPECT_EQ(BoxButton::GetPurchaseTurret().Index, c.offered) << c.highest;
    }
    board->CurrentHighestMerger = 3; // offers index 1 at 20 gold
    button->OnBoxButtonClicked();
    EXPECT_TRUE(feedback->Said("You don't have enough money for this item"));
    // 50 gold minus the price of 20 leaves 30. One purchase raises the price by the scaling of 1.5
    // to 30, so the remaining money is just enough and the button stays usable.
    Player::EarnRawMoney(50, "test");
    button->OnBoxButtonClicked();
    EXPECT_EQ(Level(0), 1);
    EXPECT_EQ(Config::Mergers[1].SaveData->NumPurchasedInShop, 1);
    EXPECT_NEAR(double(Player::ActiveCurrency().Amount), 30, 1e-9);
    button->UpdateBoxButton();
    EXPECT_EQ(button->CostText, " 30");
    EXPECT_TRUE(button->Interactable);
}

TEST_F(Boxes, ButtonTextsFollowTheirInputsTheFrameTheyChange) {
    settings().EnableChestTimer = true;
    Build();
    BoxButton* button = MakeButton();
    struct Case {
        float cooldown;
        const char* text;
    };
    // The order matters: 3.2 must keep the text of 3, and the return from 4 to 3 must bring the
    // old text back, so a remembered text has to follow the timer in both directions.
    for (const Case& c : std::vector<Case>{{3, "7"}, {3.2f, "7"}, {4, "6"}, {3, "7"}, {10, "0"}, {0, "10"}}) {
        board->CurButtonCooldown = c.cooldown;
        button->UpdateBoxButton();
        EXPECT_EQ(button->Text, c.text) << c.cooldown;
    }
}

TEST_F(Boxes, BuyButtonPriceFollowsPurchasesAndMoneyTheSameFrame) {
    settings().EnableChestBuysTurret = true;
    settings().GlobalShopCostMultiplier = 1;
    Config::Worlds[0].ShopCostScaling = 1.5f;
    Build();
    BoxButton* button = MakeButton();
    board->CurrentHighestMerger = 3; // offers index 1 at 20 gold
    struct Case {
        int purchased;
        double money;
        const char* cost;
        bool interactable;
    };
    // Each row changes one input, written straight into the save data or the currency. Money equal
    // to the price is enough, and taking the purchase back in the last row must lower the price
    // again.
    for (const Case& c : std::vector<Case>{{0, 0, " 20", false},
                                           {0, 20, " 20", true},
                                           {1, 20, " 30", false},
                                           {1, 30, " 30", true},
                                           {0, 30, " 20", true}}) {
        Config::Mergers[1].SaveData->NumPurchasedInShop = c.purchased;
        Player::ActiveCurrency().Amount = c.money;
        button->UpdateBoxButton();
        EXPECT_EQ(button->CostText, c.cost) << c.purchased << " " << c.money;
        EXPECT_EQ(button->Interactable, c.interactable) << c.purchased << " " << c.money;
    }
}

TEST_F(Boxes, FreeBoxEveryTenSecondsOfWallTime) {
    settings().EnableChestBuysTurret = true;
    Build();
    BoxButton* button = MakeButton();
    // Only the wall clock moves here, not the frames. Nothing has come at 19 seconds, the first
    // box comes at 20 and the second at 30, each on the button's next update.
    clock->Advance(19);
    button->UpdateBoxButton();
    EXPECT_EQ(BoxCount(), 0);
    clock->Advance(1);
    button->UpdateBoxButton();
    EXPECT_EQ(BoxCount(), 1);
    clock->Advance(9.5);
    button->UpdateBoxButton();
    EXPECT_EQ(BoxCount(), 1);
    clock->Advance(0.5);
    button->UpdateBoxButton();
    EXPECT_EQ(BoxCount(), 2);
}

} // namespace
} // namespace quorrel::board_testing
