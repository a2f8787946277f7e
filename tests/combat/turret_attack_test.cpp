/*
 * Puts turrets on board tiles, places walkers in front of them and runs frames to check firing
 * rate, critical hits, targeting, missiles and supercharge. Walkers mostly get 1e12 health so that
 * they outlast the measurement. Firing is read from the counters on TurretAttack, while damage
 * shows up first as a reservation on the enemy and later as a landed missile. The supercharge
 * tests follow its end time on the game clock through activation, merging and the ad reward.
 */
#include "combat_fixture.h"

#include "combat/board_weapons.h"
#include "combat/combat_context.h"
#include "combat/missile.h"
#include "combat/supercharge.h"

namespace quorrel::testing {
namespace {

class TurretAttackTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        Build(false);
    }
    // Frame times at which the turret's shot count grew, over `seconds`.
    std::vector<double> ShotTimes(TurretAttack& attack, double seconds) {
        std::vector<double> times;
        // Shots fired before the call are left out by starting from the current count. Several
        // shots within one frame yield a single time, since the count is compared once per frame.
        int64_t shots = attack.ShotsFired();
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            Frames(1);
            if (attack.ShotsFired() > shots)
                times.push_back(Time::GameTime());
            shots = attack.ShotsFired();
        }
        return times;
    }
    static double Mean(const std::vector<double>& gaps) {
        double sum = 0;
        for (double g : gaps)
            sum += g;
        // An empty list would divide zero by zero and give NaN, so callers check the number of
        // gaps first.
        return sum / double(gaps.size());
    }
    static std::vector<double> Gaps(const std::vector<double>& times) {
        std::vector<double> gaps;
        // Starting at 1 pairs each time with the one before it. Fewer than two times give no gaps.
        for (size_t i = 1; i < times.size(); ++i)
            gaps.push_back(times[i] - times[i - 1]);
        return gaps;
    }
};

TEST_F(TurretAttackTest, FiresAtTheWorldRateWithJitterAndAttackSpeed) {
    struct Case {
        double attackSpeed;
        double interval;
    };
    for (const Case& c : std::vector<Case>{{1, 0.5}, {2, 0.25}}) {
        Merger* turret = Spawn(c.attackSpeed == 1 ? 1 : 2, 0);
        Walker({-4, 0, 1.5f}, 1e12);
        // A duration of -1 makes the bonus permanent, so it cannot run out during the 30 seconds
        // measured.
        if (c.attackSpeed != 1)
            Stats().Apply(Stat::ATTACK_SPEED, "fast", -1, c.attackSpeed, false);
        // A second of firing passes unmeasured, which keeps the start of the engagement out of the
        // gaps.
        Frames(60);
        auto gaps = Gaps(ShotTimes(*Attack(turret), 30));
        ASSERT_GT(gaps.size(), 20u);
        EXPECT_NEAR(Mean(gaps), c.interval, 0.02) << c.attackSpeed;
        for (double gap : gaps) {
            // A gap may stray by 0.1 seconds of jitter, plus one frame because shots are seen only
            // at frame ends. At attack speed 1 that allows about 0.383 to 0.617 around 0.5.
            EXPECT_GE(gap, c.interval - 0.1 - 1.0 / 60) << c.attackSpeed;
            EXPECT_LE(gap, c.interval + 0.1 + 1.0 / 60) << c.attackSpeed;
        }
        spawner->RemoveEnemies();
        // The tile lets go of the turret before its node is destroyed, so it is not left holding a
        // dead one, and the next case meets neither the old turret nor the old walker.
        Tile(c.attackSpeed == 1 ? 1 : 2).ClearOccupant();
        Destroy(turret->GetNode());
        Frames(1);
    }
}

TEST_F(TurretAttackTest, MergedTurretFiresAtOnceAndCritically) {
    Merger* turret = Spawn(1, 3);
    TurretAttack* attack = Attack(turret);
    Enemy* enemy = Walker({-4, 0, 1.5f}, 1e12);
    // The flag forces one critical shot and is used up by it. The enemy has five times the normal
    // damage reserved against it as soon as the shot is counted.
    turret->JustMerged = true;
    ASSERT_TRUE(RunUntil([&] { return attack->ShotsFired() > 0; }, 30));
    EXPECT_EQ(attack->ShotsFired(), 1);
    EXPECT_EQ(attack->CriticalShots(), 1);
    EXPECT_FALSE(turret->JustMerged);
    EXPECT_DOUBLE_EQ(enemy->DibsDamage, Config::Mergers[3].DamagePerShot() * 5);
}

