#pragma once
// What a turret does in battle on each fixed board tick: charge its cooldown, pick the nearest targetable
// enemy, turn its head towards it and fire pooled missiles with random and after-merge critical hits.
// Sits on the merger's node next to the merger; the board's tick reaches it as the merger's battle part.
#include <cstdint>
#include <string>

#include "board/board_combat.h"
#include "combat/enemy.h"
#include "foundation/squared_reach.h"
#include "foundation/vector_types.h"
#include "platform/node.h"

namespace quorrel {

class Merger;
class GroundTileDefinition;
class SuperchargableTurret;
class ObjectPool;
class Template;

// Copies prepared per projectile template the first time a shooter needs it.
inline constexpr int ProjectilePoolSize = 10;
// A copy of the template at `path` from the pool, which is prepared on first use; `cached` keeps the lookup.
Node* TakeFromPool(ObjectPool& pool, const std::string& path, const Template*& cached);

class TurretAttack : public Component, public MergerCombat {
public:
    static constexpr float AimToleranceDegrees = 10;
    static constexpr float FireJitter = 0.1f;
    static constexpr double CritMultiplier = 5;
    static constexpr float HeadTurnFactor = 0.25f;
    // How far and how long the barrel kicks back towards the ground on a shot.
    static constexpr float RecoilDistance = 0.08f;
    static constexpr float RecoilSeconds = 0.35f;

    // The carrier object of this turret's missiles.
    std::string MissileTemplate = "Combat/Missile";

    // Adds the battle components to a new merger's node.
    static TurretAttack* AttachTo(Merger& merger);

    void Tick(float dt) override;
    void OnNewParentTile(GroundTile& tile) override;
    void OnNewVisual(TowerVisual& visual) override;
    bool IsSupercharged() const override;
    double SuperchargeTimeEnd() const override;
    void ActivateSupercharge(double timeEnd) override;

    Enemy* CurrentEnemy() const { return currentEnemy.Get(); }
    double CurrentCooldownTime() const { return currentCooldownTime; }
    void SetCooldownTime(double seconds) { currentCooldownTime = seconds; }
    Merger* Owner() const { return merger; }
    SuperchargableTurret* Superchargable() const { return superchargable; }
    // Shots fired so far; for tests and tools.
    int64_t ShotsFired() const { return shotsFired; }
    int64_t CriticalShots() const { return criticalShots; }

private:
    void ShowAlive(bool alive);
    void ShowAliveNow(bool alive);
    // The nearest targetable enemy; with a tile, only one within its radius.
    void FindTarget(const GroundTileDefinition* inReachOf);
    void Fire(Enemy& target, double interval);
    float AimHeadTowards(const Enemy& enemy);
    void RelaxHead();
    void StartRecoil(Node& barrel);
    void UpdateRecoil(float dt);

    Merger* merger = nullptr;
    SuperchargableTurret* superchargable = nullptr;
    EnemyRef currentEnemy;
    double currentCooldownTime = 0;
    int64_t shotsFired = 0;
    int64_t criticalShots = 0;
    int aliveShown = -1;
    const Template* missileTemplate = nullptr;
    const Template* lookTemplate = nullptr;
    Node* recoilBarrel = nullptr;
    Vector3 recoilRest;
    Vector3 recoilDirection;
    float recoilTime = 0;
    // The tile's radius, checked against squared distances.
    SquaredReach reach;
};

} // namespace quorrel
