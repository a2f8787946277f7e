/*
 * Plays rounds of the current board in fixed time steps, without drawing, to find how far a player
 * would have got while away and what that earned. Simulate estimates a number of rounds from the
 * time, tests the furthest with SimulateRound, searches for the last winnable one if that fails,
 * and prices the result through GetRewardsUntil. Stats come from SimulatedModifiers, a shared
 * object whose boost clocks each round sets anew, so simulations cannot be interleaved. Its boosts
 * come from a snapshot in the world record, held until Reset. Round number and balances stay
 * untouched; the caller deals the result.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "combat/combat_context.h"
#include "combat/enemies.h"
#include "combat/wave_formulas.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/collections.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "platform/frame_time.h"
#include "progression/player.h"
#include "progression/record_json.h"
#include "progression/stat_processors.h"

namespace quorrel {

namespace {

// Sets the spawner's round override for the length of a scope and puts the earlier value back, even when the
// scope is left by an exception (a non-stop run keeps its own override).
class RoundOverride {
public:
    RoundOverride(Enemies& spawner, int round) : spawner(spawner), before(spawner.CurrentRoundOverride) {
        spawner.CurrentRoundOverride = round;
    }
    ~RoundOverride() { spawner.CurrentRoundOverride = before; }
    // A copy would put the earlier round back a second time, perhaps over a newer override.
    RoundOverride(const RoundOverride&) = delete;
    RoundOverride& operator=(const RoundOverride&) = delete;

private:
    Enemies& spawner;
    int before;
};

// The figures of one round. Health and kill money follow the round simulated, not the round being played, so a
// later round is priced as the spawner will price it once the player gets there.
struct RoundFigures {
    // Ordinary enemies; a mini-boss comes on top of this count.
    int Count = 0;
    double Health = 0;
    // Per kill, before the simulated MONEY stat is applied.
    double KillReward = 0;
    GemReward Gems;
    bool Mini = false;
};

RoundFigures FiguresOf(Enemies& spawner, int round) {
    // Stays in force until the return, so it covers the stat call and the spawner's own figures
    // below.
    RoundOverride scope(spawner, round);
    const WorldDefinition& world = spawner.World();
    const GameSettings& settings = CombatContext::Settings();
    EnemyHealthInputs in;
    in.RoundLevel = WaveFormulas::RoundLevel(round, world.RoundDifficultyStep);
    in.RoundNumber = round;
    in.EnemyHealthScaling = world.EnemyHealthScaling;
    in.SettingsHealthMultiplier = settings.EnemyHealthMultiplier;
    in.WorldHealthMultiplier = world.EnemyHealthMultiplier;
    in.OriginalPath = settings.OriginalPath;
    in.BreachGameplay = spawner.InBreachGameplay();
    in.RoundLevelHardCoding = spawner.RoundLevelHardCoding;
    double raw = WaveFormulas::RawEnemyHealth(in);

    RoundFigures figures;
    figures.Count = spawner.CalculateEnemyCount(round);
    // The stat changes how much health must be shot away but not the reward, which is priced from
    // the raw value: raw 100 with a GoldMultiplier of 2 pays 80 per kill.
    figures.Health = CombatContext::ProcessStat(Stat::ENEMY_HEALTH, raw);
    // A kill never costs money, as in the real game.
    figures.KillReward = std::max(0.0, raw * 0.4 * world.GoldMultiplier);
    figures.Gems = spawner.CalculateGemReward(round);
    figures.Mini = spawner.IsMiniBossRound(round);
    return figures;
}

// NaN, infinite and negative sums all become 0 with a log line, so a broken figure does not reach
// the player's money.
double Finite(double money, const char* what) {
    if (std::isfinite(money) && money >= 0)
        return money;
    Vx::LogError("[Simulator] % came out as %; paying 0", what, money);
    return 0;
}

// The money a round earns per simulated second, times `seconds`; nothing for a round that took no time.
double RateFor(const SimulatedRound& round, double seconds) {
    if (seconds <= 0 || !(round.Time > 0))
        return 0;
    // A round, won or lost, that made 300 in 60 simulated seconds pays 3000 for 600 seconds away.
    return Finite(seconds * round.Money / round.Time, "The money rate of a round");
}

// The simulated stats one step reads.
struct StepFactors {
    double AttackSpeed = 1, CritChance = 1, Damage = 1, EnemySpeed = 1, GameSpeed = 1;
    void Read(const SimulatedModifiers& modifiers, double shotsPerSecond) {
        // Starts from the shots per second, so the result is a rate, whereas the stats below start
        // from 1 and are plain factors.
        AttackSpeed = modifiers.ProcessStat(Stat::ATTACK_SPEED, shotsPerSecond);
        CritChance = modifiers.ProcessStat(Stat::CRIT_CHANCE, 1.0);
        Damage = modifiers.ProcessStat(Stat::DAMAGE, 1.0);
        EnemySpeed = modifiers.ProcessStat(Stat::ENEMY_SPEED, 1.0);
        GameSpeed = modifiers.ProcessStat(Stat::GAME_SPEED, 1.0);
    }
};

// Drops the height, so that the home zone is compared on the ground plane.
Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

} // namespace

// One object for the whole program. Its clocks and multipliers outlive a simulation, which is why
// each round and each pricing run sets the clocks before reading a stat.
SimulatedModifiers& SimulatedModifiers::Instance() {
    static SimulatedModifiers instance;
    return instance;
}

void SimulatedModifiers::TakeSnapshot() {
    WorldSimulatorState state;
    // Through the save text, as the state is saved, so a boost that cannot be saved cannot be simulated either.
    std::string text = record_json::Write(Player::GlobalData.ActiveBoosts).dump();
    std::vector<ActiveBoost> boosts;
    try {
        record_json::Read(nlohmann::json::parse(text), boosts, "ActiveBoosts");
    } catch (const std::exception& error) {
        Vx::Assert(false, std::string("Failed to deserialize boosts: ") + error.what());
    }
    state.TimeNow = VxTime::GetTime();
    for (const ActiveBoost& boost : boosts) {
        SimulatedActiveBoost simulated;
        simulated.Boost = boost.Boost;
        simulated.StartTime = boost.StartTime;
        // StartTime stays the real one, so a boost keeps just its unused part: started at 1000 for
        // 600 seconds and caught at 1300, it has 300 left.
        simulated.TickTime = state.TimeNow;
        state.Boosts.push_back(simulated);
    }
    // The record takes its copy before the move below empties `state`.
    Player::WorldData->SimulatorState = state;
    WorldState = std::move(state);
}

void SimulatedModifiers::Initialize() {
    // A stored snapshot takes precedence over the boosts active now, so the absence is played with
    // what was running when the snapshot was taken.
    if (Player::WorldData->SimulatorState)
        WorldState = *Player::WorldData->SimulatorState;
    else
        TakeSnapshot();
    SetOffsetTime(0);
}

// Places the clocks `t` seconds after the snapshot and drops any earlier progress, whereas
// UpdateModifiers adds to where they stand.
void SimulatedModifiers::SetOffsetTime(double t) {
    for (SimulatedActiveBoost& boost : WorldState.Boosts)
        boost.TickTime = WorldState.TimeNow + t;
}

void SimulatedModifiers::UpdateModifiers(double dt) {
    for (SimulatedActiveBoost& boost : WorldState.Boosts)
        boost.TickTime += dt;
}

double SimulatedModifiers::ProcessStat(Stat stat, double in) const {
    double value = in;
    if (auto it = AllMultiplers.find(stat); it != AllMultiplers.end())
        for (const auto& [id, modifier] : it->second)
            if (modifier.IsActive())
                value *= modifier.Value;
    for (const SimulatedActiveBoost& boost : WorldState.Boosts)
        if (boost.Boost.Stat == stat && boost.TickTime < boost.StartTime + boost.Boost.Duration)
            value *= boost.Boost.Multiplier;
    if (auto bonuses = Config::PrestigeBonuses.find(Player::WorldId); bonuses != Config::PrestigeBonuses.end())
        value = ProcessPrestigeBonuses(bonuses->second, stat, value);
    return value;
}

void SimulatedModifiers::Apply(Stat stat, const std::string& id, int64_t duration, double value, bool isGameTime) {
    // The unsigned cast makes a negative stat value fail the same test as one beyond ATTACK_SPEED.
    if (static_cast<uint32_t>(stat) > static_cast<uint32_t>(Stat::ATTACK_SPEED)) {
        Vx::LogError("[Simulator] Unhandled stat %", stat);
        return;
    }
    auto& byId = AllMultiplers[stat];
    auto it = byId.find(id);
    if (it != byId.end()) {
        // A repeated id lengthens the entry and keeps its first value: 60 and then 30 seconds give
        // 90.
        it->second.Duration += static_cast<double>(duration);
        return;
    }
    StatModifier modifier;
    modifier.Id = id;
    modifier.Stat = stat;
    modifier.Permanent = duration < 0;
    modifier.Duration = static_cast<double>(duration);
    modifier.IsGameTime = isGameTime;
    modifier.Value = value;
    byId.emplace(id, std::move(modifier));
}

double SimulatedModifiers::GetTimeRemaining(Stat stat, const std::string& id) const {
    auto byStat = AllMultiplers.find(stat);
    if (byStat == AllMultiplers.end())
        return 0;
    auto it = byStat->second.find(id);
    // 0 is returned for a permanent modifier as well as for a missing one, so it does not prove
    // that nothing is active.
    if (it == byStat->second.end() || it->second.Permanent)
        return 0;
    return std::max(0.0, it->second.Duration - it->second.CurrentTime);
}

void Simulator::UpdateZombie(Zombie& zombie, const Enemies& spawner, double dt, double speedFactor) {
    if (!zombie.Alive)
        return;
    const WorldDefinition& world = spawner.World();
    double step =
        double(zombie.CurrentSpeed * float(dt) * world.EnemySpeed * zombie.CurrentSpeedMultiplier) * speedFactor;
    if (spawner.InBreachGameplay())
        step *= spawner.BreachEnemySpeedModifier;

    Vector3 direction;
    switch (spawner.EnemyMovementBehaviour) {
    case EnemyBehaviour::SingleDirection:
        direction = spawner.EnemyMovementDirection;
        break;
    case EnemyBehaviour::FollowPath: {
        // Within 0.1 of a point the next one becomes the target. Past the last point the zombie is
        // out of play but marked ReachedEnd, which SimulateRound takes as a lost round and not as
        // a kill.
        if ((zombie.TargetPoint - zombie.Position).Magnitude() < 0.1f) {
            zombie.CurrentTargetIndex += 1;
            if (zombie.CurrentTargetIndex >= int(spawner.Points.size())) {
                zombie.Alive = false;
                zombie.ReachedEnd = true;
                return;
            }
            zombie.TargetPoint = spawner.Points[size_t(zombie.CurrentTargetIndex)];
            if (zombie.CurrentTargetIndex > 2)
                zombie.IsTargetable = true;
        }
        Vector3 toward = (zombie.TargetPoint - zombie.Position).Normalized();
        // The first step has no earlier direction to blend from and heads straight for the target.
        Vector3 start = zombie.LastMoveDirection == Vector3{} ? toward : zombie.LastMoveDirection;
        // A turn is eased by a quarter per step and the result is not normalised: from (1,0,0)
        // toward (0,0,1) it is (0.75,0,0.25), about 0.79 long, so a zombie walks slower through a
        // bend.
        direction = Lerp(start, toward, 0.25f);
        break;
    }
    default:
        throw std::out_of_range("EnemyMovementBehaviour");
    }
    zombie.LastMoveDirection = direction;
    // Tested at the position before this step's move. Once set, the flag stays set for the rest of
    // the round.
    if (spawner.TargettableRect.Contains(zombie.Position))
        zombie.IsTargetable = true;
    zombie.Position += direction * float(step);
    // Walking in one direction has no last point; the home zone is where such a zombie gets through.
    if (spawner.EnemyMovementBehaviour == EnemyBehaviour::SingleDirection &&
        spawner.HomeRect.Contains(Flat(zombie.Position))) {
        zombie.Alive = false;
        zombie.ReachedEnd = true;
    }
}

// Each step spawns, shoots, walks and then advances the clocks, in that order. The round is won
// when the whole wave is dead, and lost at the first zombie that gets through or at the time
// limit. A lost round still pays for its kills but gives no gems.
SimulatedRound Simulator::SimulateRound(int round, double timeOffset) {
    Enemies* spawner = Enemies::TryInstance();
    GameBoard* board = GameBoard::TryInstance();
    if (!spawner || !board) {
        Vx::LogError("[Simulator] No world is loaded; round % cannot be simulated", round);
        return {};
    }
    const RoundFigures figures = FiguresOf(*spawner, round);
    SimulatedModifiers& modifiers = SimulatedModifiers::Instance();
    // The round starts `timeOffset` seconds after the snapshot, so boosts that have run out by
    // then no longer help it.
    modifiers.SetOffsetTime(timeOffset);

    const WorldDefinition& world = spawner->World();
    const GameSettings& settings = CombatContext::Settings();
    std::vector<SimulatedTurret> turrets;
    for (const Merger* merger : board->Mergers) {
        const GroundTileDefinition* tile = merger && merger->ParentTile ? merger->ParentTile->Definition : nullptr;
        if (!merger->Definition || !tile || tile->TileType != TileType::ATTACKING)
            continue;
        SimulatedTurret turret;
        turret.Position = merger->ParentTile->GetNode()->Position();
        turret.Definition = merger->Definition;
        turret.ParentTile = tile;
        turrets.push_back(turret);
    }

    std::vector<const EnemyDefinition*> kinds = spawner->GetRoundEnemies(round);
    if (kinds.empty() || spawner->Points.empty()) {
        Vx::LogError("[Simulator] Round % has no enemy kind or no path; it counts as lost", round);
        return {};
    }
    const EnemyDefinition* bossKind = nullptr;
    for (const EnemyDefinition* kind : kinds)
        if (kind->CanBoss) {
            bossKind = kind;
            break;
        }
    // Without a kind that can be a boss the mini-boss is left out. With one, a Count of 20 makes a
    // wave of 21, the boss spawning last.
    const bool mini = figures.Mini && bossKind;
    const int length = figures.Count + (mini ? 1 : 0);

    // Its own sequence per round, so a simulation neither shifts the game's random numbers nor depends on them.
    VxRandom random(uint64_t(round) * 7919u + 17u);
    const int fps = std::max(1, Time::TargetFrameRate());
    const double dt = 1.0 / fps;
    // Faster enemies also come faster, 0.875 seconds apart at an EnemySpeed of 1 and 0.4375 at 2,
    // which keeps the distance between them the same.
    const double spawnInterval = 1.75 / world.EnemySpeed * 0.5;
    const int maxSteps = int(MaxRoundSeconds * fps);
    // The live registry's game speed and the simulated stats read once per step: every factor multiplies, so the
    // figures are the same as per-shot calls.
    const double liveGameSpeed = CombatContext::ProcessStat(Stat::GAME_SPEED, 1.0);

    // Without boosts in the snapshot nothing changes with simulated time, so the factors are read once.
    const bool steady = modifiers.WorldState.Boosts.empty() && modifiers.AllMultiplers.empty();
    StepFactors factors;

    // Dead zombies stay in the list, because turrets remember their target by its index.
    std::vector<Zombie> zombies;
    zombies.reserve(size_t(std::max(0, length)));
    double spawnTimer = 0, simulatedTime = 0;
    int dead = 0;
    for (int stepIndex = 0;; ++stepIndex) {
        // Ends a wave that can neither be killed nor reach the end, which would otherwise loop
        // forever.
        if (stepIndex >= maxSteps) {
            Vx::LogWarning("[Simulator] Round % did not end in % simulated seconds; it counts as lost", round,
                           MaxRoundSeconds);
            return {false, simulatedTime,
                    Finite(modifiers.ProcessStat(Stat::MONEY, figures.KillReward * dead), "Round money"), 0};
        }
        // The timer starts at 0, so the first zombie appears in the first step; no step spawns
        // more than one.
        if (spawnTimer <= 0 && int(zombies.size()) < length) {
            Zombie zombie;
            zombie.Index = int(zombies.size()) + 1;
            zombie.Position = spawner->Points.front();
            double health = figures.Health * 1.001;
            if (mini && zombie.Index == length) {
                zombie.Definition = bossKind;
                // The boss is measured by the size of the wave: with 20 others and a
                // BossHealthMultiplier of 1 it gets 20 x 0.15 = 3 times the usual health, before
                // its Difficulty.
                health *= (length - 1) * 0.15 * world.BossHealthMultiplier;
            } else {
                zombie.Definition = GetWeightedRandom(
                    kinds, [](const EnemyDefinition* d) { return d->Weight; }, random);
            }
            zombie.MaxHealth = zombie.Definition->Difficulty * health;
            if (zombie.MaxHealth <= 0)
                zombie.MaxHealth = 1;
            zombie.CurrentHealth = zombie.MaxHealth;
            zombie.CurrentSpeed = zombie.Definition->Speed;
            if (settings.OriginalPath && spawner->Points.size() > 1) {
                zombie.CurrentTargetIndex = 1;
                zombie.TargetPoint = spawner->Points[1];
            }
            zombies.push_back(zombie);
            spawnTimer = spawnInterval;
        }

        if (!steady || stepIndex == 0)
            factors.Read(modifiers, world.ShotsPerSecond);
        // Seconds between two shots: 2 shots per second at a live game speed of 1 give 0.5.
        const double interval = 1.0 / (liveGameSpeed * factors.AttackSpeed);
        const double critChance = factors.CritChance;
        const double damageFactor = factors.Damage;
        for (SimulatedTurret& turret : turrets) {
            // Charging stops once past the interval, so a turret that waited long for a target has
            // saved up no more than one interval and one step, not a long burst.
            if (turret.currentCooldownTime <= interval)
                turret.currentCooldownTime += dt;
            // A target is kept until it dies or cannot be targeted; then the nearest is taken.
            // Squared distances are enough for comparing, and a tie goes to the zombie that
            // spawned first.
            if (turret.CurrentEnemy < 0 || !zombies[size_t(turret.CurrentEnemy)].Alive ||
                !zombies[size_t(turret.CurrentEnemy)].IsTargetable) {
                turret.CurrentEnemy = -1;
                float best = 0;
                for (size_t i = 0; i < zombies.size(); ++i) {
                    const Zombie& zombie = zombies[i];
                    if (!zombie.Alive || !zombie.IsTargetable)
                        continue;
                    float d = (zombie.Position - turret.Position).SqrMagnitude();
                    if (turret.CurrentEnemy < 0 || d < best) {
                        turret.CurrentEnemy = int(i);
                        best = d;
                    }
                }
                if (turret.CurrentEnemy < 0)
                    continue;
            }
            Zombie& target = zombies[size_t(turret.CurrentEnemy)];
            if (settings.OriginalPath && (target.Position - turret.Position).Magnitude() > turret.ParentTile->Radius)
                continue;
            // An interval shorter than a step fires several shots in one step. After a kill the
            // remaining cooldown is still used up, but the dead target is neither hit nor counted
            // again.
            while (turret.currentCooldownTime >= interval) {
                turret.currentCooldownTime -= interval;
                if (!target.Alive)
                    continue;
                double damage = turret.Definition->DamagePerShot() * damageFactor;
                // CritChance is a factor built on 1, so 1.2 leaves 0.2 to compare with the draw; a
                // critical hit does five times the damage.
                target.CurrentHealth -= critChance - 1 >= random.Value() ? damage * 5 : damage;
                if (target.CurrentHealth <= 0) {
                    target.Alive = false;
                    ++dead;
                }
            }
        }

        // False while zombies are still to spawn, so a moment with all present ones dead does not
        // end the round early.
        bool allDead = int(zombies.size()) == length;
        const double speedFactor = factors.EnemySpeed;
        for (Zombie& zombie : zombies) {
            UpdateZombie(zombie, *spawner, dt, speedFactor);
            if (zombie.ReachedEnd) {
                double money = modifiers.ProcessStat(Stat::MONEY, figures.KillReward * dead);
                return {false, simulatedTime, Finite(money, "Round money"), 0};
            }
            allDead = allDead && !zombie.Alive;
        }
        if (allDead)
            break;
        // At a simulated game speed of 2, 60 stepped seconds count as 30, which doubles the rate
        // that RateFor works out.
        simulatedTime += dt / factors.GameSpeed;
        modifiers.UpdateModifiers(dt);
        spawnTimer -= dt;
    }
    // Priced with the boosts as they stand at the end, so a money boost that ran out during the
    // round adds nothing.
    double money = modifiers.ProcessStat(Stat::MONEY, figures.KillReward * length);
    return {true, simulatedTime, Finite(money, "Round money"), figures.Gems.Gems};
}

// Prices a round as fully won without playing it. The MONEY stat is left to GetRewardsUntil, which
// applies it with its moving clock.
RoundRewards Simulator::GetRoundRewards(int round) {
    Enemies* spawner = Enemies::TryInstance();
    if (!spawner)
        return {};
    RoundFigures figures = FiguresOf(*spawner, round);
    return {figures.KillReward * (figures.Count + (figures.Mini ? 1 : 0)), figures.Gems.Gems};
}

RoundRewards Simulator::GetRewardsUntil(int target, double seconds) {
    SimulatedModifiers& modifiers = SimulatedModifiers::Instance();
    modifiers.SetOffsetTime(0);
    RoundRewards total;
    // Each round takes AverageRoundTime from the absence: at 60 seconds a round, 600 seconds and 4
    // rounds leave 360 to be paid at the target round's rate. If the time runs out sooner, the won
    // rounds are still paid in full.
    for (int round = Player::WorldData->RoundNumber; round < target; ++round) {
        RoundRewards rewards = GetRoundRewards(round);
        total.Money += modifiers.ProcessStat(Stat::MONEY, rewards.Money);
        modifiers.UpdateModifiers(AverageRoundTime);
        total.Gems += rewards.Gems;
        seconds -= AverageRoundTime;
    }
    if (seconds > 0)
        total.Money += RateFor(SimulateRound(target, seconds), seconds);
    total.Money = Finite(total.Money, "The money of the rounds won");
    return total;
}

SimulationResult Simulator::Simulate(double seconds) {
    // No time away, or a clock set back, earns nothing and costs nothing.
    if (!(seconds > 0) || !Enemies::TryInstance() || !GameBoard::TryInstance())
        return {};
    SimulatedModifiers& modifiers = SimulatedModifiers::Instance();
    modifiers.Initialize();
    const int start = Player::WorldData->RoundNumber;
    const double covered = modifiers.ProcessStat(Stat::GAME_SPEED, 1.0) * seconds / SecondsPerRoundOfProgress;
    // The limit is tested before the cast, since converting a double too large for an int is
    // undefined.
    int k = covered >= 1e9 ? 1000000000 : int(covered);

    // Too little time for one round, or a start at a wall round: nothing advances, and the whole
    // time is paid at the rate of the current round.
    if (k < 1 || start % BossWall == 0)
        return {0, start % BossWall == 0, RateFor(SimulateRound(start, seconds), seconds), 0};
    if (!SimulateRound(start, 0).Won)
        return {0, false, RateFor(SimulateRound(start, seconds), seconds), 0};

    // With a BossWall of 10 and a start of 13 there is room for 6: round 19 is the last one
    // tested, and the advance ends at 20, the wall itself.
    const int roomBeforeWall = BossWall - start % BossWall - 1;
    const bool cut = k > roomBeforeWall;
    k = std::min(k, roomBeforeWall);
    // k is 0 when the next round is the wall, and the start was won just above, so no more testing
    // is needed. Otherwise a win at start + k stands for the rounds between, which are not played.
    if (k == 0 || SimulateRound(start + k, (k - 1) * BoostOffsetPerRound).Won) {
        int final = start + k + 1;
        RoundRewards rewards = GetRewardsUntil(final, seconds);
        // Only a count cut short by the wall stands at a boss.
        return {final - start, cut, rewards.Money, rewards.Gems};
    }
    // The start was won and start + k was lost: narrow down between a known win and a known loss.
    int won = start, lost = start + k;
    // Halving the gap assumes that rounds get harder. From 13 won and 19 lost, a win at 16 and a
    // loss at 17 end the search with 17 as the new round, an advance of 4.
    while (lost - won > 1) {
        int mid = won + (lost - won) / 2;
        if (SimulateRound(mid, (mid - start) * BoostOffsetPerRound).Won)
            won = mid;
        else
            lost = mid;
    }
    int final = won + 1;
    RoundRewards rewards = GetRewardsUntil(final, seconds);
    return {final - start, false, rewards.Money, rewards.Gems};
}

void Simulator::Save() {
    // A snapshot already held is kept, so saving again does not replace the boosts it recorded.
    if (!Player::WorldData->SimulatorState)
        SimulatedModifiers::Instance().TakeSnapshot();
}

void Simulator::Reset() {
    // Until this runs, Initialize goes on reading the same stored boosts.
    Player::WorldData->SimulatorState.reset();
}

} // namespace quorrel