TEST_F(TurretAttackTest, CritChanceOfOneQuarterOnAFixedSeed) {
    Merger* turret = Spawn(1, 0);
    Walker({-4, 0, 1.5f}, 1e12);
    // The numbers fit a chance taken from the part of the stat above 1: 1 * 1.25 leaves 0.25, and
    // without bonuses 1 leaves 0, as the next test finds.
    Stats().RegisterProcessor([](Stat stat, double v) { return stat == Stat::CRIT_CHANCE ? v * 1.25 : v; });
    // Tenfold speed gathers a large sample. At 400 shots the standard error of a 0.25 share is
    // about 0.022, so the 0.04 tolerance needs well over that number, or the fixed seed, to hold
    // steadily.
    Stats().Apply(Stat::ATTACK_SPEED, "fast", -1, 10, false);
    Seconds(60);
    TurretAttack* attack = Attack(turret);
    ASSERT_GT(attack->ShotsFired(), 400);
    double share = double(attack->CriticalShots()) / double(attack->ShotsFired());
    EXPECT_NEAR(share, 0.25, 0.04);
}

TEST_F(TurretAttackTest, WithoutBonusesNoShotIsCritical) {
    Merger* turret = Spawn(1, 0);
    Walker({-4, 0, 1.5f}, 1e12);
    Seconds(20);
    EXPECT_GT(Attack(turret)->ShotsFired(), 30);
    EXPECT_EQ(Attack(turret)->CriticalShots(), 0);
}

TEST_F(TurretAttackTest, OriginalPathLimitsTheRangeToTheTileRadius) {
    Settings().OriginalPath = true;
    Merger* turret = Spawn(0, 0);
    Vector3 at = turret->GetNode()->Position();
    // The distances bracket the radius: 4.5 is outside and 3.5 inside. Moving to 6 then shows that
    // a target already held is dropped within two frames once it leaves the range.
    Enemy* far = Walker(at + Vector3(0, 0, 4.5f), 1e12);
    Seconds(2);
    EXPECT_EQ(Attack(turret)->ShotsFired(), 0);
    far->SetPosition(at + Vector3(0, 0, 3.5f));
    Seconds(2);
    EXPECT_GT(Attack(turret)->ShotsFired(), 0);
    far->SetPosition(at + Vector3(0, 0, 6));
    Frames(2);
    EXPECT_EQ(Attack(turret)->CurrentEnemy(), nullptr);
}

TEST_F(TurretAttackTest, ShotsInFlightReserveTheirTargetUntilTheyLand) {
    Merger* first = Spawn(0, 5);
    // Health for one and a half shots: the first reserves 1.0 of the 1.5 and leaves the enemy open
    // to aim at, the second brings the total to 2.0 and closes it.
    Enemy* enemy = Walker({-4, 0, 10}, Config::Mergers[5].DamagePerShot() * 1.5);
    // A forced critical would reserve five shots' worth at once and close the target after a
    // single shot.
    first->JustMerged = false;
    ASSERT_TRUE(RunUntil([&] { return Attack(first)->ShotsFired() >= 2; }, 120));
    // The second shot took the reservation past the health: nobody else may aim at the enemy now.
    EXPECT_FALSE(enemy->CanTarget());
    Merger* second = Spawn(1, 0);
    Frames(1);
    EXPECT_EQ(Attack(second)->CurrentEnemy(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return !enemy->Alive; }, 240));
    EXPECT_TRUE(BoardWeapons::Instance()->Missiles.size() <= 1);
}

TEST_F(TurretAttackTest, MissileWhoseTargetDiedLandsHarmlessly) {
    Merger* turret = Spawn(0, 0);
    Enemy* enemy = Walker({-4, 0, 10}, 1e12);
    ASSERT_TRUE(RunUntil([&] { return !BoardWeapons::Instance()->Missiles.empty(); }, 120));
    // The missile is still read after landing, so it has to exist at that point even though its
    // target is gone.
    Missile* missile = BoardWeapons::Instance()->Missiles.front();
    enemy->TakeDamage(2e12, {}, false);
    ASSERT_FALSE(enemy->Alive);
    ASSERT_TRUE(RunUntil([&] { return missile->Landed(); }, 240));
    EXPECT_EQ(missile->Target(), nullptr);
    (void)turret;
}

TEST_F(TurretAttackTest, MergingTileNeverChargesOrSearchesAndItsHeadRests) {
    Merger* turret = Spawn(4, 0);
    Walker({-2, 0, -1.5f}, 1e12);
    // Three seconds would be about six shots at the normal rate, so a count of zero cannot be mere
    // delay.
    Seconds(3);
    TurretAttack* attack = Attack(turret);
    EXPECT_EQ(attack->ShotsFired(), 0);
    EXPECT_EQ(attack->CurrentCooldownTime(), 0);
    EXPECT_EQ(attack->CurrentEnemy(), nullptr);
    EXPECT_EQ(turret->Visual->Head->LocalRotation(), Quaternion::Identity());
}

TEST_F(TurretAttackTest, DeadTurretShowsItsRubbleAndHoldsFire) {
    Merger* turret = Spawn(1, 0);
    Walker({-4, 0, 1.5f}, 1e12);
    turret->KillMerger();
    // Long enough for about four shots from a living turret, with the walker in plain reach.
    Seconds(2);
    EXPECT_EQ(Attack(turret)->ShotsFired(), 0);
    EXPECT_TRUE(turret->RubbleVisual->ActiveSelf());
    EXPECT_FALSE(turret->VisualRoot->ActiveSelf());
}

