#pragma once
// The economy simulator: prices time away by playing the player's board headlessly against the rounds it missed.
// It uses the wave spawner's formulas, zombies that walk the map's path and turrets that hit at once, with a copy
// of the player's running boosts that expire on simulated time. It reads the live spawner and board and changes
// nothing in the game but the spawner's round override (for the length of a call) and the saved boost snapshot.
#include <map>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "foundation/random.h"
#include "foundation/vector_types.h"
#include "progression/player_records.h"
#include "progression/stat_modifier.h"

namespace quorrel {

struct EnemyDefinition;
struct MergerDefinition;
class GroundTileDefinition;
class Enemies;

// The stat registry of simulated time: the boost snapshot, aged by the simulation instead of the clock.
class SimulatedModifiers {
public:
    static SimulatedModifiers& Instance();

    // Same shape and rules as the live registry; nothing applies modifiers here, so it stays empty.
    std::map<Stat, std::map<std::string, StatModifier>> AllMultiplers;
    WorldSimulatorState WorldState;

    // Uses the world record's snapshot, taking one first when it has none; then starts at offset 0.
    void Initialize();
    // A fresh snapshot of the running boosts, stored in the world record (the game going to the background).
    void TakeSnapshot();
    void SetOffsetTime(double t);
    void UpdateModifiers(double dt);
    // The active modifiers, then the snapshot's boosts active at their tick time, then the bought prestige bonuses.
    double ProcessStat(Stat stat, double in) const;
    void Apply(Stat stat, const std::string& id, int64_t duration, double value, bool isGameTime);
    double GetTimeRemaining(Stat stat, const std::string& id) const;
};

// What a stretch of simulated time away reached.
struct SimulationResult {
    int RoundsAdvanced = 0;
    bool ReachedBossWall = false;
    double Money = 0;
    int Gems = 0;
    bool operator==(const SimulationResult&) const = default;
};

struct SimulatedRound {
    bool Won = false;
    // Simulated seconds the round lasted (to its end or its loss).
    double Time = 0;
    double Money = 0;
    int Gems = 0;
};

struct RoundRewards {
    double Money = 0;
    int Gems = 0;
};

// A simulated enemy.
struct Zombie {
    Vector3 Position;
    const EnemyDefinition* Definition = nullptr;
    double CurrentHealth = 0;
    double MaxHealth = 0;
    double DibsDamage = 0;
    float CurrentSpeed = 0;
    float CurrentSpeedMultiplier = 1;
    bool Alive = true;
    bool ReachedEnd = false;
    bool IsTargetable = false;
    Vector3 TargetPoint;
    int CurrentTargetIndex = 0;
    Vector3 LastMoveDirection;
    // 1-based spawn number.
    int Index = 0;
};

// A simulated turret on an attacking tile.
struct SimulatedTurret {
    Vector3 Position;
    const MergerDefinition* Definition = nullptr;
    const GroundTileDefinition* ParentTile = nullptr;
    double currentCooldownTime = 0;
    int CurrentEnemy = -1;
};

class Simulator {
public:
    static constexpr double AverageRoundTime = 35.0;
    // Idle seconds one round of progress takes.
    static constexpr double SecondsPerRoundOfProgress = 330.0;
    // Boost time charged per round ahead when a later round is tried.
    static constexpr double BoostOffsetPerRound = 335.0;
    // Progress never passes a round number that is a multiple of this.
    static constexpr int BossWall = 20;
    static constexpr double SecondsBetweenRounds = 300.0;
    // A simulated round that has not ended after this many simulated seconds counts as lost, so a round nobody
    // can finish never holds up the player's return.
    static constexpr double MaxRoundSeconds = 600.0;

    static SimulationResult Simulate(double seconds);
    static SimulatedRound SimulateRound(int round, double timeOffset);
    static RoundRewards GetRoundRewards(int round);
    static RoundRewards GetRewardsUntil(int round, double seconds);
    // The global save: takes the boost snapshot when there is none.
    static void Save();
    // The welcome-back reward was granted: the next save takes a fresh snapshot.
    static void Reset();

    // Steps a zombie by one simulated frame; `speedFactor` is the simulated ENEMY_SPEED of this step (every
    // modifier multiplies, so it is read once per step for all zombies).
    static void UpdateZombie(Zombie& zombie, const Enemies& spawner, double dt, double speedFactor);
};

} // namespace quorrel
