// The autoplayer in a small headless world: its answers to ad offers, the rhythm of its batches, what one batch
// does on the board and in the shop, and the rounds it sees the bot loop win and lose.
#include "../combat/combat_fixture.h"

#include "board/box_button.h"
#include "combat/round_tracking.h"
#include "combat/turret_shop.h"
#include "sim/autoplayer.h"

namespace quorrel::testing {
namespace {

// The ad-bonus window as the autoplayer sees it: open until a button shuts it (confirm may leave it open).
class WindowAds : public RecordingAds {
public:
    bool BonusWindowOpen() override { return Open; }
    void ConfirmBonusWindow() override {
        Answers.push_back('y');
        Open = StaysOpenAfterConfirm;
    }
    void DeclineBonusWindow() override {
        Answers.push_back('n');
        Open = false;
    }
    bool Open = false;
    bool StaysOpenAfterConfirm = false;
    std::string Answers;
};

// Plays the autoplayer after the combat driver, as the game controller does after the waves.
class AutoplayerDriver : public Component {
public:
    // The lookup may give null, so frames without an autoplayer pass without effect.
    void Update(float dt) override {
        if (Autoplayer* autoplayer = Autoplayer::TryInstance())
            autoplayer->Play(dt);
    }
};

class AutoplayerTest : public CombatFixture {
protected:
    // The base set-up runs first, so that the window outlet is the one left in place for the test.
    void SetUp() override {
        CombatFixture::SetUp();
        windowAds = std::make_shared<WindowAds>();
        AdOutlet::SetCurrent(windowAds);
    }
    void TearDown() override {
        Autoplayer::SceneData = AutoplayerSettings{};
        CombatFixture::TearDown();
    }
    // The world with its shop, round tracker and a switched-on autoplayer acting every `delay` seconds.
    void Start(float delay = 1, bool botLoop = false) {
        if (botLoop)
            Enemies::AutoplayerEnabled = true;
        // Start hands the delay over through these static settings, which are in place before the
        // component is added. TearDown puts the defaults back.
        Autoplayer::SceneData = AutoplayerSettings{true, delay, false, 0.5f};
        Build(!botLoop);
        shop = Node::Create("Shop")->AddComponent<TurretShop>();
        tracking = Node::Create("Tracking")->AddComponent<RoundTracking>();
        Node* node = Node::Create("Autoplayer");
        autoplayer = node->AddComponent<Autoplayer>();
        node->AddComponent<AutoplayerDriver>();
        // Tests that call the batch themselves keep the first one from coming on its own.
        autoplayer->actionTimer = delay >= 1000 ? delay : 0;
    }
    // Gives the zero-based level index of the turret on a tile, or -1 when there is none. The -1
    // also takes part in sums, as in the batch test.
    int LevelOn(int tile) {
        Merger* merger = Tile(tile).OccupantMerger();
        return merger ? merger->Definition->Index : -1;
    }

    std::shared_ptr<WindowAds> windowAds;
    Autoplayer* autoplayer = nullptr;
    TurretShop* shop = nullptr;
    RoundTracking* tracking = nullptr;
};

TEST_F(AutoplayerTest, AnswersAnOpenAdWindowOnceAndDeclinesItWhileItStaysOpen) {
    Start();
    struct Case {
        float chance;
        bool staysOpen;
        std::string answers; // over two frames with the window open at first
        const char* line;
    };
    const std::vector<Case> cases = {
        {1, false, "y", "AI decided to watch an ad!"},
        {0, false, "n", "AI decided NOT to watch an ad!"},
        {1, true, "yn", "AI decided to watch an ad!"},
    };
    for (const Case& c : cases) {
        log.Clear();
        windowAds->Answers.clear();
        windowAds->StaysOpenAfterConfirm = c.staysOpen;
        windowAds->Open = true;
        // A chance of 1 or 0 makes the draw certain, so these cases do not depend on the seed.
        autoplayer->AdWatchChance = c.chance;
        autoplayer->CheckAdOffer();
        autoplayer->CheckAdOffer();
        // The third call matters when the window stays open: the first confirms, the second
        // declines and shuts it, and only then can a call find it closed and clear adWatchDecided.
        autoplayer->CheckAdOffer();
        EXPECT_EQ(windowAds->Answers, c.answers) << c.chance << " " << c.staysOpen;
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.line)) << c.line;
        EXPECT_FALSE(autoplayer->adWatchDecided);
    }
}

