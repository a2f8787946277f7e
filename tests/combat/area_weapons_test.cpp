/*
 * Checks mines, slow zones, flags and the hero's shots against enemies placed by hand, reading
 * health, speed and position after a set time. Both fixtures build the board without starting the
 * round loop, so that no round brings in enemies the figures do not allow for. Mine and flag
 * damage is measured against the board's DPS, which is why those tests spawn turrets first and
 * read the DPS before any frame runs.
 */
#include "combat_fixture.h"

#include "combat/animation_triggers.h"
#include "combat/area_weapons.h"
#include "combat/board_weapons.h"
#include "combat/combat_formulas.h"
#include "combat/missile.h"

namespace quorrel::testing {
namespace {

// One mine, two overlapping slow zones and one flag lie along the path at x -4, far enough apart
// for a test to use one of them by itself. BoardWeapons is fetched after Build(), which creates
// the board it belongs to.
class AreaWeaponsTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        Player::GlobalData.MinefieldUnlocked = true;
        Player::GlobalData.SlowZoneUnlocked = true;
        Player::GlobalData.BurningFlagUnlocked = true;
        MapData map = MakeCombatMap();
        map.Mines = {{{-4, 0, 4}, 1, 2, 2}};
        map.SlowZones = {{{-4, 0, -4}, 1.5f}, {{-4, 0, -5}, 1.5f}};
        map.Flags = {{{-4, 0, 0}, {0, 0, 1}}};
        Build(map, false);
        weapons = BoardWeapons::Instance();
    }
    BoardWeapons* weapons = nullptr;
};

// Without turrets the DPS is 0 and so is the damage derived from it. The mine still goes off and
// the flag still finds a holder, so neither may depend on the damage being above 0.
TEST_F(AreaWeaponsTest, WithoutTurretsMinesAndFlagsDealNothing) {
    Enemy* walker = Walker({-4, 0, 4}, 50);
    Frames(1);
    EXPECT_TRUE(weapons->Mines.front()->Exploded);
    walker->SetPosition({-4, 0, 0});
    Seconds(1);
    EXPECT_EQ(weapons->Flags.front()->Holder(), walker);
    EXPECT_DOUBLE_EQ(walker->CurrentHealth, 50);
}

TEST_F(AreaWeaponsTest, MineHitsEveryEnemyNearbyOnceThenWaitsForTheNextRound) {
    Spawn(1, 2);
    Spawn(2, 2);
    double dps = board->GetCurrentDps();
    ASSERT_GT(dps, 0);
    // The mine is at z 4, so the three stand 0.5, 1.8 and 3 units away: the first sets it off, the
    // second is caught in the blast and the third is not. The huge health keeps them alive, so the
    // loss can be read exactly.
    Enemy* trigger = Walker({-4, 0, 4.5f}, 1e6);
    Enemy* near = Walker({-4, 0, 5.8f}, 1e6);
    Enemy* far = Walker({-4, 0, 7}, 1e6);
    Frames(1);
    Mine* mine = weapons->Mines.front();
    ASSERT_TRUE(mine->Exploded);
    EXPECT_DOUBLE_EQ(1e6 - trigger->CurrentHealth, dps * 2);
    EXPECT_DOUBLE_EQ(1e6 - near->CurrentHealth, dps * 2);
    EXPECT_DOUBLE_EQ(far->CurrentHealth, 1e6);
    EXPECT_EQ(feedback->Count("Explosion"), 1);
    // Now right on top of the mine, which is spent and must stay so until it is regenerated.
    far->SetPosition({-4, 0, 4});
    Frames(2);
    EXPECT_DOUBLE_EQ(far->CurrentHealth, 1e6);
    board->RegenerateMines();
    // The same object is armed again, so pointers to a mine stay good from round to round.
    EXPECT_FALSE(mine->Exploded);
}

