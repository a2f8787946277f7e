#include <gtest/gtest.h>

#include <functional>

#include "core/game_animations.h"
#include "platform/effects/particle_effect.h"
#include "ui/ui_test_support.h"

namespace quorrel::testing {
namespace {

int AliveOfKind(const std::string& kind) {
    std::vector<ParticleEffect*> alive;
    ParticleEffect::CollectAlive(alive);
    int n = 0;
    for (ParticleEffect* effect : alive)
        n += effect->Kind == kind;
    return n;
}

// Puffs and explosions are pooled: each use shows a short effect, it ends by itself, and a copy taken from the
// pool again plays again.
TEST(EffectsInTheGame, PuffsAndExplosionsShowEachTimeTheyAreUsed) {
    BootedWorld world;
    GameAnimations& animations = *GameAnimations::Instance();
    struct Case {
        const char* Kind;
        std::function<void()> Use;
    };
    const Case cases[] = {
        {EffectKind::Puff,
         [&] {
             animations.DoPuff({0, 0, 0}, Vector3::One());
         }},
        {EffectKind::Explosion,
         [&] {
             animations.DoExplosion({0, 0, 0}, Vector3::One());
         }},
    };
    for (const Case& c : cases) {
        int before = AliveOfKind(c.Kind);
        for (int use = 0; use < 3; ++use) {
            c.Use();
            EXPECT_EQ(AliveOfKind(c.Kind), before + 1) << c.Kind << " use " << use;
            world.Seconds(6);
            EXPECT_EQ(AliveOfKind(c.Kind), before) << c.Kind << " ends by itself";
        }
    }
}

} // namespace
} // namespace quorrel::testing
