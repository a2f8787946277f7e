#pragma once
// The hero beside the board: shoots the nearest targetable enemy when the player taps empty ground, at most
// once per ShotCooldown; the shot leaves at the throw moment of its attack animation.
#include <functional>
#include <string>

#include "foundation/vector_types.h"
#include "platform/singleton.h"
#include "progression/game_event.h"

namespace quorrel {

class AnimationTriggers;
class Enemy;
class Template;

class HeroDudeAnimationEventFirer : public Component {
public:
    GameEvent<> FireProjectile;
    // Called by the attack animation at the moment of the throw.
    void ProjectileFire() { FireProjectile.Fire(); }
};

class HeroDude : public Singleton<HeroDude> {
public:
    static constexpr float ShotCooldown = 0.2f;
    // Animation seconds from the attack trigger to the throw.
    static constexpr float ThrowDelay = 0.25f;

    Vector3 ShotLocation;
    std::string HeroMissileTemplate = "Combat/HeroMissile";
    std::string MissileVisual = "Combat/HeroMissileLook";
    float TimeSinceLastShot = 0;
    AnimationTriggers* VisualAnimator = nullptr;
    HeroDudeAnimationEventFirer* EventFirer = nullptr;

    void Initialize();
    void UpdateHeroDude(float dt);
    // From the board when the player taps empty ground.
    void TryShoot(Vector2 pointerScreenPosition = {});
    void Shoot();

    // The shot's damage at the current hero level, after the DAMAGE stat.
    float ShotDamage() const;
    int ShotsFired() const { return shotsFired; }

private:
    int roundStartToken = 0;
    int roundEndToken = 0;
    int fireToken = 0;
    bool seenRoundEnd = false;
    int shotsFired = 0;
    const Template* missileTemplate = nullptr;
    const Template* lookTemplate = nullptr;
};

} // namespace quorrel
