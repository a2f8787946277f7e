/*
 * Moves one enemy through its life on the field: set up on a reused object, stepped each frame,
 * hit, and finally handed back to the spawner. UpdateEnemy works from an EnemyFrame taken once per
 * walk, picks a direction by the spawner's movement mode, and takes home health directly from the
 * spawner. TakeDamage starts the hit effects that later UpdateEnemy calls fade out, or ends in
 * Die, which pays the reward. Reaching the end of the path also removes the enemy, but pays
 * nothing. Alive gates both stepping and damage, so Initialize has to run before either has an
 * effect.
 */
#include "combat/enemy.h"

#include <algorithm>
#include <cmath>

#include "board/game_board.h"
#include "board/merger.h"
#include "combat/animation_triggers.h"
#include "combat/combat_context.h"
#include "combat/enemies.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/random.h"
#include "foundation/vx.h"
#include "outlets/combat_outlets.h"
#include "platform/camera.h"
#include "platform/presentation.h"
#include "platform/templates.h"
#include "platform/tween/easing.h"
#include "progression/player.h"

namespace quorrel {

namespace {

constexpr float ColourFlashSeconds = 0.5f;
constexpr float CritRingSeconds = 0.25f;
constexpr float PunchSeconds = 0.2f;
constexpr int PunchVibrato = 10;

// Both bounds are exclusive: a ratio of exactly 0.5 is already yellow and exactly 0.25 already
// red.
Color BarColour(float ratio) {
    if (ratio > 0.5f)
        return {0, 1, 0, 1};
    if (ratio > 0.25f)
        return {1, 0.92f, 0.016f, 1};
    return {1, 0, 0, 1};
}

// Share of the remaining gap the health bar closes this frame: 0.2 at dt 0.02. The clamp makes a
// frame of 0.1 s or longer land on the target instead of overshooting it.
float LerpFactor(float dt) {
    return std::clamp(dt * 10, 0.0f, 1.0f);
}

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

} // namespace

// Has to reset every per-life field, because the object may have served an earlier enemy; anything
// left out here would carry over, such as a half-finished flash or a pending blow.
void Enemy::Initialize(const EnemyDefinition& definition, double health, float scale) {
    Definition = &definition;
    IsBoss = false;
    Alive = true;
    CurrentSpeed = definition.Speed;
    CurrentSpeedMultiplier = 1;
    Attacked = false;
    LastAttack = 0;
    LastMoveDirection = {};

    // Difficulty scales the round's health: 1.5 with 40 gives 60. A result of zero or less becomes
    // 1, which keeps the division in UpdateHealthBar valid and the enemy alive at spawn.
    MaxHealth = definition.Difficulty * health;
    if (MaxHealth <= 0)
        MaxHealth = 1;
    CurrentHealth = MaxHealth;

    Enemies* spawner = Enemies::TryInstance();
    const std::vector<std::string>* models = spawner ? spawner->ModelTemplatesFor(definition.AssetPath) : nullptr;
    if (!models || models->empty()) {
        Vx::LogError("Failed to find Asset for Definition `%`", definition.Id);
        Vx::Assert(false, "MeshRenderer != null");
    }
    const std::string& chosen = (*models)[size_t(VxRandom::Game().Range(0, int(models->size())))];
    // A reused enemy keeps its model when the draw picks the same template again; otherwise the
    // old model is destroyed before the new one is made.
    if (!Model || modelTemplate != chosen) {
        if (Model)
            Destroy(Model);
        Model = Templates::Instantiate(chosen, MeshParent ? MeshParent : GetNode());
        modelTemplate = chosen;
    }
    Vx::Assert(Model != nullptr, "MeshRenderer != null");
    Model->SetLocalPosition({});
    Animator = Model->GetComponent<AnimationTriggers>();

    // Targetability and reserved damage belong to the previous life; a leftover reservation would
    // make CanTarget refuse a fresh enemy.
    IsTargetable = false;
    DibsDamage = 0;

    // With a path, walking starts towards the second point, index 1. TargetPoint and the index
    // matter only to the FollowPath mode.
    if (CombatContext::Settings().OriginalPath && spawner && spawner->Points.size() > 1) {
        CurrentTargetIndex = 1;
        TargetPoint = spawner->Points[1];
    } else {
        CurrentTargetIndex = 0;
        TargetPoint = {};
    }

    GetNode()->SetLocalScale(definition.Scale * scale);

    HealthBarWidth = 1;
    HealthBarColour = BarColour(1);
    MaterialColour = Color::White();
    critAnimation = false;
    colourFlashTime = 0;
    critRingTime = 0;
    CritRingAlpha = 0;
    punchTime = 0;
    BurningShown = false;
    if (HealthBarCanvas)
        HealthBarCanvas->SetActive(false);
    if (CritRing)
        CritRing->SetActive(false);
    if (BurningIndicator)
        BurningIndicator->SetActive(false);
    if (MeshParent)
        MeshParent->SetLocalPosition({});
}

// Keeps the cached field and the scene node together; moving the node alone would leave Position()
// stale for distance checks.
void Enemy::SetPosition(Vector3 world) {
    position = world;
    CombatContext::PlaceAt(*GetNode(), world);
}

// Raising the serial turns every EnemyRef taken during this life to null, even after the object is
// used again. The node is only deactivated, so it can be reused.
void Enemy::Retire() {
    Alive = false;
    ++serial;
    if (BossBadge) {
        Destroy(BossBadge);
        BossBadge = nullptr;
    }
    GetNode()->SetActive(false);
}

void Enemy::UpdateHealthBar(float dt) {
    float ratio = static_cast<float>(CurrentHealth / MaxHealth);
    HealthBarColour = BarColour(ratio);
    HealthBarWidth += (ratio - HealthBarWidth) * LerpFactor(dt);
}

void Enemy::UpdateFlashes(float dt) {
    if (colourFlashTime > 0) {
        colourFlashTime = std::max(0.0f, colourFlashTime - dt);
        float t = 1 - colourFlashTime / ColourFlashSeconds;
        MaterialColour = Lerp(colourFlashFrom, Color::White(), t);
        // The crit state lasts as long as the colour fade, 0.5 s, while the ring has already faded
        // out at 0.25 s. Clearing it lets ordinary hits flash red again.
        if (colourFlashTime <= 0 && critAnimation) {
            critAnimation = false;
            if (CritRing)
                CritRing->SetActive(false);
        }
    }
    if (critRingTime > 0) {
        critRingTime = std::max(0.0f, critRingTime - dt);
        float t = 1 - critRingTime / CritRingSeconds;
        CritRingAlpha = 1 - Evaluate(Ease::InCubic, t);
        CritRingScale = 0.2f + (0.75f - 0.2f) * Evaluate(Ease::OutCubic, t);
        if (CritRing)
            CritRing->SetLocalScale(CritRingScale);
    }
    if (punchTime > 0 && MeshParent) {
        punchTime = std::max(0.0f, punchTime - dt);
        float t = 1 - punchTime / PunchSeconds;
        // Five half swings over the punch, shrinking linearly to nothing. At t = 0.1 the sine is 1
        // and the damping 0.9, so with an amount of 0.3 the model is offset by 0.27 of the punch
        // direction.
        float wave = std::sin(t * 3.14159265f * PunchVibrato / 2) * (1 - t);
        MeshParent->SetLocalPosition(punchTime > 0 ? punchDirection * (DamagePunchAmount * wave) : Vector3{});
    }
}

void Enemy::StartAttack() {
    if (Animator)
        Animator->SetTrigger("attack");
    LastAttack = CombatContext::Now();
    Attacked = true;
}

// Returns false when the enemy must stand still this frame, which makes UpdateEnemy stop before
// moving or striking the home. On true, `direction` is filled, and is zero inside the home zone.
bool Enemy::StepMoveToDamageZone(Enemies& spawner, Vector3& direction) {
    if (CombatContext::Now() - LastAttack <= AttackTime)
        return false;
    Vector3 position = Position();
    GameBoard* board = GameBoard::TryInstance();
    if (board) {
        for (Merger* merger : board->Mergers) {
            if (!merger || !merger->Alive)
                continue;
            Vector3 turret = merger->GetNode()->Position();
            // The limit is a squared distance, so turrets within about 0.71 units are in reach.
            if ((turret - position).SqrMagnitude() >= 0.5f)
                continue;
            // An attack takes two visits: the first starts it and sets Attacked, and the next one,
            // after AttackTime has passed, lands the blow. Clearing Attacked first means another
            // turret in reach needs a new attack of its own.
            if (!Attacked) {
                StartAttack();
                return false;
            }
            Attacked = false;
            FeedbackOutlet::Current().Explosion(turret, Vector3::One());
            merger->KillMerger();
        }
    }

    Vector3 destination = spawner.HomeZonePosition;
    float homeDistance = (destination - position).SqrMagnitude();
    const Merger* nearest = nullptr;
    float nearestDistance = 0;
    if (board) {
        for (const Merger* merger : board->Mergers) {
            if (!merger || !merger->Alive)
                continue;
            float d = (merger->GetNode()->Position() - position).SqrMagnitude();
            if (!nearest || d < nearestDistance) {
                nearest = merger;
                nearestDistance = d;
            }
        }
    }
    // Heads for whichever is closer, comparing squared distances; on a tie the turret wins. With
    // the home at 16 and a turret at 9, the turret is chosen.
    if (nearest && !(homeDistance < nearestDistance))
        destination = nearest->GetNode()->Position();
    if (spawner.HomeRect.Contains(position))
        direction = {};
    else
        direction = Flat(destination - position).Normalized();
    return true;
}

// Without a spawner the frame stays at its defaults, and UpdateEnemy returns at once on the null
// Spawner.
EnemyFrame EnemyFrame::Now() {
    EnemyFrame frame;
    frame.Spawner = Enemies::TryInstance();
    if (!frame.Spawner)
        return frame;
    frame.WorldSpeed = CombatContext::World().EnemySpeed;
    frame.Breach = CombatContext::InBreachGameplay();
    frame.Shown = Presentation::Shown();
    const Modifiers* modifiers = Modifiers::TryInstance();
    frame.EnemySpeed = FrameStat(modifiers, Stat::ENEMY_SPEED);
    frame.GameSpeed = FrameStat(modifiers, Stat::GAME_SPEED);
    return frame;
}

void Enemy::UpdateEnemy(float dt, const EnemyFrame& frame) {
    Enemies* spawner = frame.Spawner;
    if (!spawner || !Alive)
        return;
    if (frame.Shown)
        UpdateHealthBar(dt);
    if (Flashing())
        UpdateFlashes(dt);

    // Distance for this frame, before modifiers: speed 2, dt 0.02, world speed 1.5 and multiplier
    // 1 give 0.06. The enemy speed stat, the breach factor and the game speed stat are then
    // applied in that order.
    double step = static_cast<double>(CurrentSpeed * dt * frame.WorldSpeed * CurrentSpeedMultiplier);
    step = frame.EnemySpeed.Process(step);
    if (frame.Breach)
        step *= spawner->BreachEnemySpeedModifier;
    step = frame.GameSpeed.Process(step);

    Vector3 position = this->position;
    Vector3 direction;
    switch (spawner->EnemyMovementBehaviour) {
    case EnemyBehaviour::SingleDirection:
        direction = spawner->EnemyMovementDirection;
        break;
    case EnemyBehaviour::FollowPath: {
        Vector3 toTarget = TargetPoint - position;
        float distance = toTarget.Magnitude();
        // Coming within 0.1 units counts as arriving, and at most one point is passed per frame.
        // Passing the last one costs the home one health and removes the enemy, so the step must
        // end here.
        if (distance < 0.1f) {
            CurrentTargetIndex += 1;
            if (CurrentTargetIndex >= static_cast<int>(spawner->Points.size())) {
                spawner->HomeHealth -= 1;
                spawner->RemoveEnemy(this);
                Alive = false;
                return;
            }
            TargetPoint = spawner->Points[size_t(CurrentTargetIndex)];
            // Starting from index 1, this holds once the enemy has passed point 2, even if it has
            // not entered the targettable zone.
            if (CurrentTargetIndex > 2)
                IsTargetable = true;
            toTarget = TargetPoint - position;
            distance = toTarget.Magnitude();
        }
        // As Normalized() does it, with the length already at hand.
        Vector3 toward = distance > 1e-5f ? toTarget / distance : Vector3{};
        // Turns a quarter of the way each frame to round off corners. The blend is not normalised,
        // so a turn also slows the enemy: from (1, 0) to (0, 1) the first result is (0.75, 0.25),
        // about 0.79 long. The first step has no earlier direction and goes straight.
        Vector3 start = LastMoveDirection == Vector3{} ? toward : LastMoveDirection;
        direction = Lerp(start, toward, 0.25f);
        break;
    }
    case EnemyBehaviour::MoveToDamageZone:
        if (!StepMoveToDamageZone(*spawner, direction))
            return;
        break;
    default:
        throw std::out_of_range("EnemyMovementBehaviour");
    }

    // Most frames keep the direction (or settle it by a hair); turning again would change nothing to see.
    if (MeshParentParent && direction != Vector3{} && (direction - LastMoveDirection).SqrMagnitude() > 1e-6f)
        MeshParentParent->LookAt(MeshParentParent->Position() + direction);
    LastMoveDirection = direction;

    // Tests the position before this frame's move, so an enemy entering the zone becomes
    // targetable one step later.
    if (spawner->TargettableRect.Contains(position))
        IsTargetable = true;

    position += direction * static_cast<float>(step);
    SetPosition(position);

    // The first frame inside starts an attack and a later one takes the health, after which the
    // cycle repeats. In MoveToDamageZone mode the early return above holds the blow back until
    // AttackTime has passed.
    if (spawner->HomeRect.Contains(position)) {
        if (Attacked) {
            spawner->HomeHealth -= 1;
            Attacked = false;
        } else {
            StartAttack();
        }
    }
}

void Enemy::TakeDamage(double damage, Vector3 punch, bool crit) {
    // Several hits can land on one enemy; those after the fatal one are dropped here, so the
    // reward is paid once.
    if (!Alive)
        return;
    if (HealthBarCanvas && !HealthBarCanvas->ActiveSelf())
        HealthBarCanvas->SetActive(true);
    // A landed hit gives back its reservation. With health 10 and 4 reserved, a hit of 4 leaves 6
    // and 0, so the difference CanTarget looks at stays 6.
    DibsDamage -= damage;
    CurrentHealth -= damage;

    if (CurrentHealth <= 0) {
        Die();
        return;
    }
    if (crit) {
        colourFlashFrom = Color(3, 1.5f, 1.5f, 1);
        MaterialColour = colourFlashFrom;
        colourFlashTime = ColourFlashSeconds;
        if (CritRing) {
            CritRing->SetActive(true);
            CritRing->SetLocalEulerAngles({0, static_cast<float>(VxRandom::Cosmetic().Range(0, 360)), 0});
        }
        CritRingAlpha = 1;
        CritRingScale = 0.2f;
        critRingTime = CritRingSeconds;
        critAnimation = true;
        punchDirection = punch;
        punchTime = PunchSeconds;
        if (MeshParent)
            MeshParent->SetLocalPosition({});
    } else if (!critAnimation) {
        colourFlashFrom = Color(1, 0, 0, 1);
        MaterialColour = colourFlashFrom;
        colourFlashTime = ColourFlashSeconds;
    }
}

void Enemy::Die() {
    // Cleared before anything else, so a call coming back into TakeDamage or UpdateEnemy during
    // the steps below does nothing.
    Alive = false;
    Enemies* spawner = Enemies::TryInstance();
    Vector3 position = Position();
    // Early rounds of a low health table can price an enemy below nothing; a kill never costs money.
    double reward = spawner ? std::max(0.0, spawner->CalculateMonsterReward()) : 0;
    // The floating text shows what EarnMoney returns, not the reward passed in.
    double money = Player::EarnMoney(reward, "enemy_death");

    FeedbackOutlet& feedback = FeedbackOutlet::Current();
    feedback.FlyCoin(position);
    if (spawner && spawner->IsPrestigeNonstop) {
        // The callback may run after the spawner is gone, hence the weak reference. In nonstop
        // mode each kill raises the round number by one, when the callback runs rather than at the
        // moment of death.
        WeakRef<Enemies> owner(spawner);
        feedback.FlySkull(position, [owner] {
            if (Enemies* live = owner.Get()) {
                CombatContext::SetRoundNumber(CombatContext::RoundNumber() + 1);
                live->UpdateRoundDisplay(true);
            }
        });
    }
    feedback.FloatingText(position, Vx::FormatDouble(money, 4, 2, "", false), "#fce237");

    if (spawner)
        spawner->RemoveEnemy(this);

    // Shifts the smoke one unit towards the camera; without a main camera the offset stays zero
    // and the smoke appears at the enemy's position.
    Vector3 towardCamera;
    if (Camera* camera = Camera::Main())
        towardCamera = (camera->GetNode()->Position() - position).Normalized();
    feedback.Smoke(position + towardCamera);
    feedback.PlaySound("Enemy_Death");
}

} // namespace quorrel
