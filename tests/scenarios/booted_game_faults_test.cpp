// Faults that only showed in the booted game, where nobody injected the collaborators by hand: each case runs
// the real host as the apps assemble it.
#include <gtest/gtest.h>

#include <cmath>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "combat/enemies.h"
#include "combat/hero_dude.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/vx_time.h"
#include "platform/game_pause.h"
#include "platform/services/local_social.h"
#include "platform/services/services.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "scenarios/tutorial_player.h"
#include "ui/prestige_windows.h"

namespace quorrel::testing {
namespace {

// Puts turrets on the first count attacking tiles in board order. The level is an index into
// Config::Mergers, so 4 picks the fifth entry. With fewer attacking tiles than count, fewer
// turrets are placed and nothing reports it.
void PlaceTurrets(int count, int level) {
    int placed = 0;
    for (GroundTile* tile : GameBoard::Instance()->GroundTiles)
        if (tile->Definition->TileType == TileType::ATTACKING && placed++ < count)
            tile->SpawnMerger(Config::Mergers[level].ID);
}

TEST(BootedGameFaults, StaticMoneyPaysTheRoundsKillMoney) {
    BootedWorld world;
    Enemies* enemies = Enemies::Instance();
    // The closing 2 matches the multiplier passed to Apply below: a reward of 5 for 10 enemies
    // would give 5 * 10 * 2 = 100.
    const double expected = enemies->CalculateMonsterReward() * enemies->CalculateEnemyCount(-1) * 2;
    // With an expected pay of zero, the comparison below would pass even if nothing were paid.
    ASSERT_GT(expected, 0);
    const double before = Player::ActiveCurrency().Amount;
    Modifiers::Instance()->Apply(Stat::STATIC_MONEY, "test", 0, 2, false);
    EXPECT_NEAR(Player::ActiveCurrency().Amount - before, expected, expected * 1e-9);
}

TEST(BootedGameFaults, GameTimeModifiersWaitWhileAWindowPausesTheGame) {
    BootedWorld world;
    Modifiers* modifiers = Modifiers::Instance();
    // The two modifiers differ in their last argument, which picks game time (true) or wall time
    // (false).
    modifiers->Apply(Stat::DAMAGE, "game-time", 600, 2, true);
    modifiers->Apply(Stat::MONEY, "wall-time", 600, 2, false);
    world.Seconds(2);
    const double gameTime = modifiers->GetTimeRemaining(Stat::DAMAGE, "game-time");
    const double wallTime = modifiers->GetTimeRemaining(Stat::MONEY, "wall-time");
    // Shows the game timer was counting before the pause; a timer that never ran would also look
    // frozen later.
    EXPECT_LT(gameTime, 600);

    world.Windows().ShowWindow<PrestigeShopWindow>();
    world.Seconds(10);
    ASSERT_TRUE(GamePause::Instance()->Paused);
    // The 0.1 leaves room for a little game time around the opening of the window.
    EXPECT_NEAR(modifiers->GetTimeRemaining(Stat::DAMAGE, "game-time"), gameTime, 0.1);
    // The ten seconds have to come off the wall timer, with one second of slack.
    EXPECT_LT(modifiers->GetTimeRemaining(Stat::MONEY, "wall-time"), wallTime - 9);

    world.Windows().HideWindow<PrestigeShopWindow>();
    world.Seconds(3);
    EXPECT_LT(modifiers->GetTimeRemaining(Stat::DAMAGE, "game-time"), gameTime - 2);
}

TEST(BootedGameFaults, EveryStatProcessorIsRegistered) {
    BootedWorld world;
    Modifiers* modifiers = Modifiers::Instance();
    // Both baselines are taken before any source is changed, so the later checks measure each
    // source against them.
    const double damage = modifiers->ProcessStat(Stat::DAMAGE, 100);
    const double money = modifiers->ProcessStat(Stat::MONEY, 100);

    // A bought prestige bonus reaches the stat through the processor Prestige registers. The test sets the
    // records by hand, so it announces each change as the game's own code does.
    std::vector<PrestigeBonus>& bonuses = Config::PrestigeBonuses.at(Player::WorldId);
    PrestigeBonus* firepower = nullptr;
    for (PrestigeBonus& bonus : bonuses)
        if (bonus.Stat == Stat::DAMAGE)
            firepower = &bonus;
    ASSERT_NE(firepower, nullptr);
    firepower->Purchased = 1;
    Modifiers::SourcesChanged();
    EXPECT_GT(modifiers->ProcessStat(Stat::DAMAGE, 100), damage);
    // This reset is announced together with the boost by the next SourcesChanged. If the bonus
    // still counted, the result would not be exactly three times the baseline.
    firepower->Purchased = 0;

    // A running boost, through the boosts' processor.
    ActiveBoost boost;
    boost.Boost.Stat = Stat::DAMAGE;
    boost.Boost.Multiplier = 3;
    boost.Boost.Duration = 600;
    // Starting now leaves the full 600 seconds to run, so the boost is active when the stat is
    // read.
    boost.StartTime = VxTime::GetTime();
    Player::GlobalData.ActiveBoosts.push_back(boost);
    Modifiers::SourcesChanged();
    EXPECT_DOUBLE_EQ(modifiers->ProcessStat(Stat::DAMAGE, 100), damage * 3);
    Player::GlobalData.ActiveBoosts.clear();

    // A charged battery doubles money.
    Player::GlobalData.BatteryChargeExpiryTime = VxTime::GetTime() + 600;
    Modifiers::SourcesChanged();
    EXPECT_DOUBLE_EQ(modifiers->ProcessStat(Stat::MONEY, 100), money * 2);
}

TEST(BootedGameFaults, WonRoundsReachTheLeaderboardAndItsButtonOpensIt) {
    BootedWorld world;
    auto* social = dynamic_cast<LocalSocialPlatform*>(&Services::Social());
    ASSERT_NE(social, nullptr);
    PlaceTurrets(3, 4);
    // Standing in round 3 means round 2 was won, which is why the checks below ask for at least 2.
    ASSERT_TRUE(world.Host().RunUntil([] { return Player::WorldData->RoundNumber >= 3; }, 60 * 240));
    EXPECT_GE(Player::GlobalData.HighestRoundAchieved, 2);
    // Scores are checked only when signed in; the button check below runs in both cases.
    if (social->IsAuthenticated()) {
        ASSERT_FALSE(social->ReportedScores().empty());
        EXPECT_GE(social->ReportedScores().back().Score, 2);
    }

    // Counted before the click, so earlier openings cannot satisfy the check.
    const int shown = social->LeaderboardUIShown();
    TutorialPlayer player(world.Host());
    player.Click(TutorialPlayer::OnScreen(world.Ui().LeaderboardButton->GetNode()));
    player.Run(5);
    EXPECT_EQ(social->LeaderboardUIShown(), shown + 1);
}

TEST(BootedGameFaults, TheHeroComesBackInTheSessionOfAFreshInstall) {
    BootedWorld world(false);
    if (!GameSettings::Instance().HeroEnabled)
        GTEST_SKIP() << "the hero is switched off in this build's settings";
    // The hero has to be absent first, or finding it active at the end would prove nothing.
    ASSERT_FALSE(HeroDude::Instance()->GetNode()->ActiveSelf());
    TutorialPlayer player(world.Host());
    ASSERT_TRUE(player.PlayOpening(6000));
    // Raises the round to 2 if the opening left it lower, and keeps a higher one: 1 becomes 2, 4
    // stays 4.
    Player::WorldData->RoundNumber = std::max<int>(Player::WorldData->RoundNumber, 2);
    player.Run(10);
    EXPECT_TRUE(HeroDude::Instance()->GetNode()->ActiveSelf());
}

} // namespace
} // namespace quorrel::testing
