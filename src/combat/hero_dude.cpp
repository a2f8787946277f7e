/*
 * Turns the player's taps into hero missiles. Initialize subscribes to the animation and round
 * events; after that a tap that passes TryShoot starts the attack animation, whose timed event
 * fires EventFirer, and the subscriber there calls Shoot. The target is picked in Shoot, so the
 * missile goes to the nearest enemy at the moment of the throw, not of the tap. Round start and
 * end events drive the same animator between shots.
 */
#include "combat/hero_dude.h"

#include <cmath>

#include "combat/animation_triggers.h"
#include "combat/combat_context.h"
#include "combat/combat_formulas.h"
#include "combat/enemies.h"
#include "combat/enemy.h"
#include "combat/missile.h"
#include "combat/turret_attack.h"
#include "outlets/combat_outlets.h"
#include "platform/object_pool.h"
#include "platform/templates.h"
#include "progression/player.h"

namespace quorrel {

void HeroDude::Initialize() {
    if (ObjectPool* pool = ObjectPool::TryInstance()) {
        for (const std::string& path : {HeroMissileTemplate, MissileVisual})
            if (const Template* source = Templates::Find(path))
                pool->PreparePool(source, 10);
    }
    if (!VisualAnimator)
        VisualAnimator = GetNode()->GetComponentInChildren<AnimationTriggers>(true);
    if (!EventFirer)
        EventFirer = GetNode()->GetComponentInChildren<HeroDudeAnimationEventFirer>(true);
    if (EventFirer) {
        // The callbacks hold weak references, so an event that comes after the hero or the firer
        // is gone does nothing.
        WeakRef<HeroDude> self(this);
        fireToken = EventFirer->FireProjectile.Subscribe([self] {
            if (HeroDude* hero = self.Get())
                hero->Shoot();
        });
        if (VisualAnimator) {
            WeakRef<HeroDudeAnimationEventFirer> firer(EventFirer);
            VisualAnimator->AddTimedEvent("Projectile Attack", ThrowDelay, [firer] {
                if (HeroDudeAnimationEventFirer* live = firer.Get())
                    live->ProjectileFire();
            });
        }
    }
    if (Enemies* spawner = Enemies::TryInstance()) {
        WeakRef<HeroDude> self(this);
        roundEndToken = spawner->OnRoundEnd.Subscribe([self](bool won) {
            HeroDude* hero = self.Get();
            if (!hero || !hero->VisualAnimator)
                return;
            hero->VisualAnimator->Speed = 1;
            // The first round end plays the jump whether it was won or lost; from the second on
            // only a win does.
            if (!hero->seenRoundEnd || won)
                hero->VisualAnimator->SetTrigger("Jump");
            hero->seenRoundEnd = true;
        });
        roundStartToken = spawner->OnRoundStart.Subscribe([self](int) {
            HeroDude* hero = self.Get();
            if (!hero || !hero->VisualAnimator)
                return;
            hero->VisualAnimator->SetTrigger("ReturnToIdle");
            // ThrowDelay counts animation seconds, so at this speed the throw comes 0.25 / 4 =
            // 0.0625 s after the trigger, well inside ShotCooldown.
            hero->VisualAnimator->Speed = 4;
        });
    }
}

void HeroDude::UpdateHeroDude(float dt) {
    TimeSinceLastShot += dt;
}

void HeroDude::TryShoot(Vector2 pointerScreenPosition) {
    FeedbackOutlet::Current().TapEffect(pointerScreenPosition);
    Enemies* spawner = Enemies::TryInstance();
    if (TimeSinceLastShot < ShotCooldown || !spawner || spawner->ActiveEnemies.empty())
        return;
    if (VisualAnimator)
        VisualAnimator->SetTrigger("Projectile Attack");
    else if (EventFirer)
        EventFirer->ProjectileFire();
    // The cooldown runs from the tap, not from the throw, and a refused tap leaves the timer
    // alone.
    TimeSinceLastShot = 0;
}

float HeroDude::ShotDamage() const {
    float base = CombatFormulas::HeroBaseShotDamage(Player::WorldData->HeroLevel);
    return static_cast<float>(CombatContext::ProcessStat(Stat::DAMAGE, base));
}

void HeroDude::Shoot() {
    Enemies* spawner = Enemies::TryInstance();
    if (!spawner || spawner->ActiveEnemies.empty())
        return;
    Vector3 position = GetNode()->Position();
    Enemy* target = nullptr;
    float best = 0;
    // Squared distances are enough to find the nearest. On a tie the enemy earlier in the list
    // stays chosen.
    for (Enemy* enemy : spawner->ActiveEnemies) {
        if (!enemy->CanTarget())
            continue;
        float d = (enemy->Position() - position).SqrMagnitude();
        if (!target || d < best) {
            target = enemy;
            best = d;
        }
    }
    if (!target)
        return;

    float damage = ShotDamage();
    // Booked at launch, while the health is taken only when the missile arrives.
    target->DibsDamage += damage;
    ++shotsFired;
    ObjectPool* pool = ObjectPool::TryInstance();
    Node* carrier = pool ? TakeFromPool(*pool, HeroMissileTemplate, missileTemplate) : nullptr;
    Missile* missile = carrier ? carrier->GetComponent<Missile>() : nullptr;
    if (missile) {
        carrier->SetPosition(ShotLocation);
        carrier->SetActive(true);
        if (Node* look = TakeFromPool(*pool, MissileVisual, lookTemplate)) {
            look->SetParent(carrier, false);
            look->SetLocalPositionAndRotation({}, Quaternion::Identity());
            look->SetActive(true);
            missile->Visual = look;
        }
        missile->Initialize(target, damage, false);
    } else {
        // With no pool, template or Missile component the damage lands at once, so the tap still
        // counts.
        target->TakeDamage(damage, {}, false);
    }

    Vector3 facing = target->Position() - position;
    // Dropping the height keeps the hero upright. A target straight above or below leaves a zero
    // vector, which gives no direction to look in.
    facing.y = 0;
    if (facing.SqrMagnitude() > 0)
        GetNode()->LookAt(position + facing);
}

} // namespace quorrel
