#pragma once
// One attacker of the current round: walks towards the home in the map's movement mode, becomes targetable in
// the targettable zone, takes damage from missiles, mines, flags and the hero, pays its kill reward when it
// dies and hurts the home (or, in the breach group, the turrets) when it gets through.
#include <cstdint>
#include <string>

#include "foundation/vector_types.h"
#include "platform/node.h"
#include "progression/modifiers.h"

namespace quorrel {

struct EnemyDefinition;
class Enemies;
class AnimationTriggers;

// What every enemy's step reads that holds for the spawner's whole walk over its enemies in one frame, taken once
// before the walk.
struct EnemyFrame {
    Enemies* Spawner = nullptr;
    float WorldSpeed = 0;
    bool Breach = false;
    bool Shown = true;
    FrameStat EnemySpeed;
    FrameStat GameSpeed;

    static EnemyFrame Now();
};

class Enemy : public Component {
public:
    // Read by every turret's target search on each tick, so they sit together.
    double CurrentHealth = 0;
    // Damage fired at this enemy that has not landed yet.
    double DibsDamage = 0;
    bool Alive = false;
    // Never cleared once set.
    bool IsTargetable = false;

private:
    Vector3 position;

public:
    // Enemies are reused once they leave; the serial tells a holder whether its enemy is still the same one.
    uint32_t Serial() const { return serial; }

    // Seconds between the start of an attack and its blow, compared in single precision.
    static constexpr double AttackTime = static_cast<double>(0.9f);

    // Scene parts, set by the enemy template.
    Node* MeshParent = nullptr;       // parent of the model; punched on critical hits
    Node* MeshParentParent = nullptr; // turned to face the movement direction
    Node* HealthBarCanvas = nullptr;
    Node* BurningIndicator = nullptr;
    Node* CritRing = nullptr;
    std::string SmokeTemplate = "Effects/Smoke";
    float DamagePunchAmount = 0.3f;

    const EnemyDefinition* Definition = nullptr;
    Node* Model = nullptr;
    AnimationTriggers* Animator = nullptr;
    double MaxHealth = 0;
    float CurrentSpeed = 0;
    float CurrentSpeedMultiplier = 1;
    bool IsBoss = false;
    Vector3 TargetPoint;
    int CurrentTargetIndex = 0;
    Vector3 LastMoveDirection;
    // Wall-clock seconds of the last attack start.
    double LastAttack = 0;
    // An attack has started and its blow is due.
    bool Attacked = false;

    // Presentation state the driver draws.
    float HealthBarWidth = 1;
    Color HealthBarColour{0, 1, 0, 1};
    Color MaterialColour = Color::White();
    float CritRingAlpha = 0;
    float CritRingScale = 0.2f;
    bool BurningShown = false;

    void Initialize(const EnemyDefinition& definition, double health, float scale);
    void UpdateEnemy(float dt) { UpdateEnemy(dt, EnemyFrame::Now()); }
    void UpdateEnemy(float dt, const EnemyFrame& frame);
    void TakeDamage(double damage, Vector3 punchDirection, bool crit);
    // Targetable, alive and not fully reserved (an exact reservation still counts as a target).
    bool CanTarget() const { return IsTargetable && Alive && CurrentHealth - DibsDamage >= 0; }

    // World position, kept by the enemy itself so the many distance checks per tick read a field.
    Vector3 Position() const { return position; }
    void SetPosition(Vector3 world);
    // The boss's ad badge, when it has one.
    Node* BossBadge = nullptr;

    // Called by the spawner when the enemy leaves the field: it reads as gone from now on.
    void Retire();

private:
    void UpdateHealthBar(float dt);
    void UpdateFlashes(float dt);
    void Die();
    bool StepMoveToDamageZone(Enemies& spawner, Vector3& direction);
    bool Flashing() const { return colourFlashTime > 0 || critRingTime > 0 || punchTime > 0; }
    void StartAttack();

    uint32_t serial = 1;
    std::string modelTemplate;
    bool critAnimation = false;
    float colourFlashTime = 0; // seconds left of the red-to-white fade
    Color colourFlashFrom = Color::White();
    float critRingTime = 0;
    float punchTime = 0;
    Vector3 punchDirection;
};

// A held enemy that reads as null once that enemy has left the field (died, reached home or was cleared).
class EnemyRef {
public:
    EnemyRef() = default;
    EnemyRef(Enemy* enemy) : ptr(enemy), serial(enemy ? enemy->Serial() : 0) {}
    Enemy* Get() const { return ptr && ptr->Serial() == serial ? ptr : nullptr; }
    Enemy* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { ptr = nullptr; }

private:
    Enemy* ptr = nullptr;
    uint32_t serial = 0;
};

} // namespace quorrel
