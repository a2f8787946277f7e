#pragma once
// Mines, slow zones and burning flags on the map. Their damage is a share of the board's damage per second, so
// they keep pace with the player's turrets; they are switched on for every world once bought anywhere.
#include <cstdint>
#include <vector>

#include "combat/enemy.h"
#include "foundation/vector_types.h"
#include "platform/node.h"

namespace quorrel {

class Mine : public Component {
public:
    float DetectionRadius = 1;
    float DPSDamageMultiplier = 1;
    float DamageRadius = 1.5f;
    bool Exploded = false;
    Node* Display = nullptr;
    // The display's scale, tweened to 0 on explosion and back to 1 on re-arming.
    float DisplayScale = 1;

    void Update(float dt) override;
    void Explode();
    void Regenerate();

private:
    std::vector<Enemy*> struck;
};

class SlowZone : public Component {
public:
    static constexpr float SlowZoneSpeedModifier = 0.5f;

    float DetectionRadius = 1;

    bool IsInside(Vector3 position) const;
    bool IsInside(const Node& object) const { return IsInside(object.Position()); }
};

class Flag : public Component {
public:
    // Fraction of the board's damage per second dealt per second.
    static constexpr float FlagDamageMultiplier = 0.5f;

    Vector3 InitialPosition;
    Vector3 InitialForward{0, 0, 1};

    void Initialize();
    void UpdateFlag(float dt);
    Enemy* Holder() const { return holder.Get(); }

private:
    EnemyRef holder;
};

} // namespace quorrel
