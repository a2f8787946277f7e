/*
 * Runs an effect's clock from Play to its end and keeps playing effects in a registry, from which
 * the driver collects those to draw. Stopping, disabling and destruction take the effect out
 * again.
 */
#include "platform/effects/particle_effect.h"

#include "platform/frame_time.h"
#include "platform/render/component_registry.h"

#include <algorithm>
#include <cmath>

namespace quorrel {

using Effects = ComponentRegistry<ParticleEffect>;

void ParticleEffect::Awake() {
    if (PlayOnAwake)
        Play();
}

void ParticleEffect::Play() {
    elapsed = 0;
    playing = true;
    Effects::Add(this);
}

void ParticleEffect::Stop() {
    playing = false;
    Effects::Remove(this);
}

float ParticleEffect::Progress() const {
    return Duration > 0 ? std::clamp(elapsed / Duration, 0.0f, 1.0f) : 1.0f;
}

void ParticleEffect::Update(float dt) {
    if (!playing)
        return;
    elapsed += UnscaledTime ? Time::UnscaledDeltaTime() : dt;
    if (elapsed < Duration)
        return;
    if (Loop && Duration > 0) {
        // The overshoot carries over, so loops keep time: 1.1 seconds into a 1 second loop
        // continues at 0.1.
        elapsed = std::fmod(elapsed, Duration);
        return;
    }
    // Held at the full length, so Progress stays at 1 after the end.
    elapsed = std::max(0.0f, Duration);
    Stop();
    if (DestroyOnEnd)
        Destroy(GetNode());
}

void ParticleEffect::OnDisable() {
    Stop();
}

ParticleEffect::~ParticleEffect() {
    Effects::Remove(this);
}

void ParticleEffect::CollectAlive(std::vector<ParticleEffect*>& out) {
    out.clear();
    for (ParticleEffect* e : Effects::All())
        if (e->playing && e->IsActiveAndEnabled() && !e->IsDestroying())
            out.push_back(e);
}

} // namespace quorrel
