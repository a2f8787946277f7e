#pragma once
// What a turret does in battle on each fixed board tick: charge its cooldown, pick the nearest targetable
// enemy, turn its head towards it and fire pooled missiles with random and after-merge critical hits.
// Sits on the merger's node next to the merger; the merger's tick calls Tick.
#include <cstdint>

#include "platform/node.h"

namespace quorrel {

class Merger;
class Enemy;
class SuperchargableTurret;

class TurretAttack : public Component {
public:
    static constexpr float AimToleranceDegrees = 10;
    static constexpr double FireJitter = 0.1;
    static constexpr double CritMultiplier = 5;

    // 4 when the turret is created.
    float SuperchargedSpeedBoost = 4;
    // The carrier object of this turret's missiles.
    std::string MissileTemplate = "Projectiles/Missile";

    // Binds to the merger on the same node; called by the merger when it is set up.
    void Bind(Merger* owner);
    void Tick(float dt);

    Enemy* CurrentEnemy() const;
    void ClearTarget() { currentEnemy = nullptr; }
    double CurrentCooldownTime() const { return currentCooldownTime; }
    void SetCooldownTime(double seconds) { currentCooldownTime = seconds; }
    SuperchargableTurret* Superchargable() const { return superchargable; }
    // Shots fired so far; for tests and the round tracker.
    int64_t ShotsFired() const { return shotsFired; }
    int64_t CriticalShots() const { return criticalShots; }

    void Awake() override;

private:
    void ShowAlive(bool alive);
    void FindTarget();
    void Fire(double interval);
    void AimHeadTowards(Enemy& enemy, float& angle);
    void RelaxHead();

    Merger* merger = nullptr;
    SuperchargableTurret* superchargable = nullptr;
    Enemy* currentEnemy = nullptr;
    uint32_t currentEnemySerial = 0;
    double currentCooldownTime = 0;
    int64_t shotsFired = 0;
    int64_t criticalShots = 0;
    int aliveShown = -1;
};

} // namespace quorrel
