/*
 * Runs the wave spawner on a built map and checks round figures, gem rewards, enemy selection,
 * spawn timing, movement and damage to the home. Tests choose a round, start it or spawn a single
 * enemy, then advance frames until a condition holds. Most build with false and start the spawning
 * themselves, which keeps other enemies out of the result. Settings and map changes that the scene
 * is to pick up are made before Build.
 */
#include "combat_fixture.h"

#include "analytics/vx_analytics.h"

namespace quorrel::testing {
namespace {

class WaveSpawnerTest : public CombatFixture {};

TEST_F(WaveSpawnerTest, RoundFiguresFollowTheRoundNumberAndTheOverride) {
    Build(false);
    struct Case {
        int round;
        bool levelOneOverride;
        int count;
        bool boss;
        bool mini;
    };
    // Counts are 10 plus twice the round's remainder by ten, so round 12 has 14. The override
    // gives 3 in round 4 but not in round 12, which is already level 2. Passing -1 asks for the
    // current round.
    const std::vector<Case> cases = {
        {1, false, 12, false, false},  {9, false, 28, false, false}, {10, false, 10, true, false},
        {19, false, 28, false, false}, {5, false, 20, false, true},  {15, false, 20, false, true},
        {4, true, 3, false, false},    {12, true, 14, false, false},
    };
    for (const auto& c : cases) {
        SetRound(c.round);
        Settings().RoundLevelEnemyCountOverrideEnabled = c.levelOneOverride;
        EXPECT_EQ(spawner->CalculateEnemyCount(-1), c.count) << "round " << c.round;
        EXPECT_EQ(spawner->IsBossRound(-1), c.boss) << "round " << c.round;
        EXPECT_EQ(spawner->IsMiniBossRound(-1), c.mini) << "round " << c.round;
    }
    SetRound(3);
    // The override wins over the round set just before: 25 / 10 + 1 gives level 3, where round 3
    // would give level 1.
    spawner->CurrentRoundOverride = 25;
    EXPECT_EQ(spawner->RoundLevel(), 3);
    EXPECT_EQ(spawner->CalculateEnemyCount(25), 20);
}

TEST_F(WaveSpawnerTest, GemsOnlyTheFirstTimeARoundIsBeaten) {
    Build(false);
    struct Case {
        int round;
        int highest;
        std::string source;
    };
    // A round counts as beaten only when the highest round lies above it. Round 10 still pays with
    // a highest round of 10, but not with 11.
    const std::vector<Case> cases = {
        {10, 10, "Boss"}, {10, 11, "already beaten"}, {5, 5, "MiniBoss"}, {7, 0, "normal round"}};
    for (const auto& c : cases) {
        SetRound(c.round);
        Player::WorldData->HighestRoundAchieved = c.highest;
        GemReward reward = spawner->CalculateGemReward(-1);
        EXPECT_EQ(reward.Source, c.source) << c.round;
        if (c.source == "Boss") {
            EXPECT_GE(reward.Gems, 10);
            EXPECT_LT(reward.Gems, 16);
        }
    }
    // The maximum is never drawn.
    Player::WorldData->HighestRoundAchieved = 0;
    // With a range of 4 to 5 the only possible draw is 4, and twenty draws make a wrongly included
    // 5 very likely to show.
    Settings().BossGemsMin = 4;
    Settings().BossGemsMax = 5;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(spawner->CalculateGemReward(10).Gems, 4);
}

TEST_F(WaveSpawnerTest, RoundEnemiesFollowTheListAndTheirFirstRound) {
    Build(false);
    Config::Enemies.push_back(MakeEnemy("late", false, 1));
    // The first round is inclusive: the enemy is missing in round 5 and present in round 6. The
    // result keeps the order of the configured list.
    Config::Enemies.back().InitialRound = 6;
    Settings().EnemyList = "zombie,late, brute";
    auto ids = [&](int round) {
        std::vector<std::string> out;
        for (const auto* e : spawner->GetRoundEnemies(round))
            out.push_back(e->Id);
        return out;
    };
    EXPECT_EQ(ids(5), (std::vector<std::string>{"zombie"}));
    EXPECT_EQ(ids(6), (std::vector<std::string>{"zombie", "late"}));
}

// The difficulty of 0 overrides the 500 health asked for, yet the enemy gets 1 point rather than
// 0, so it does not start out with no health.
TEST_F(WaveSpawnerTest, DifficultyZeroGivesOneHealthPoint) {
    Config::Enemies.front().Difficulty = 0;
    Build(false);
    Enemy* enemy = spawner->SpawnEnemy(Config::Enemies.front(), 500, 1);
    EXPECT_EQ(enemy->MaxHealth, 1);
    EXPECT_EQ(enemy->CurrentHealth, 1);
}

TEST_F(WaveSpawnerTest, BossRoundSpawnsItsEnemiesThenOneBoss) {
    Build(false);
    SetRound(10);
    spawner->BeginNextRound();
    ASSERT_EQ(spawner->SpawnTarget(), 10);
    // Taken before any enemy spawns, as the boss's health is compared with this figure below.
    double health = spawner->CalculateCurrentEnemyHealth();
    std::vector<Enemy*> seen;
    ASSERT_TRUE(RunUntil([&] { return !spawner->IsSpawning; }, 60 * 60));
    // Every spawn was taken into the active list, the boss last.
    const auto& active = spawner->ActiveEnemies;
    // The spawn target of 10 leaves the boss out, so the active list ends up with 11.
    ASSERT_EQ(active.size(), 11u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_FALSE(active[i]->IsBoss);
        EXPECT_EQ(active[i]->Definition->Id, "zombie");
    }
    Enemy* boss = active.back();
    EXPECT_TRUE(boss->IsBoss);
    EXPECT_EQ(boss->Definition->Id, "brute");
    // Multiplied out, the boss has 0.3 * 10 * 1.5 = 4.5 times the health of the round's normal
    // enemies.
    EXPECT_DOUBLE_EQ(boss->MaxHealth, health * 0.3 * 10 * 1.5f);
    EXPECT_FLOAT_EQ(boss->GetNode()->LocalScale().x, 2);
    EXPECT_EQ(Events("reward-ad-offered"), 1);
}

TEST_F(WaveSpawnerTest, SpawnsOnePerIntervalOfGameSpeedTime) {
    Build(false);
    // Round 3 has 10 + 2 * 3 = 16 enemies, so the eight spawns checked below do not run into the
    // target.
    SetRound(3);
    spawner->BeginNextRound();
    // The first enemy comes on the first frame, without waiting for an interval.
    Frames(1);
    EXPECT_EQ(spawner->Spawned(), 1);
    // 0.5 * 1.75 / EnemySpeed seconds apart.
    Seconds(0.875 * 3 + 0.01);
    EXPECT_EQ(spawner->Spawned(), 4);
    // At double game speed the next 1.75 s of real time hold 3.5 s of game time, which is four
    // intervals of 0.875 and takes the total from 4 to 8.
    Stats().RegisterProcessor([](Stat stat, double v) { return stat == Stat::GAME_SPEED ? v * 2 : v; });
    // The timer restarts on the frame of a spawn, so each interval lasts whole frames.
    Seconds(0.875 * 2 + 0.1);
    EXPECT_EQ(spawner->Spawned(), 8);
}

TEST_F(WaveSpawnerTest, NonstopRunSpawnsHalfTheOldRoundOfSuccessiveRoundsAndNoBoss) {
    Build(false);
    SetRound(10);
    // Whole-number division makes this 20. Each spawn then moves one round on, so the override
    // ends at 20, and rounds 10 and 20 bring no boss although they are multiples of ten.
    spawner->StartPrestigeNonstop(41 / 2);
    ASSERT_TRUE(RunUntil([&] { return !spawner->IsSpawning; }, 60 * 120));
    ASSERT_EQ(spawner->ActiveEnemies.size(), 20u);
    EXPECT_EQ(spawner->CurrentRoundOverride, 20);
    for (const Enemy* enemy : spawner->ActiveEnemies)
        EXPECT_FALSE(enemy->IsBoss);
    // The twelfth spawn has the health of round 12 at its level, times that round's count over ten.
    spawner->CurrentRoundOverride = 12;
    double expected = spawner->CalculateCurrentEnemyHealth() * spawner->CalculateEnemyCount(12) / 10.0;
    EXPECT_DOUBLE_EQ(spawner->ActiveEnemies[11]->MaxHealth, expected);
}

TEST_F(WaveSpawnerTest, KilledEnemyPaysTheRewardThroughMoney) {
    Build(false);
    SetRound(4);
    // The MONEY factor applies when the reward is paid, not inside CalculateMonsterReward, so the
    // balance grows by twice the figure that method returns.
    Stats().Apply(Stat::MONEY, "double", -1, 2, false);
    Stats().Apply(Stat::ENEMY_HEALTH, "tough", -1, 3, false);
    Enemy* enemy = Walker({-4, 0, 0});
    EXPECT_DOUBLE_EQ(enemy->MaxHealth, 100);
    double reward = spawner->CalculateMonsterReward();
    EXPECT_DOUBLE_EQ(reward, spawner->CalculateRawEnemyHealth() * 0.4);
    double before = Player::ActiveCurrency().Amount;
    // 150 damage exceeds the 100 health, so a single hit kills the enemy and triggers the payment.
    enemy->TakeDamage(150, {}, false);
    EXPECT_FALSE(enemy->Alive);
    EXPECT_TRUE(spawner->ActiveEnemies.empty());
    EXPECT_DOUBLE_EQ(Player::ActiveCurrency().Amount - before, reward * 2);
    EXPECT_EQ(feedback->Count("Enemy_Death"), 1);
}

TEST_F(WaveSpawnerTest, FollowPathEnemyBecomesTargetableHeadingForPointThree) {
    MapData map = MakeCombatMap();
    // The zone is a small one set at (40, 0, 40), which leaves the path index to decide: the enemy
    // cannot be targeted while heading for point 2, but can be once it heads for point 3.
    map.TargettableZone = {{40, 0, 40}, {1, 1, 1}};
    Build(map, false);
    Enemy* enemy = spawner->SpawnEnemy(Config::Enemies.front(), 100, 1);
    enemy->CurrentSpeed = 4;
    ASSERT_TRUE(RunUntil([&] { return enemy->CurrentTargetIndex >= 2; }, 600));
    EXPECT_FALSE(enemy->IsTargetable);
    ASSERT_TRUE(RunUntil([&] { return enemy->CurrentTargetIndex >= 3; }, 600));
    EXPECT_TRUE(enemy->IsTargetable);
}

TEST_F(WaveSpawnerTest, SingleDirectionEnemiesWalkStraightAtTheirSpeed) {
    MapData map = MakeCombatMap();
    map.EnemyMovementBehaviour = EnemyBehaviour::SingleDirection;
    // The direction has length 3, but only its heading counts. At speed 2, 60 frames move the
    // enemy by -2 on z; using the vector as it stands would give -6.
    map.EnemyMovementDirection = {0, 0, -3};
    Build(map, false);
    Enemy* enemy = spawner->SpawnEnemy(Config::Enemies.front(), 100, 1);
    enemy->CurrentSpeed = 2;
    Vector3 start = enemy->Position();
    Frames(60);
    Vector3 moved = enemy->Position() - start;
    EXPECT_NEAR(moved.z, -2, 0.05);
    EXPECT_NEAR(moved.x, 0, 1e-4);
}

TEST_F(WaveSpawnerTest, ReachingTheHomeCostsAHealthPointAndTheEnemy) {
    Build(false);
    Enemy* enemy = spawner->SpawnEnemy(Config::Enemies.front(), 100, 1);
    enemy->CurrentSpeed = 10;
    // One arrival is enough to bring the home to 0. The enemy leaves the active list at the same
    // time, and that ends the wait.
    ASSERT_TRUE(RunUntil([&] { return spawner->ActiveEnemies.empty(); }, 60 * 20));
    EXPECT_EQ(spawner->HomeHealth, 0);
    EXPECT_FALSE(enemy->Alive);
}

TEST_F(WaveSpawnerTest, MoveToDamageZoneEnemyDestroysATurretAfterItsAttackTime) {
    MapData map = MakeCombatMap();
    map.EnemyMovementBehaviour = EnemyBehaviour::MoveToDamageZone;
    Build(map, false);
    Merger* turret = Spawn(0, 0);
    Vector3 at = turret->GetNode()->Position();
    Enemy* enemy = spawner->SpawnEnemy(Config::Enemies.front(), 1e9, 1);
    // Placed 0.3 units from the turret, the enemy starts its attack within one frame. LastAttack
    // then holds the start time, and the turret must fall after AttackTime but no more than 0.05 s
    // later.
    enemy->SetPosition(at + Vector3(0.3f, 0, 0));
    Frames(1);
    EXPECT_TRUE(enemy->Attacked);
    double started = enemy->LastAttack;
    ASSERT_TRUE(RunUntil([&] { return !turret->Alive; }, 240));
    EXPECT_GT(VxTime::GetTime() - started, Enemy::AttackTime);
    EXPECT_LT(VxTime::GetTime() - started, Enemy::AttackTime + 0.05);
}

TEST_F(WaveSpawnerTest, BreachHomeLastsAboutNineSecondsOfOneEnemy) {
    Settings().BreachEnabled = true;
    Player::GlobalData.BreachTestGroup = BreachTestGroup::BreachGameplay;
    MapData map = MakeCombatMap();
    map.EnemyMovementBehaviour = EnemyBehaviour::MoveToDamageZone;
    Build(map, false);
    spawner->BeginNextRound();
    // BeginNextRound is needed for the home's 10 health, but spawning is stopped straight after it
    // so that only the enemy placed below wears the home down.
    spawner->IsSpawning = false;
    ASSERT_EQ(spawner->HomeHealth, 10);
    Enemy* enemy = spawner->SpawnEnemy(Config::Enemies.front(), 1e9, 1);
    enemy->SetPosition(spawner->HomeZonePosition);
    // The home must still stand after 8 s and be gone after 10 s, which brackets the nine seconds.
    Seconds(8.0);
    EXPECT_GT(spawner->HomeHealth, 0);
    Seconds(2.0);
    EXPECT_LE(spawner->HomeHealth, 0);
}

TEST_F(WaveSpawnerTest, UnparseableHealthFactorIsReportedAndKept) {
    Settings().RoundLevelHardCoding = "2.5,abc, 4";
    Build(false);
    // The unreadable entry becomes the neutral factor 1 and keeps its place, so level 3 still gets
    // 4. The space before the 4 does no harm, and the message counts levels from 1.
    EXPECT_EQ(spawner->RoundLevelHardCoding, (std::vector<float>{2.5f, 1, 4}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to parse round level modification from remote settings: "
                                              "RoundLevel: 2, String: abc"));
}

} // namespace
} // namespace quorrel::testing
