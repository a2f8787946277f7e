/*
 * Drives a turret through its tick: charging the cooldown, choosing a target, turning the head and
 * launching pooled missiles. currentEnemy and currentCooldownTime carry over between ticks, so a
 * turret keeps its target and its unspent charge while the head is still turning. Fire books the
 * damage on the enemy and hands the rest to the missile. Supercharge calls are passed on to the
 * sibling component that AttachTo finds or adds, and its warm-up flag speeds up the charging here.
 */
#include "combat/turret_attack.h"

#include <algorithm>
#include <cmath>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "combat/combat_context.h"
#include "combat/enemies.h"
#include "combat/missile.h"
#include "combat/supercharge.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/random.h"
#include "platform/object_pool.h"
#include "platform/templates.h"

namespace quorrel {

namespace {

// Normalised linear blend of two rotations, through the shorter way round.
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation. A negative dot means b is the far one
    // of the pair, so its sign is flipped before blending.
    float sign = dot < 0 ? -1.0f : 1.0f;
    Quaternion q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                 a.w + (b.w * sign - a.w) * t};
    // A straight blend shortens the quaternion: halfway between two unit quaternions with dot 0
    // the length is about 0.71.
    return q.Normalized();
}

} // namespace

Node* TakeFromPool(ObjectPool& pool, const std::string& path, const Template*& cached) {
    // The caller keeps the cached template between calls, so the lookup is repeated only when the
    // path changes. A failed lookup leaves it null, and the next call tries again.
    if (!cached || cached->Path() != path) {
        cached = Templates::Find(path);
        if (!cached)
            return nullptr;
    }
    if (!pool.Pools.contains(cached))
        pool.PreparePool(cached, ProjectilePoolSize);
    return pool.Get(cached);
}

TurretAttack* TurretAttack::AttachTo(Merger& owner) {
    Node* node = owner.GetNode();
    auto* supercharge = node->GetComponent<SuperchargableTurret>();
    if (!supercharge)
        supercharge = node->AddComponent<SuperchargableTurret>();
    // An existing supercharge component is reused, but the attack component is added on each call,
    // so this belongs once per merger.
    auto* attack = node->AddComponent<TurretAttack>();
    attack->merger = &owner;
    attack->superchargable = supercharge;
    supercharge->Bind(&owner);
    return attack;
}

void TurretAttack::ShowAlive(bool alive) {
    // Tick calls this every time, so the nodes are only touched when the state differs from the
    // one last shown.
    if (aliveShown != (alive ? 1 : 0))
        ShowAliveNow(alive);
}

void TurretAttack::ShowAliveNow(bool alive) {
    aliveShown = alive ? 1 : 0;
    if (merger->LevelCanvas)
        merger->LevelCanvas->SetActive(alive);
    if (merger->VisualRoot)
        merger->VisualRoot->SetActive(alive);
    if (merger->RubbleVisual)
        merger->RubbleVisual->SetActive(!alive);
}

void TurretAttack::FindTarget(const GroundTileDefinition* inReachOf) {
    // Dropped first, so the turret ends up without a target when there is no spawner or no enemy
    // qualifies.
    currentEnemy.Reset();
    Enemies* spawner = Enemies::TryInstance();
    if (!spawner)
        return;
    Vector3 position = GetNode()->Position();
    Enemy* best = nullptr;
    float bestDistance = 0;
    if (inReachOf) {
        // Every enemy in reach is nearer than every one out of it, so when any is in reach the nearest of
        // those is the nearest of all; the others need no closer look.
        reach.Set(inReachOf->Radius);
        for (Enemy* enemy : spawner->ActiveEnemies) {
            float d = (enemy->Position() - position).SqrMagnitude();
            if (!reach.Within(d) || !enemy->CanTarget())
                continue;
            if (!best || d < bestDistance) {
                best = enemy;
                bestDistance = d;
            }
        }
    } else {
        for (Enemy* enemy : spawner->ActiveEnemies) {
            if (!enemy->CanTarget())
                continue;
            float d = (enemy->Position() - position).SqrMagnitude();
            if (!best || d < bestDistance) {
                best = enemy;
                bestDistance = d;
            }
        }
    }
    currentEnemy = EnemyRef(best);
}

