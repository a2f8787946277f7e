#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "ads/ad_bonus_details.h"
#include "ads/ad_counters.h"
#include "ads/random_ad_bonus.h"
#include "ads/vx_reward_ads.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "board/merger_box.h"
#include "combat/enemies.h"
#include "combat/supercharge.h"
#include "combat/turret_shop.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "outlets/combat_outlets.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/services/services.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "sim/test_player.h"
#include "ui/reward_windows.h"
#include "ui/window_manager.h"

namespace quorrel::testing {
namespace {

// world1 booted on the local services with the test ads answering by one rule, the test player at the board.
class AdsWorld {
public:
    explicit AdsWorld(LocalAdAnswer answer)
        : saves(std::filesystem::temp_directory_path() /
                ("quorrel-ads-" + std::to_string(::getpid()) + "-" + std::to_string(int(answer)))) {
        LogStream::Get().SetEcho(false, true);
        std::filesystem::remove_all(saves);
        GameOptions options;
        options.DataDir = QUORREL_TEST_DATA_DIR;
        options.SaveDir = saves.string();
        options.SimulatedClock = true;
        options.AdPlaySeconds = 0;
        options.AdAnswer = answer;
        host = std::make_unique<GameHost>(options);
        host->Boot();
        std::string error;
        EXPECT_TRUE(host->RunStartup(60 * 60, &error)) << error;
        player.StartAfterTutorial();
        EXPECT_TRUE(Until([this] { return player.Ready(); }, 60 * 60));
        Seconds(2);
    }
    ~AdsWorld() {
        host.reset();
        std::filesystem::remove_all(saves);
    }

    // The test player only sets the board up; the ads are then asked for by hand, on a board that stays put.
    void Step() {
        if (!player.Ready())
            player.Frame();
        host->Step();
    }
    bool Until(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }
    void Seconds(double s) {
        for (int i = 0; i < int(s * 60); ++i)
            Step();
    }
    // Takes the offer the ad-bonus window shows, then lets the ad play out.
    bool TakeOffer() {
        AdBonusDetails* window = AdBonusDetails::Instance();
        if (!window->IsOpen)
            return false;
        window->PressConfirm();
        Seconds(0.2);
        // Each reward's window waits for the player to close it; a queued one follows.
        RewardsModal* rewards = WindowManager::Instance()->GetWindow<RewardsModal>();
        for (int i = 0; i < 10 && (rewards->IsOpen || !rewards->RewardQueue.empty()); ++i) {
            rewards->Hide();
            Seconds(0.2);
        }
        // The next test ad loads a moment after this one closed.
        return Until([] { return VxRewardAds::Instance()->IsReady(); }, 120);
    }
    int BoxesFrom(MergerSpawnSource source) {
        int n = 0;
        for (GroundTile* tile : GameBoard::Instance()->GroundTiles)
            if (MergerBox* box = tile->OccupantBox())
                n += box->SpawnSource == source;
        return n;
    }