TEST_F(TurretAttackTest, SuperchargeTakesEffectHalfASecondIntoAnEngagement) {
    Merger* turret = Spawn(1, 0);
    auto* charge = turret->GetNode()->GetComponent<SuperchargableTurret>();
    // The end time is a point on the game clock, not a duration, and it runs on while the turret
    // has no target.
    charge->ActivateSupercharge(CombatContext::GameClock() + 60);
    Seconds(1);
    EXPECT_TRUE(charge->Supercharged);
    EXPECT_FALSE(charge->SuperchargeWarmedUp) << "no target, no boost";

    Walker({-4, 0, 1.5f}, 1e12);
    // Checks at 0.4 and 0.6 seconds lie on either side of the half-second warm-up, with room for
    // frame rounding. Once warm, the gap falls from 0.5 to a quarter of it, 0.125.
    Seconds(0.4);
    EXPECT_FALSE(charge->SuperchargeWarmedUp);
    Seconds(0.2);
    EXPECT_TRUE(charge->SuperchargeWarmedUp);
    auto gaps = Gaps(ShotTimes(*Attack(turret), 10));
    ASSERT_GT(gaps.size(), 20u);
    EXPECT_NEAR(Mean(gaps), 0.125, 0.02);

    spawner->RemoveEnemies();
    // Losing the target takes the warm-up away at once but not the charge, which ends only when
    // its 60 seconds are over.
    Frames(2);
    EXPECT_FALSE(charge->SuperchargeWarmedUp);
    Seconds(60);
    EXPECT_FALSE(charge->Supercharged);
}

TEST_F(TurretAttackTest, MergingCarriesARunningSuperchargeOver) {
    Merger* kept = Spawn(1, 0);
    Merger* dragged = Spawn(2, 0);
    float end = CombatContext::GameClock() + 42;
    dragged->GetNode()->GetComponent<SuperchargableTurret>()->ActivateSupercharge(end);
    // The dragged turret goes into the one on tile 1, which survives at index 1. It takes over the
    // same end time, so merging neither restarts nor extends the charge.
    Tile(1).TryMerge(*dragged, false);
    Frames(1);
    ASSERT_EQ(kept->Definition->Index, 1);
    auto* charge = kept->GetNode()->GetComponent<SuperchargableTurret>();
    EXPECT_TRUE(charge->Supercharged);
    EXPECT_FLOAT_EQ(charge->SuperchargeTimeEnd, end);
}

TEST_F(TurretAttackTest, PromptPlacementFollowsThePathSide) {
    Merger* turret = Spawn(1, 0);
    auto* charge = turret->GetNode()->GetComponent<SuperchargableTurret>();
    struct Case {
        PathSide side;
        Vector3 position;
        float rotation;
        bool vertical;
    };
    const std::vector<Case> cases = {{PathSide::Above, {0, 1, -0.75f}, -90, true},
                                     {PathSide::Below, {0, 1, 0.75f}, -90, true},
                                     {PathSide::Right, {1.25f, 1, -0.5f}, 180, false},
                                     {PathSide::Left, {-1.25f, 1, -0.5f}, 0, false}};
    for (const auto& c : cases) {
        // The side is set before the call because the prompt is placed during it. Above and Below
        // differ only in the sign of z; Right and Left mirror x and turn the pointer by 180
        // degrees.
        Tile(1).Definition->PathSide = c.side;
        charge->OnNewParentTile(Tile(1));
        EXPECT_EQ(charge->PromptPosition, c.position);
        EXPECT_EQ(charge->PointerRotation, c.rotation);
        EXPECT_EQ(charge->VerticalPrompt, c.vertical);
    }
}

TEST_F(TurretAttackTest, SuperchargeOfferGrantsSixtySecondsOnReward) {
    Merger* turret = Spawn(1, 0);
    auto* charge = turret->GetNode()->GetComponent<SuperchargableTurret>();
    charge->PromptSupercharge();
    EXPECT_TRUE(charge->SuperchargePrompted);
    ads->CanOpen = true;
    charge->SuperchargeButtonPressed();
    EXPECT_FALSE(charge->SuperchargePrompted);
    ASSERT_EQ(ads->Offers.size(), 1u);
    const AdBonusOffer& offer = ads->Offers.front();
    EXPECT_EQ(offer.SinkId, "Supercharge");
    EXPECT_EQ(offer.PlacementId, "DefaultRewardedVideo");
    // The analytic id counts levels from 1 and pads to three digits, so definition 0 reads as 001.
    EXPECT_EQ(offer.RewardAnalyticId, "Lvl_001");
    EXPECT_EQ(offer.Items.front().Description, "Supercharge your turret to 4X speed!");
    // The test stands in for a watched ad. The 60 seconds run from the moment of the reward, with
    // a small tolerance for float clock values.
    offer.OnReward();
    EXPECT_TRUE(charge->Supercharged);
    EXPECT_NEAR(charge->SuperchargeTimeEnd - CombatContext::GameClock(), 60, 0.01);
}

} // namespace
} // namespace quorrel::testing
