#pragma once
// Pooled explosion and puff effects.
#include "foundation/vector_types.h"
#include "platform/singleton.h"
#include "platform/templates.h"

namespace quorrel {

class GameAnimations : public Singleton<GameAnimations> {
public:
    static constexpr const char* ExplosionPath = "Effects/Explosion";
    static constexpr const char* PuffPath = "Effects/Puff";

    const Template* Explosion = nullptr;
    const Template* Puff = nullptr;

    void Initialize();
    // The one-argument explosion is a puff at unit scale (enemy deaths use it).
    void DoExplosion(Vector3 position);
    void DoExplosion(Vector3 position, Vector3 scale);
    void DoPuff(Vector3 position);
    void DoPuff(Vector3 position, Vector3 scale);

    // Registers the two effect templates; safe to call more than once.
    static void RegisterTemplates();
};

} // namespace quorrel