// Returns the angle that was left before this tick's turn, so a head that turns into tolerance now
// lets the turret fire on the next tick. A turret without a head gets 0 and may fire in any
// direction.
float TurretAttack::AimHeadTowards(const Enemy& enemy) {
    Node* head = merger->Visual ? merger->Visual->Head : nullptr;
    if (!head)
        return 0;
    Vector3 d = (enemy.Position() - GetNode()->Position()).Normalized();
    // Measured in the x/z plane and shifted by a quarter turn, so an enemy along +z gives 0
    // degrees and one along +x gives -90.
    float degrees = (std::atan2(d.z, d.x) - 3.14159265f / 2) * 57.29578f;
    // A turn about z alone: (0, 0, sin, cos) of the half angle.
    float half = degrees * (3.14159265f / 180.0f) * 0.5f;
    Quaternion wanted{0, 0, std::sin(half), std::cos(half)};
    Quaternion current = head->LocalRotation();
    float dot = current.x * wanted.x + current.y * wanted.y + current.z * wanted.z + current.w * wanted.w;
    // The dot of two unit quaternions is the cosine of half the angle between them: 0.966 gives 15
    // degrees, doubled to 30. The absolute value treats a quaternion and its negative alike, and
    // the cap at 1 keeps a rounding error from making acos return NaN.
    float angle = 2.0f * std::acos(std::min(std::fabs(dot), 1.0f)) * 57.29578f;
    // A head already on target stays put; blending further would change nothing to see.
    if (angle > 0.01f)
        head->SetLocalRotation(Nlerp(current, wanted, HeadTurnFactor));
    return angle;
}

void TurretAttack::RelaxHead() {
    Node* head = merger->Visual ? merger->Visual->Head : nullptr;
    if (head && !(head->LocalRotation() == Quaternion::Identity()))
        head->SetLocalRotation(Nlerp(head->LocalRotation(), Quaternion::Identity(), HeadTurnFactor));
}

void TurretAttack::Fire(Enemy& target, double interval) {
    VxRandom& random = VxRandom::Game();
    // The interval is subtracted rather than the charge cleared, so the surplus counts towards the
    // next shot: 0.53 at an interval of 0.5 leaves 0.03, shifted by the jitter.
    currentCooldownTime -= interval + random.Range(-FireJitter, FireJitter);

    double damage = CombatContext::ProcessStat(Stat::DAMAGE, merger->Definition->DamagePerShot());
    // The stat starts from 1, and only the part above 1 is the chance: 1.25 means one shot in
    // four. The first shot after a merge is a critical one regardless, and uses up the flag.
    double critChance = CombatContext::ProcessStat(Stat::CRIT_CHANCE, 1.0);
    bool crit = false;
    if (merger->JustMerged) {
        merger->JustMerged = false;
        crit = true;
    } else if (critChance - 1 >= random.Value()) {
        crit = true;
    }
    if (crit) {
        damage *= CritMultiplier;
        ++criticalShots;
    }
    ++shotsFired;
    target.DibsDamage += damage;

    ObjectPool* pool = ObjectPool::TryInstance();
    Node* carrier = pool ? TakeFromPool(*pool, MissileTemplate, missileTemplate) : nullptr;
    Missile* missile = carrier ? carrier->GetComponent<Missile>() : nullptr;
    if (!missile) {
        // Without a missile the shot lands at once, so the reservation is never left dangling.
        target.TakeDamage(damage, {}, crit);
        return;
    }
    GameBoard* board = GameBoard::TryInstance();
    // Under the board the missile does not follow the turret if that is moved during the flight.
    carrier->SetParent(board ? board->GetNode() : GetNode()->Parent(), true);
    Node* barrel = merger->Visual ? merger->Visual->Barrel : nullptr;
    // Comes before the carrier is placed, because it may put the barrel back to rest, and the
    // missile should start from there.
    if (barrel)
        StartRecoil(*barrel);
    // Must come before Missile::Initialize, which reads the start of the flight from the carrier.
    carrier->SetPosition(barrel ? barrel->Position() : GetNode()->Position());
    carrier->SetActive(true);
    missile->Initialize(&target, damage, crit);
    if (merger->Visual) {
        if (Node* look = TakeFromPool(*pool, merger->Visual->MissileVisualTemplate, lookTemplate)) {
            look->SetParent(carrier, false);
            look->SetLocalPositionAndRotation({}, Quaternion::Identity());
            look->SetActive(true);
            missile->Visual = look;
        }
    }
}

void TurretAttack::StartRecoil(Node& barrel) {
    // A recoil still running ends where it began before the next one starts.
    if (recoilBarrel == &barrel && recoilTime > 0)
        barrel.SetLocalPosition(recoilRest);
    recoilBarrel = &barrel;
    recoilRest = barrel.LocalPosition();
    Node* parent = barrel.Parent();
    // The barrel is moved in its parent's space, so world down has to be converted to that space
    // first.
    recoilDirection = parent ? parent->InverseTransformDirection(-Vector3::Up()) : -Vector3::Up();
    recoilTime = RecoilSeconds;
}

