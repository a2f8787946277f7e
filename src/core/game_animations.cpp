/*
 * Registers an explosion and a puff as particle templates and plays them from the object pool.
 * Initialize registers the templates, stores their pointers and prepares nodes, so it has to run
 * before the play methods, which hand those pointers to the pool. Each play places a pooled node,
 * activates it, restarts its effect and books its delayed return; with no pool or no node it does
 * nothing.
 */
#include "core/game_animations.h"

#include "platform/effects/particle_effect.h"
#include "platform/object_pool.h"

namespace quorrel {

namespace {
constexpr int PreparedCount = 5;
constexpr float ExplosionLife = 5.0f;
constexpr float PuffLife = 0.5f;

// A short effect the window draws from its kind; headless runs only keep its timing.
void BuildEffect(Node& root, const char* kind, float seconds, Color colour, float size, int count) {
    auto* effect = root.AddComponent<ParticleEffect>();
    effect->Kind = kind;
    effect->Duration = seconds;
    effect->Colour = colour;
    effect->Size = size;
    effect->Count = count;
}

// A pooled effect plays again from its start each time it is taken.
void Replay(Node* node) {
    // A node without the component is left as it is.
    if (auto* effect = node->GetComponent<ParticleEffect>())
        effect->Play();
}

} // namespace

void GameAnimations::RegisterTemplates() {
    if (!Templates::Has(ExplosionPath))
        Templates::Register(ExplosionPath, [](Node& root) {
            // The 0.7 seconds of effect end well inside the 5 seconds of ExplosionLife, after
            // which the node goes back.
            BuildEffect(root, EffectKind::Explosion, 0.7f, {1, 0.45f, 0.1f, 1}, 1.8f, 16);
        });
    if (!Templates::Has(PuffPath))
        Templates::Register(PuffPath, [](Node& root) {
            // Tied to PuffLife so the effect ends before its node is returned: 0.5 * 0.9 gives
            // 0.45 seconds.
            BuildEffect(root, EffectKind::Puff, PuffLife * 0.9f, {0.93f, 0.93f, 0.9f, 1}, 1.1f, 10);
        });
}

void GameAnimations::Initialize() {
    RegisterTemplates();
    // A pointer that is already set is kept, so a second call does not look it up again.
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
    Replay(effect);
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
    Replay(effect);
    pool->DelayReturn(effect, PuffLife);
}

} // namespace quorrel
