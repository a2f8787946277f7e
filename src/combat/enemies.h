#pragma once
// The wave spawner of one world: the state of the current round, every per-round figure, the timed spawning of
// the round's enemies, the list of living enemies, the home's health and the round loop that pays, advances or
// sets back the round between rounds. With the autoplayer on, the bot loop drives the rounds instead.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "combat/wave_formulas.h"
#include "config/game_enums.h"
#include "foundation/vector_types.h"
#include "platform/singleton.h"
#include "progression/game_event.h"

namespace quorrel {

struct EnemyDefinition;
struct WorldDefinition;
struct MapData;
class Enemy;

// A rectangle on the ground plane (x, z).
struct GroundRect {
    float X = 0, Z = 0, Width = 0, Height = 0; // X, Z: the lower corner
    static GroundRect Centred(Vector3 centre, Vector3 scale) {
        return {centre.x - scale.x / 2, centre.z - scale.z / 2, scale.x, scale.z};
    }
    bool Contains(Vector3 p) const { return p.x >= X && p.x < X + Width && p.z >= Z && p.z < Z + Height; }
};

class Enemies : public Singleton<Enemies> {
public:
    // The autoplayer drives the rounds through the bot loop while this is set (by the game controller).
    static inline bool AutoplayerEnabled = false;

    static constexpr float SpawnDelay = 0.5f;
    static constexpr int MaxHomeHealth = 1;
    static constexpr int BreachMaxHomeHealth = 10;

    // Set with the world's map.
    EnemyBehaviour EnemyMovementBehaviour = EnemyBehaviour::FollowPath;
    Vector3 EnemyMovementDirection{0, 0, -1};
    std::vector<float> RoundLevelHardCoding;
    float BreachEnemySpeedModifier = 1;
    Node* TownHallParent = nullptr;
    Node* TownHallVisual = nullptr;
    Node* TownHallHealthBar = nullptr;
    Node* Rubble = nullptr;
    std::string BossAdBadgeTemplate = "Ui/BossAdBadge";
    std::string EnemyTemplate = "Enemies/Enemy";
    std::vector<Vector3> EnemySpawnPoints;
    std::vector<Vector3> Points;
    Vector3 TargettableZonePosition, TargettableZoneScale{1, 1, 1};
    Vector3 HomeZonePosition, HomeZoneScale{1, 1, 1};
    Node* HealthBarCanvas = nullptr;

    GameEvent<int> OnRoundStart;
    GameEvent<bool> OnRoundEnd;
    bool IsPrestigeNonstop = false;
    int PrestigeSpawnCount = 0;
    // When > 0, replaces the round number in RoundLevel (nonstop mode, simulator).
    int CurrentRoundOverride = 0;
    float NonstopSpawnSeed = 0.5f;
    int HomeHealth = MaxHomeHealth;
    bool IsSpawning = false;
    std::vector<Enemy*> ActiveEnemies;
    GroundRect TargettableRect;
    GroundRect HomeRect;
    // Rounds started since the last win.
    int RoundAttempts = 0;
    bool RoundBegun = false;

    // The home's health bar as the driver draws it.
    float HomeHealthBarWidth = 1;
    Color HomeHealthBarColour{0, 1, 0, 1};
    bool HomeHealthBarShown = false;

    // Copies the map's path, zones, movement and health table.
    void ConfigureFromMap(const MapData& map);
    void Initialize();

    int RoundLevel() const;
    int CalculateEnemyCount(int roundOverride) const;
    double CalculateRawEnemyHealth() const;
    double CalculateCurrentEnemyHealth() const;
    double CalculateMonsterReward() const;
    GemReward CalculateGemReward(int roundOverride) const;
    bool IsBossRound(int roundOverride) const;
    bool IsMiniBossRound(int roundOverride) const;
    std::vector<const EnemyDefinition*> GetRoundEnemies(int round) const;

    void BeginNextRound();
    void UpdateEnemies(float dt);
    Enemy* SpawnEnemy(const EnemyDefinition& definition, double healthOverride, float scale);
    void RemoveEnemy(Enemy* enemy);
    void RemoveEnemies();
    void CheckKickstart();
    void UpdateRoundDisplay(bool doCycleAnimation);
    void BotGameLoop(float dt);
    // Enters nonstop mode after a prestige: `spawnCount` (half the old round) enemies of rising strength, no bosses.
    void StartPrestigeNonstop(int spawnCount);
    void EndNonstop();

    // The world being played; asserts "world != null".
    const WorldDefinition& World() const;
    bool InBreachGameplay() const;
    int MaxHealthOfHome() const { return InBreachGameplay() ? BreachMaxHomeHealth : MaxHomeHealth; }
    // Model templates per enemy asset path, filled by Initialize.
    const std::vector<std::string>* ModelTemplatesFor(const std::string& assetPath) const;
    bool IsFirstPass() const { return firstPass; }

    // Loss counting of the kickstart offer, exposed for the autoplayer and tests.
    int CurrentLosses() const { return currentLosses; }
    int LossesRequired() const { return lossesRequired; }
    int Spawned() const { return spawned; }
    int SpawnTarget() const { return spawnTarget; }
    float BotRoundDelay() const { return botRoundDelay; }

    void OnDestroy() override;

private:
    Routine StartRoundLoop();
    Routine LoseRoundSequence();
    // The round a loss of the current round leads to: a boss sets the player back two, never below the first.
    int RoundAfterLoss() const;
    Routine BreachRevive(bool won);
    void AnnounceRound();
    void UpdateHomeHealthBar(float dt);
    void SpawnNext();
    int RoundOrOverride() const;
    int CurrentRoundNumber() const;

    std::map<std::string, std::vector<std::string>> enemyAssetCache;
    int spawned = 0;
    int spawnTarget = 0;
    std::vector<const EnemyDefinition*> availableRoundEnemies;
    std::vector<float> spawnWeights;
    std::vector<Enemy*> enemyPool;
    float spawnTimer = 0;
    float botRoundDelay = 0;
    int currentLosses = 0;
    int lossesRequired = 0;
    bool firstPass = true;
    RoutineHandle roundLoop;
};

} // namespace quorrel
