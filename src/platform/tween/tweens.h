#pragma once
// Making tweens of plain values through a getter and a setter; node and interface tweens build on these
// (tween/node_tweens.h, tween/ui_tweens.h).
#include "foundation/vector_types.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"

#include <functional>

namespace quorrel::Tweens {

// From the value read when the tween starts to `end`.
Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration);
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);

// From a fixed start, whatever the current value.
Tween FromTo(std::function<void(float)> set, float from, float to, float duration);
Tween FromTo(std::function<void(Vector3)> set, Vector3 from, Vector3 to, float duration);

// Swings away from the start by `punch` and back, `vibrato` swings over the duration, each smaller than the last;
// elasticity 0..1 is how far the swings go past the start on the other side. Ends exactly at the start.
Tween Punch(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch, float duration,
            int vibrato = 10, float elasticity = 1);

// Jitters around the start by up to `strength` on each axis: about `vibrato` jolts per second, each turned up to
// `randomness` degrees away from straight back; with fadeOut the jolts die down. Ends exactly at the start.
Tween Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration, Vector3 strength,
            int vibrato = 10, float randomness = 90, bool fadeOut = true);

// An empty timeline, playing; fill it before the next frame.
Sequence NewSequence();

// Calls fn after `delay` seconds.
Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);

// Shorthands for the manager.
inline int Kill(TweenTarget target, bool complete = false) {
    return TweenManager::Get().Kill(target, complete);
}
inline int Complete(TweenTarget target) {
    return TweenManager::Get().Complete(target);
}
inline bool IsTweening(TweenTarget target) {
    return TweenManager::Get().IsTweening(target);
}

// The punch and shake curves on their own: offset at progress t (0..1) for a unit punch.
float PunchCurve(float t, int vibrato, float elasticity);

} // namespace quorrel::Tweens
