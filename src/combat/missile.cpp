#include "combat/missile.h"

#include "combat/board_weapons.h"
#include "combat/combat_pool.h"

namespace quorrel {

void Missile::Initialize(Enemy* enemy, double damage, bool crit) {
    if (BoardWeapons* weapons = BoardWeapons::TryInstance())
        weapons->AddMissile(this);
    target = EnemyRef(enemy);
    TargetPosition = enemy ? enemy->Position() : GetNode()->Position();
    landed = false;
    Damage = damage;
    Crit = crit;
}

void Missile::Tick(float dt) {
    if (landed)
        return;
    Enemy* enemy = target.Get();
    if (enemy && !enemy->Alive) {
        target.Reset();
        enemy = nullptr;
    }
    if (enemy)
        TargetPosition = enemy->Position();

    Node* node = GetNode();
    Vector3 position = node->Position();
    Vector3 toTarget = TargetPosition - position;
    float distance = toTarget.Magnitude();
    float maxStep = Speed * dt;
    if (distance <= maxStep || distance == 0) {
        position = TargetPosition;
    } else {
        position += toTarget / distance * maxStep;
    }
    node->SetPosition(position);

    if ((TargetPosition - position).Magnitude() > 0.001f) {
        node->LookAt(position + toTarget);
        return;
    }
    if (enemy)
        enemy->TakeDamage(Damage, node->Forward(), Crit);
    Land();
}

void Missile::Land() {
    landed = true;
    CombatPool* pool = CombatPool::TryInstance();
    if (pool && Visual) {
        pool->Return(Visual);
        Visual = nullptr;
    }
    if (BoardWeapons* weapons = BoardWeapons::TryInstance())
        weapons->RemoveMissile(this);
    if (pool)
        pool->Return(GetNode());
}

} // namespace quorrel
