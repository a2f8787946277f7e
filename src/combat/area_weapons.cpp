/*
 * Runs the map's mines, slow zones and flags, which judge enemies by their distance from the
 * weapon's own node. A mine explodes once and stays spent until Regenerate, a slow zone only
 * answers whether a position lies inside it, and a flag clings to one enemy and burns it.
 * Flag::Initialize must record the home pose before UpdateFlag runs, because the flag returns
 * there when no enemies are left.
 */
#include "combat/area_weapons.h"

#include "combat/board_weapons.h"
#include "combat/enemies.h"
#include "outlets/combat_outlets.h"
#include "platform/tween/node_tweens.h"

namespace quorrel {

void Mine::Update(float dt) {
    if (Exploded)
        return;
    Enemies* spawner = Enemies::TryInstance();
    if (!spawner)
        return;
    Vector3 position = GetNode()->Position();
    for (const Enemy* enemy : spawner->ActiveEnemies) {
        if ((enemy->Position() - position).Magnitude() < DetectionRadius) {
            Explode();
            // Leaves the loop at once, since Explode deals damage and the enemy list may not be
            // the same afterwards.
            return;
        }
    }
}

void Mine::Explode() {
    Exploded = true;
    Vector3 position = GetNode()->Position();
    // Targets are gathered before any damage falls, so a death that changes ActiveEnemies cannot
    // disturb the iteration.
    struck.clear();
    if (Enemies* spawner = Enemies::TryInstance())
        for (Enemy* enemy : spawner->ActiveEnemies)
            if ((enemy->Position() - position).Magnitude() < DamageRadius)
                struck.push_back(enemy);
    // Each struck enemy takes the full amount whatever its distance: 200 damage per second with a
    // multiplier of 3 deals 600.
    double damage = BoardWeapons::BoardDps() * DPSDamageMultiplier;
    for (Enemy* enemy : struck)
        enemy->TakeDamage(damage, {}, false);
    struck.clear();
    FeedbackOutlet& feedback = FeedbackOutlet::Current();
    feedback.PlaySound("Explosion");
    feedback.Explosion(position, Vector3::One());
    DisplayScale = 0;
    if (Display) {
        Tweens::Kill(Display);
        Tweens::Scale(Display, 0.0f, 0.5f);
    }
}

void Mine::Regenerate() {
    Exploded = false;
    DisplayScale = 1;
    if (Display) {
        Tweens::Kill(Display);
        Tweens::Scale(Display, 1.0f, 1.0f);
    }
}

bool SlowZone::IsInside(Vector3 position) const {
    return (position - GetNode()->Position()).Magnitude() < DetectionRadius;
}

void Flag::Initialize() {
    InitialPosition = GetNode()->Position();
    InitialForward = GetNode()->Forward();
}

void Flag::UpdateFlag(float dt) {
    Enemies* spawner = Enemies::TryInstance();
    Node* node = GetNode();
    if (!spawner || spawner->ActiveEnemies.empty()) {
        // Covers a tenth of the remaining way per call, so from 10 units away it is 9 and then 8.1
        // units from home.
        node->SetPosition(Lerp(node->Position(), InitialPosition, 0.1f));
        node->LookAt(node->Position() + InitialForward);
        holder.Reset();
        return;
    }
    if (Enemy* burning = holder.Get()) {
        burning->TakeDamage(BoardWeapons::BoardDps() * FlagDamageMultiplier * dt, {}, false);
        // The damage may have ended the holder, so the reference is asked again before the enemy
        // is touched.
        if (!holder.Get())
            return;
        if (burning->BurningIndicator && !burning->BurningIndicator->ActiveSelf())
            burning->BurningIndicator->SetActive(true);
        burning->BurningShown = true;
        Node* turning = burning->MeshParentParent ? burning->MeshParentParent : burning->GetNode();
        Vector3 forward = turning->Forward();
        Vector3 target = burning->Position() + (turning->Right() + forward) / 3.0f;
        node->SetPosition(Lerp(node->Position(), target, 0.5f));
        node->LookAt(node->Position() - forward);
        return;
    }
    holder.Reset();
    Vector3 position = node->Position();
    for (Enemy* enemy : spawner->ActiveEnemies) {
        // Compares squared lengths, so the reach is one unit, inclusive. The first enemy in list
        // order takes the flag, not the nearest.
        if ((enemy->Position() - position).SqrMagnitude() <= 1) {
            holder = EnemyRef(enemy);
            FeedbackOutlet::Current().Haptic(FeedbackOutlet::HapticPulse::Warning);
            return;
        }
    }
}

} // namespace quorrel
