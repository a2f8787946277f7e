#pragma once
// A shot in flight from a turret or the hero: follows its target and deals its damage on arrival. Carrier and
// look are pooled; a missile whose target died lands harmlessly at the last known position.
#include <cstdint>
#include <string>

#include "combat/enemy.h"
#include "foundation/vector_types.h"
#include "platform/node.h"

namespace quorrel {

class Missile : public Component {
public:
    // Units per second; set on the template.
    float Speed = 20;
    double Damage = 0;
    bool Crit = false;
    Vector3 TargetPosition;
    Node* Visual = nullptr;

    void Initialize(Enemy* target, double damage, bool crit);
    void Tick(float dt);

    // The target while it still exists.
    Enemy* Target() const { return target.Get(); }
    bool Landed() const { return landed; }

private:
    void Land();

    EnemyRef target;
    Vector3 position;
    Vector3 forward{0, 0, 1};
    bool landed = true;
};

} // namespace quorrel