void TurretAttack::UpdateRecoil(float dt) {
    Node* barrel = merger->Visual ? merger->Visual->Barrel : nullptr;
    // After a change of visual the old barrel may no longer exist, so its pointer is only compared
    // here and never followed.
    if (barrel != recoilBarrel) {
        recoilTime = 0;
        recoilBarrel = nullptr;
        return;
    }
    recoilTime = std::max(0.0f, recoilTime - dt);
    // Runs from 0 to 1 over the recoil. At 0.1 the sine is 1 and the barrel is 0.9 of
    // RecoilDistance away; at 0.5 the sine is 1 again, but the fade leaves 0.5.
    float t = 1 - recoilTime / RecoilSeconds;
    // A kick that swings back and forth a few times, fading out, and ends exactly at rest.
    float swing = recoilTime > 0 ? std::sin(t * 3.14159265f * 5) * (1 - t) : 0;
    barrel->SetLocalPosition(recoilRest + recoilDirection * (RecoilDistance * swing));
    if (recoilTime <= 0)
        recoilBarrel = nullptr;
}

void TurretAttack::Tick(float dt) {
    if (!merger || !merger->Definition)
        return;
    // Placed ahead of the alive check, so a turret that dies in mid-recoil still brings its barrel
    // back to rest.
    if (recoilBarrel)
        UpdateRecoil(dt);
    if (!merger->Alive) {
        ShowAlive(false);
        return;
    }
    ShowAlive(true);

    const WorldDefinition& world = CombatContext::World();
    const GroundTileDefinition* tile = merger->ParentTile ? merger->ParentTile->Definition : nullptr;
    bool attacking = tile && tile->TileType == TileType::ATTACKING;
    // Only an attacking turret charges or fires, so only it needs its rate.
    double interval = 0;
    bool inReach = false; // the search already found the target within the tile's radius
    if (attacking) {
        double shotsPerSecond = CombatContext::ProcessStat(Stat::ATTACK_SPEED, world.ShotsPerSecond);
        interval = 1.0f / static_cast<float>(shotsPerSecond);
        // The supercharge component ticks at the end of this method, so a warm-up that finishes
        // there speeds up the charging from the next tick.
        bool warmedUp = superchargable && superchargable->SuperchargeWarmedUp;
        // Charging stops once the charge is above the interval, so an idle turret stores about one
        // shot and not a burst.
        if (currentCooldownTime <= interval)
            currentCooldownTime += dt * (warmedUp ? merger->SuperchargedSpeedBoost : 1.0f);
        Enemy* enemy = currentEnemy.Get();
        if (!enemy || !enemy->CanTarget()) {
            const GroundTileDefinition* reach = CombatContext::Settings().OriginalPath ? tile : nullptr;
            FindTarget(reach);
            inReach = reach != nullptr;
        }
    } else {
        // A turret on a merging tile holds its fire, even at a target it picked before it was moved.
        currentEnemy.Reset();
    }

    Enemy* target = currentEnemy.Get();
    bool inRange = target != nullptr;
    // A target kept from an earlier tick may have walked out of the radius. It is then dropped
    // below, and the next tick searches again.
    if (target && !inReach && CombatContext::Settings().OriginalPath && tile) {
        reach.Set(tile->Radius);
        inRange = reach.Within((target->Position() - GetNode()->Position()).SqrMagnitude());
    }

    if (inRange) {
        float angle = AimHeadTowards(*target);
        // A fresh merge is fully charged at once, slightly above the interval so that the
        // comparison below holds. The head still has to be on target first.
        if (merger->JustMerged)
            currentCooldownTime = interval + 0.001;
        if (angle <= AimToleranceDegrees) {
            // A long frame can owe several shots: a charge of 0.65 at an interval of 0.2 gives
            // three, jitter aside. Alive is checked again because a shot without a missile can
            // kill at once. The interval is above 0 here, since a turret that is not attacking has
            // no target.
            while (currentCooldownTime >= interval && target->Alive)
                Fire(*target, interval);
        }
    } else {
        Enemies* spawner = Enemies::TryInstance();
        // An attacking turret whose enemies are all out of reach keeps its last heading; the head
        // relaxes only when the field is empty or the turret is not attacking.
        if (!spawner || spawner->ActiveEnemies.empty() || !attacking)
            RelaxHead();
        currentEnemy.Reset();
    }

    // Neither prompted nor supercharged, its tick has nothing to do.
    if (superchargable && (superchargable->SuperchargePrompted || superchargable->Supercharged))
        superchargable->Tick();
}

void TurretAttack::OnNewParentTile(GroundTile& tile) {
    if (superchargable)
        superchargable->OnNewParentTile(tile);
}

void TurretAttack::OnNewVisual(TowerVisual& visual) {
    if (superchargable)
        superchargable->OnNewVisual(&visual);
}

bool TurretAttack::IsSupercharged() const {
    return superchargable && superchargable->Supercharged;
}

double TurretAttack::SuperchargeTimeEnd() const {
    return superchargable ? superchargable->SuperchargeTimeEnd : 0;
}

void TurretAttack::ActivateSupercharge(double timeEnd) {
    if (superchargable)
        superchargable->ActivateSupercharge(static_cast<float>(timeEnd));
}

} // namespace quorrel