TEST_F(AreaWeaponsTest, OverlappingSlowZonesHalveTheSpeedOnce) {
    // Half a unit from both zone centres. Slowing once per zone would give 0.25 instead of 0.5.
    Enemy* inBoth = Walker({-4, 0, -4.5f});
    Enemy* outside = Walker({-4, 0, 3});
    Frames(1);
    EXPECT_FLOAT_EQ(inBoth->CurrentSpeedMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(outside->CurrentSpeedMultiplier, 1);
    inBoth->SetPosition({-4, 0, 3});
    Frames(1);
    EXPECT_FLOAT_EQ(inBoth->CurrentSpeedMultiplier, 1);
}

TEST_F(AreaWeaponsTest, FlagBurnsItsHolderAndStaysPutWhenItDies) {
    Spawn(1, 3);
    // The turret's own fire would blur the burn figure; it holds its fire on a merging tile.
    Tile(1).Definition->TileType = TileType::MERGING;
    double dps = board->GetCurrentDps();
    Flag* flag = weapons->Flags.front();
    // The burn takes half the DPS each second, so this health lasts 1.5 seconds. With a DPS of 100
    // that is 75 health, of which 25, a third, is left after one second.
    Enemy* holder = Walker({-4, 0, 0.5f}, dps * 0.5 * 1.5);
    Enemy* bystander = Walker({-4, 0, 8});
    Frames(1);
    ASSERT_EQ(flag->Holder(), holder);
    Seconds(1);
    EXPECT_NEAR(holder->CurrentHealth / holder->MaxHealth, 1.0 / 3, 0.05);
    ASSERT_TRUE(RunUntil([&] { return !holder->Alive; }, 60));
    Frames(2);
    // Where the holder died. The flag must not go home while another enemy is alive, even one too
    // far off to take it.
    Vector3 resting = flag->GetNode()->Position();
    Seconds(1);
    EXPECT_EQ(flag->Holder(), nullptr);
    EXPECT_EQ(flag->GetNode()->Position(), resting);
    bystander->SetPosition(resting + Vector3(0.5f, 0, 0));
    Frames(1);
    EXPECT_EQ(flag->Holder(), bystander);
    // With no enemy left the flag returns to its starting place.
    spawner->RemoveEnemies();
    Seconds(2);
    EXPECT_NEAR((flag->GetNode()->Position() - flag->InitialPosition).Magnitude(), 0, 0.01);
}

class HeroTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        Build(false);
        hero = HeroDude::Instance();
        hero->Initialize();
    }
    HeroDude* hero = nullptr;
};

TEST_F(HeroTest, ShotDamageAtLevelsOneAndTen) {
    struct Case {
        int level;
        float damage;
    };
    for (const Case& c : std::vector<Case>{{1, 6.787094f}, {10, 10.5f}, {20, 18.5f}}) {
        Player::WorldData->HeroLevel = c.level;
        EXPECT_NEAR(hero->ShotDamage(), c.damage, 1e-4) << c.level;
    }
    // Doubles the damage of level 10, from 10.5 to 21.
    Stats().Apply(Stat::DAMAGE, "boost", -1, 2, false);
    Player::WorldData->HeroLevel = 10;
    EXPECT_FLOAT_EQ(hero->ShotDamage(), 21);
}

TEST_F(HeroTest, TwoTapsWithinTheCooldownStartOneAttack) {
    Enemy* enemy = Walker({-4, 0, -4}, 1e6);
    Seconds(0.3);
    hero->TryShoot();
    // The second tap comes three frames after the first. It still shows its tap effect, hence two
    // taps, but only one shot is fired.
    Frames(3);
    hero->TryShoot();
    Seconds(1);
    EXPECT_EQ(hero->ShotsFired(), 1);
    EXPECT_EQ(feedback->Taps, 2);
    EXPECT_LT(enemy->CurrentHealth, 1e6);
    EXPECT_NEAR(enemy->DibsDamage, 0, 1e-6);
    Seconds(0.3);
    hero->TryShoot();
    Seconds(1);
    EXPECT_EQ(hero->ShotsFired(), 2);
}

TEST_F(HeroTest, TapWithNoEnemiesOnlyShowsTheTapEffect) {
    hero->TryShoot();
    Seconds(1);
    EXPECT_EQ(hero->ShotsFired(), 0);
    EXPECT_EQ(feedback->Taps, 1);
    EXPECT_EQ(hero->VisualAnimator->TriggerCount("Projectile Attack"), 0);
}

TEST_F(HeroTest, RoundEventsDriveTheAnimation) {
    spawner->OnRoundEnd.Fire(false);
    EXPECT_EQ(hero->VisualAnimator->TriggerCount("Jump"), 1);
    spawner->OnRoundStart.Fire(2);
    EXPECT_EQ(hero->VisualAnimator->LastTrigger(), "ReturnToIdle");
    EXPECT_FLOAT_EQ(hero->VisualAnimator->Speed, 4);
    // The same event as the first one, but after this round start it adds no jump; it only brings
    // the speed back from 4 to 1. The event with true jumps again.
    spawner->OnRoundEnd.Fire(false);
    EXPECT_EQ(hero->VisualAnimator->TriggerCount("Jump"), 1);
    EXPECT_FLOAT_EQ(hero->VisualAnimator->Speed, 1);
    spawner->OnRoundEnd.Fire(true);
    EXPECT_EQ(hero->VisualAnimator->TriggerCount("Jump"), 2);
}

} // namespace
} // namespace quorrel::testing
