#pragma once
// Drives every top-level tween once per frame. The engine calls Update from its post-update frame hook
// (InstallTweenHook in tween/tween_hook.h); tests may call Update directly with chosen steps.
#include "platform/tween/tween.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorrel {

class TweenManager {
public:
    // The one manager of the process; every tween made through Tweens:: lands here.
    static TweenManager& Get();

    // Advances scaled tweens by scaledDt and unscaled ones by unscaledDt. Tweens made during the update wait
    // for the next one. An exception thrown by a callback is logged and ends only that tween.
    void Update(float scaledDt, float unscaledDt);

    // Every tween aimed at `target` stops; tweens inside sequences stop too, their sequences go on.
    // With complete, top-level ones jump to their end first. Returns how many top-level tweens went.
    int Kill(TweenTarget target, bool complete = false);
    // Top-level tweens of `target` jump to their end.
    int Complete(TweenTarget target);
    bool IsTweening(TweenTarget target) const;
    void KillAll(bool complete = false);
    // Drops every tween without any callback; for a clean slate between tests or runs.
    void Clear();
    // Top-level tweens that are still alive.
    int ActiveCount() const;

    // Seed of the cosmetic randomness of shakes; same seed and same calls give the same shakes.
    void SetSeed(uint32_t seed) { nextSeed = seed; }
    uint32_t NextSeed() { return nextSeed = nextSeed * 1664525u + 1013904223u; }

    void Add(std::shared_ptr<detail::TweenState> tween);

private:
    std::vector<std::shared_ptr<detail::TweenState>> tweens;
    uint32_t nextSeed = 12345;
};

} // namespace quorrel
