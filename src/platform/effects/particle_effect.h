#pragma once
// A timed visual effect at its node (a puff, an explosion, a star burst, smoke, a crit ring, a spray) that the
// driver draws from its kind, colour, size, seed and progress. It plays for Duration seconds of game time
// (or real time with UnscaledTime), then ends, or starts over when looping.
#include "foundation/vector_types.h"
#include "platform/node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorrel {

// Kinds the driver knows how to draw; others are drawn as a puff.
namespace EffectKind {
inline constexpr const char* Puff = "Puff";
inline constexpr const char* Explosion = "Explosion";
inline constexpr const char* StarBurst = "StarBurst";
inline constexpr const char* Smoke = "Smoke";
inline constexpr const char* CritRing = "CritRing";
inline constexpr const char* Spray = "Spray";
inline constexpr const char* Tap = "Tap";
} // namespace EffectKind

class ParticleEffect : public Component {
public:
    std::string Kind = EffectKind::Puff;
    float Duration = 1;
    bool Loop = false;
    bool PlayOnAwake = true;
    bool UnscaledTime = false;
    // Destroys the node when a play ends (not when stopped).
    bool DestroyOnEnd = false;
    Color Colour = Color::White();
    // Overall size in the node's local units.
    float Size = 1;
    // How many particles the driver scatters, and the seed it scatters them with.
    int Count = 12;
    uint32_t Seed = 1;

    // Starts over from time 0.
    void Play();
    // Ends at once.
    void Stop();
    // Playing and not yet at its end.
    bool IsAlive() const { return playing; }
    float Elapsed() const { return elapsed; }
    // 0..1 of the current play.
    float Progress() const;

    // Every live effect, in the order they started; for the driver.
    static void CollectAlive(std::vector<ParticleEffect*>& out);

    void Awake() override;
    void Update(float dt) override;
    void OnDisable() override;
    ~ParticleEffect() override;

private:
    float elapsed = 0;
    bool playing = false;
};

} // namespace quorrel