    std::filesystem::path saves;
    std::unique_ptr<GameHost> host;
    TestPlayer player;
};

double Damage() {
    return Modifiers::Instance()->ProcessStat(Stat::DAMAGE, 1);
}

// Each feature that offers an ad pays what it promises when the ad rewards, and the timed ones run out.
TEST(AdsInWorldOne, EveryAdGatedFeaturePaysWhenTheAdRewards) {
    AdsWorld world(LocalAdAnswer::Reward);
    ASSERT_TRUE(VxRewardAds::Instance()->IsReady());
    GameBoard* board = GameBoard::Instance();
    for (GroundTile* tile : board->GroundTiles)
        if (MergerBox* box = tile->OccupantBox())
            box->Open();
    world.Seconds(1);

    // The shop's free turret arrives in a box of its own.
    const MergerDefinition& free = Config::Mergers[0];
    ASSERT_TRUE(TurretShop::Instance()->Purchase(free, true, false));
    world.Until([] { return VxRewardAds::Instance()->IsReady(); }, 120);
    EXPECT_EQ(world.BoxesFrom(MergerSpawnSource::SHOP_AD), 1);
    EXPECT_EQ(AdCounters::Get().EarnedBySource["MergerPurchase"], 1);

    // The kickstart doubles damage and ends with its ten minutes.
    Enemies* enemies = Enemies::Instance();
    double before = Damage();
    for (int i = 0; i < 3 && !AdBonusDetails::Instance()->IsOpen; ++i)
        enemies->CheckKickstart();
    ASSERT_TRUE(world.TakeOffer());
    EXPECT_DOUBLE_EQ(Damage(), before * 2);

    // The supercharge prompt's reward boosts its turret for its time, then stops.
    Merger* merger = board->Mergers.front();
    auto* charge = merger->GetNode()->GetComponent<SuperchargableTurret>();
    ASSERT_NE(charge, nullptr);
    charge->PromptSupercharge();
    charge->SuperchargeButtonPressed();
    ASSERT_TRUE(world.TakeOffer());
    EXPECT_TRUE(charge->Supercharged);
    const float chargeEnd = charge->SuperchargeTimeEnd;
    // The test player may merge this turret away meanwhile; a weak reference notices.
    WeakRef<SuperchargableTurret> charged(charge);

    // A crate pays its bonus.
    RandomAdBonusButtons* crates = RandomAdBonusButtons::Instance();
    crates->Bonuses = {"ad_money"};
    Player::GlobalData.FirstFreeBonusGiven = true;
    crates->IsCurrentRewardFree = false;
    crates->ShowNewCrate();
    crates->IsCurrentRewardFree = false;
    double money = Modifiers::Instance()->ProcessStat(Stat::MONEY, 1);
    crates->OpenCurrentAvailable();
    ASSERT_TRUE(world.TakeOffer());
    EXPECT_DOUBLE_EQ(Modifiers::Instance()->ProcessStat(Stat::MONEY, 1), money * 2);

    // Every BoxesPerUpgradeAd-th box offers better contents; the reward puts them in the box.
    MergerBox* box = board->TrySpawnMergerBox(&Config::Mergers[0], MergerSpawnSource::DEFAULT);
    ASSERT_NE(box, nullptr);
    // As if a tenth-level turret stood on the board: the offer is half that level, one the shop offers for ads.
    board->CurrentHighestMerger = 9;
    bool offered = false;
    for (int i = 0; i < GameSettings::Instance().BoxesPerUpgradeAd && !offered; ++i)
        offered = board->OpenBoxOrOfferUpgrade(*box);
    ASSERT_TRUE(offered);
    ASSERT_TRUE(world.TakeOffer());
    world.Seconds(2);
    int upgraded = 0;
    for (GroundTile* tile : board->GroundTiles)
        if (Merger* m = tile->OccupantMerger(); m && m->Definition && m->Definition->Index == 4)
            ++upgraded;
    EXPECT_EQ(upgraded, 1);

    // More watched ads fill the streak of five (kickstart, supercharge, crate, and these) and pay its gems.
    int gems = int(Player::GlobalData.GemCount);
    int streakBefore = Player::GlobalData.NumAdsWatchedInAdStreak;
    for (int i = streakBefore; i < GameSettings::Instance().NumAdsInAdStreak; ++i) {
        crates->ShowNewCrate();
        crates->IsCurrentRewardFree = false;
        crates->OpenCurrentAvailable();
        ASSERT_TRUE(world.TakeOffer());
    }
    EXPECT_EQ(int(Player::GlobalData.GemCount) - gems, GameSettings::Instance().NumGemsForAdStreak);
    EXPECT_EQ(Player::GlobalData.NumAdsWatchedInAdStreak, 0);

    // Everything timed runs out: the supercharge after its minute, the kickstart after ten minutes, and the
    // timed bonuses leave the registry.
    world.Seconds(61);
    // Its own charge is over; a prompt the game offered since may have charged it again.
    EXPECT_FALSE(charged && charged->Supercharged && charged->SuperchargeTimeEnd <= chargeEnd);
    // Game-time bonuses stand still while an offer window pauses the game, so the offers that come up meanwhile
    // are declined.
    auto declineOffers = [] {
        if (AdOutlet::Current().BonusWindowOpen())
            AdOutlet::Current().DeclineBonusWindow();
    };
    world.Until(
        [&] {
            declineOffers();
            return Modifiers::Instance()->GetTimeRemaining(Stat::DAMAGE, "kickstart") <= 0;
        },
        60 * 700);
    world.Until(
        [&] {
            declineOffers();
            return false;
        },
        60);
    EXPECT_FALSE(Modifiers::Instance()->AllMultiplers[Stat::DAMAGE].contains("kickstart"));
    EXPECT_DOUBLE_EQ(Damage(), before);
    // Closing the shop every ShopTimesToOpenBetweenAds times shows an interstitial, once the cool-down after
    // the last rewarded ad is over; it closes and play goes on.
    TurretShop* shop = TurretShop::Instance();
    shop->WatchedRewardAd = false;
    world.Until([] { return Services::Ads().IsInterstitialReady(); }, 120);
    for (int i = 0; i < GameSettings::Instance().ShopTimesToOpenBetweenAds; ++i) {
        shop->Open();
        world.Seconds(0.1);
        shop->Close();
        world.Seconds(0.1);
    }
    world.Seconds(1);
    EXPECT_EQ(AdCounters::Get().InterstitialsShown, 1);
    EXPECT_FALSE(GamePause::Instance()->Paused);

    EXPECT_GE(AdCounters::Get().RewardedEarned, 6);
    EXPECT_EQ(AdCounters::Get().RewardedNotEarned, 0);
}

// Without ads nothing is paid, the offers say "Couldn't load ad", and play goes on.
TEST(AdsInWorldOne, WithoutAdsNothingIsPaidAndPlayGoesOn) {
    AdsWorld world(LocalAdAnswer::None);
    EXPECT_FALSE(VxRewardAds::Instance()->IsReady());
    const MergerDefinition& free = Config::Mergers[0];
    TurretShop::Instance()->Purchase(free, true, false);
    Enemies::Instance()->CheckKickstart();
    EXPECT_FALSE(AdBonusDetails::Instance()->IsOpen);
    double damage = Damage();
    int gems = int(Player::GlobalData.GemCount);
    int round = Player::WorldData->RoundNumber;
    world.Seconds(120);
    EXPECT_EQ(world.BoxesFrom(MergerSpawnSource::SHOP_AD), 0);
    EXPECT_DOUBLE_EQ(Damage(), damage);
    EXPECT_GT(int(Player::WorldData->RoundNumber), round);
    EXPECT_GE(int(Player::GlobalData.GemCount), gems);
    EXPECT_EQ(AdCounters::Get().RewardedEarned, 0);
    EXPECT_EQ(AdCounters::Get().RewardedUnavailable, 1);
}

} // namespace
} // namespace quorrel::testing