TEST_F(AutoplayerTest, AdChoicesOnAFixedSeed) {
    Start();
    autoplayer->AdWatchChance = 0.3f;
    // Seeded after Start, so draws made while building the world do not count. The expected string
    // holds 13 y and 27 n for a chance of 0.3, and one more or one fewer draw per offer from this
    // shared source would shift it.
    VxRandom::Game().Seed(42);
    for (int offer = 0; offer < 40; ++offer) {
        windowAds->Open = true;
        autoplayer->CheckAdOffer();
        autoplayer->CheckAdOffer(); // closed: a new offer may come
    }
    EXPECT_EQ(windowAds->Answers, "nynyynnnnnyyynnnnnnynnnnnnynnynnynynynyn");
    EXPECT_EQ(autoplayer->AdsWatched + autoplayer->AdsDeclined, 40);
}

TEST_F(AutoplayerTest, OneBatchPerActionDelayOfGameTimeAndNoneWhilePaused) {
    Start(1);
    Seconds(3.0);
    EXPECT_EQ(autoplayer->Batches, 3);
    Time::SetTimeScale(0);
    Seconds(5.0);
    EXPECT_EQ(autoplayer->Batches, 3);
    // Game time runs again before the switch goes off, so the unchanged count below can only come
    // from SwitchedOn.
    Time::SetTimeScale(1);
    autoplayer->SwitchedOn = false;
    Seconds(3.0);
    EXPECT_EQ(autoplayer->Batches, 3);
}

TEST_F(AutoplayerTest, ABatchOpensBoxesMergesOnceOntoTheAttackingTileThenMovesAWaitingTurretUp) {
    Start(1000);
    ASSERT_EQ(board->GroundTiles.size(), 6u) << "three attacking tiles, three merging ones";
    // Tiles 0 to 2 attack and 3 to 5 merge. The three equal turrets could pair in several ways,
    // which lets the test check both the single merge and the tile it lands on.
    Spawn(0, 2);
    Spawn(3, 2);
    Spawn(4, 2);
    Tile(5).SpawnBox(Config::Mergers.at(5), MergerSpawnSource::DEFAULT);
    autoplayer->RunBatch();
    Seconds(1); // the box's opening
    EXPECT_EQ(LevelOn(5), 5) << "the box was opened";
    EXPECT_EQ(LevelOn(0), 3) << "one merge, onto the attacking tile";
    // One of the two tiles still holds level 2 and the other reads -1, giving 1, whichever turret
    // was taken.
    EXPECT_EQ(LevelOn(3) + LevelOn(4), 2 - 1) << "the other turret of the pair left its tile";
    EXPECT_EQ(autoplayer->Merges, 1);

    // The board now holds levels 3, 2 and 5, so no two match. Moves is a total over both batches,
    // so the 1 below also says that the first batch moved nothing.
    autoplayer->RunBatch();
    EXPECT_EQ(autoplayer->Merges, 1) << "nothing pairs";
    EXPECT_EQ(LevelOn(1), 5) << "the strongest waiting turret went to the free attacking tile";
    EXPECT_EQ(autoplayer->Moves, 1);
}

