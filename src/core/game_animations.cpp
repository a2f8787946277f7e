#include "core/game_animations.h"

#include "platform/object_pool.h"

namespace quorrel {

namespace {
constexpr int PreparedCount = 5;
constexpr float ExplosionLife = 5.0f;
constexpr float PuffLife = 0.5f;
} // namespace

void GameAnimations::RegisterTemplates() {
    if (!Templates::Has(ExplosionPath))
        Templates::Register(ExplosionPath, [](Node&) {});
    if (!Templates::Has(PuffPath))
        Templates::Register(PuffPath, [](Node&) {});
}

void GameAnimations::Initialize() {
    RegisterTemplates();
    if (!Explosion)
        Explosion = Templates::Find(ExplosionPath);
    if (!Puff)
        Puff = Templates::Find(PuffPath);
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool)
        return;
    pool->PreparePool(Explosion, PreparedCount);
    pool->PreparePool(Puff, PreparedCount);
}

void GameAnimations::DoExplosion(Vector3 position) {
    DoPuff(position, Vector3::One());
}

void GameAnimations::DoExplosion(Vector3 position, Vector3 scale) {
    ObjectPool* pool = ObjectPool::Instance();
    Node* effect = pool ? pool->Get(Explosion) : nullptr;
    if (!effect)
        return;
    pool->DelayReturn(effect, ExplosionLife);
    effect->SetPosition(position);
    effect->SetLocalScale(scale);
    effect->SetActive(true);
}

void GameAnimations::DoPuff(Vector3 position) {
    DoPuff(position, Vector3::One());
}

void GameAnimations::DoPuff(Vector3 position, Vector3 scale) {
    ObjectPool* pool = ObjectPool::Instance();
    Node* effect = pool ? pool->Get(Puff) : nullptr;
    if (!effect)
        return;
    effect->SetPosition(position);
    effect->SetLocalScale(scale);
    effect->SetActive(true);
    pool->DelayReturn(effect, PuffLife);
}

} // namespace quorrel
