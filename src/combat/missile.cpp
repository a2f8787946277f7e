/*
 * Flies one missile to its target and deals the damage on arrival. Initialize copies the carrier's
 * position as the start of the flight, so the carrier must be placed before it is called. Tick
 * moves that copy and writes it to the node until Land ends the flight and hands look and carrier
 * back to the pool.
 */
#include "combat/missile.h"

#include "combat/board_weapons.h"
#include "combat/combat_context.h"
#include "foundation/squared_reach.h"
#include "platform/object_pool.h"

namespace quorrel {

namespace {
// Nearer than this to its target, a missile has arrived.
const SquaredReach Arrival(0.001f);
} // namespace

void Missile::Initialize(Enemy* enemy, double damage, bool crit) {
    if (BoardWeapons* weapons = BoardWeapons::TryInstance())
        weapons->AddMissile(this);
    target = EnemyRef(enemy);
    position = GetNode()->Position();
    forward = GetNode()->Forward();
    TargetPosition = enemy ? enemy->Position() : position;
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
    Vector3 toTarget = TargetPosition - position;
    float distance = toTarget.Magnitude();
    float maxStep = Speed * dt;
    // Stopping on the target prevents overshoot: at Speed 20 and a dt of 0.05 the step is 1, so a
    // gap of 0.8 ends exactly there. A zero distance also comes this way and never reaches the
    // division.
    if (distance <= maxStep || distance == 0)
        position = TargetPosition;
    else
        position += toTarget / distance * maxStep;
    CombatContext::PlaceAt(*node, position);

    if (Arrival.Beyond((TargetPosition - position).SqrMagnitude())) {
        Vector3 heading = toTarget / distance;
        // Most frames fly on in the same direction; turning again would change nothing.
        if ((heading - forward).SqrMagnitude() > 1e-8f) {
            forward = heading;
            node->LookAt(position + heading);
        }
        return;
    }
    if (enemy)
        enemy->TakeDamage(Damage, forward, Crit);
    Land();
}

void Missile::Land() {
    landed = true;
    ObjectPool* pool = ObjectPool::TryInstance();
    // The look hangs under the carrier but comes from its own pool, so it goes back separately and
    // first.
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