TEST_F(AutoplayerTest, BuysByTheRule) {
    struct Case {
        const char* name;
        int highest;
        double money;
        double level4Cost, level5Cost;
        int bought; // level index, -1 for nothing
    };
    const std::vector<Case> cases = {
        {"the highest turret unlocks nothing", 0, 1000, 100, 100, -1},
        {"the next level costs less than two and is unlocked", 3, 1000, 100, 100, 3},
        {"cannot pay, and the next level is locked", 3, 50, 100, 100, -1},
        {"two of this level cost less than the next", 5, 150, 1000, 100, 3},
        {"cannot pay this level, goes on to the next", 6, 50, 1000, 10, 5},
    };
    Start(1000);
    for (const Case& c : cases) {
        for (GroundTile* tile : board->GroundTiles)
            if (Merger* merger = tile->OccupantMerger()) {
                // The tile lets go of its turret before the node is destroyed, so it does not keep
                // a pointer to it. One world serves all the cases, hence the clearing.
                tile->ClearOccupant();
                Destroy(merger->GetNode());
            }
        Frames(1);
        Spawn(0, c.highest);
        // A case prices only indexes 4 and 5; the other levels keep the prices the world was built
        // with.
        Config::Mergers[4].ShopCost = c.level4Cost;
        Config::Mergers[5].ShopCost = c.level5Cost;
        // Two cases buy index 3. Without this reset the later one would read 2 purchases where
        // exactly 1 is expected.
        for (auto& level : Config::Mergers)
            level.SaveData->NumPurchasedInShop = 0;
        Player::ActiveCurrency().Amount = c.money;
        tracking->CurrentRound.Purchases = 0;
        // This counter runs on through the cases, so the difference is checked, while the round's
        // own count is set to 0 above.
        const int before = autoplayer->Purchases;
        const bool bought = autoplayer->Buy(*board);
        EXPECT_EQ(bought, c.bought >= 0) << c.name;
        EXPECT_EQ(tracking->CurrentRound.Purchases, bought ? 1 : 0) << c.name;
        EXPECT_EQ(autoplayer->Purchases - before, bought ? 1 : 0) << c.name;
        if (c.bought >= 0) {
            EXPECT_EQ(Config::Mergers[size_t(c.bought)].SaveData->NumPurchasedInShop, 1) << c.name;
        }
    }
}

TEST_F(AutoplayerTest, AFullBoardBuysNothingButStillOpensBoxesAndPressesTheBoxButton) {
    Start(1000);
    Node::Create("Hud")->AddComponent<BoxButton>()->Initialize();
    const int last = int(board->GroundTiles.size()) - 1;
    // Every tile gets a different level, from 1 upwards, and the box on the last one holds level
    // 0. Nothing can merge even after the box opens, so no tile comes free.
    for (int tile = 0; tile < last; ++tile)
        Spawn(tile, tile + 1);
    Tile(last).SpawnBox(Config::Mergers.at(0), MergerSpawnSource::DEFAULT);
    // Plenty of money, so that the lack of purchases is down to the full board and not to the
    // price.
    Player::ActiveCurrency().Amount = 1e6;
    autoplayer->RunBatch();
    Seconds(1); // the box's opening
    EXPECT_NE(Tile(last).OccupantMerger(), nullptr) << "the box was opened";
    EXPECT_EQ(autoplayer->Purchases, 0);
    EXPECT_EQ(autoplayer->BoxPresses, 2);
    int full = 0;
    for (const auto& m : feedback->Messages)
        full += m.Title == "Gameboard Full!";
    EXPECT_EQ(full, 2);
}

TEST_F(AutoplayerTest, TheScoreFollowsTheBotLoopWhichBeginsTheFirstRoundInsteadOfWinningIt) {
    Start(1000, true);
    SetRound(9);
    Frames(1);
    EXPECT_EQ(Round(), 9) << "entering the world begins its round";
    EXPECT_TRUE(spawner->RoundBegun);
    EXPECT_EQ(autoplayer->Score, RoundScore{});

    struct Step {
        bool won;
        int roundAfter;
        RoundScore score;
    };
    // The last two counts move only in the steps played at round 10, one loss and one win. The
    // same results at round 9 leave them at 0.
    const std::vector<Step> steps = {
        {false, 9, {0, 1, 0, 0}},
        {true, 10, {1, 1, 0, 0}},
        {false, 10, {1, 2, 0, 1}},
        {true, 11, {2, 2, 1, 1}},
    };
    for (const Step& step : steps) {
        Seconds(4.2);
        // With no enemies left and none to come, HomeHealth decides the round: 1 wins it and 0
        // loses it.
        spawner->RemoveEnemies();
        spawner->IsSpawning = false;
        spawner->HomeHealth = step.won ? 1 : 0;
        Frames(1);
        EXPECT_EQ(Round(), step.roundAfter);
        EXPECT_EQ(autoplayer->Score, step.score) << step.roundAfter;
    }
}

} // namespace
} // namespace quorrel::testing
