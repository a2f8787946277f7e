/*
 * Computes the easing curves and converts between curves and their names. Evaluate settles both
 * ends of the time range before it picks a formula, so the formulas only see times strictly
 * between 0 and 1. TryParseEase searches AllEases through EaseName, so a new curve needs an entry
 * in AllEases and a case in both switches.
 */
#include "platform/tween/easing.h"

#include <cmath>
#include <numbers>

namespace quorrel {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness that meet at height 1. The first reaches 1 at t = 1/d, since
// 7.5625 / 2.75² = 1; the others dip to 0.75, 0.9375 and 0.984375 and come back to 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Alternating smooth rises and falls, `count` of them in all.
float Flash(float t, float count) {
    int n = int(std::lround(count));
    if (n < 1)
        n = 1;
    // An even count would finish on a fall, at 0, so it goes up by one: 2 becomes 3 and 4 becomes
    // 5.
    if (n % 2 == 0)
        ++n;
    // With n = 3 and t = 0.4, scaled is 1.2: segment 1, a fall, at u = 0.2. The rise is about
    // 0.095, so the result is about 0.905.
    float scaled = t * float(n);
    int segment = int(scaled);
    float u = scaled - float(segment);
    float rise = (1 - std::cos(Pi * u)) * 0.5f;
    return segment % 2 == 0 ? rise : 1 - rise;
}

} // namespace

float Evaluate(Ease ease, float t, float param) {
    // Written as a negation so that NaN also gives 0.
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    // Zero is a real overshoot, not a request for the default: it turns InBack into t³. Flash
    // reads the raw param below, because its default is a different one.
    const float s = param < 0 ? DefaultBackOvershoot : param;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = 1 - t;
        return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f)
            return 4 * t * t * t;
        float u = 2 - 2 * t;
        return 1 - u * u * u * 0.5f;
    }
    case Ease::InSine:
        return 1 - std::cos(t * Pi * 0.5f);
    case Ease::OutSine:
        return std::sin(t * Pi * 0.5f);
    case Ease::InOutSine:
        return (1 - std::cos(Pi * t)) * 0.5f;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: {
        float u = t - 1;
        return std::sqrt(1 - u * u);
    }
    case Ease::InOutCirc: {
        if (t < 0.5f) {
            float u = 2 * t;
            return (1 - std::sqrt(1 - u * u)) * 0.5f;
        }
        float u = 2 - 2 * t;
        return (1 + std::sqrt(1 - u * u)) * 0.5f;
    }
    // Negative while t < s / (s + 1), which is about 0.63 with the default overshoot.
    case Ease::InBack:
        return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
        float u = t - 1;
        return 1 + u * u * ((s + 1) * u + s);
    }
    case Ease::InOutBack: {
        // Each half is scaled by 0.5, so the overshoot is raised first. The default gives k of
        // about 2.59, a dip of about 20 % before halving and about 10 % after it.
        float k = s * 1.525f;
        if (t < 0.5f) {
            float u = 2 * t;
            return u * u * ((k + 1) * u - k) * 0.5f;
        }
        float u = 2 * t - 2;
        return (u * u * ((k + 1) * u + k) + 2) * 0.5f;
    }
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::Flash:
        return Flash(t, param < 0 ? DefaultFlashCount : param);
    }
    // Reached only by a value outside the enum, which then runs linearly.
    return t;
}

const char* EaseName(Ease ease) {
    switch (ease) {
    case Ease::Linear:
        return "Linear";
    case Ease::InQuad:
        return "InQuad";
    case Ease::OutQuad:
        return "OutQuad";
    case Ease::InOutQuad:
        return "InOutQuad";
    case Ease::InCubic:
        return "InCubic";
    case Ease::OutCubic:
        return "OutCubic";
    case Ease::InOutCubic:
        return "InOutCubic";
    case Ease::InSine:
        return "InSine";
    case Ease::OutSine:
        return "OutSine";
    case Ease::InOutSine:
        return "InOutSine";
    case Ease::InCirc:
        return "InCirc";
    case Ease::OutCirc:
        return "OutCirc";
    case Ease::InOutCirc:
        return "InOutCirc";
    case Ease::InBack:
        return "InBack";
    case Ease::OutBack:
        return "OutBack";
    case Ease::InOutBack:
        return "InOutBack";
    case Ease::OutBounce:
        return "OutBounce";
    case Ease::Flash:
        return "Flash";
    }
    return "Linear";
}

// On failure `out` keeps its old value.
bool TryParseEase(std::string_view name, Ease& out) {
    for (Ease e : AllEases) {
        if (name == EaseName(e)) {
            out = e;
            return true;
        }
    }
    return false;
}

} // namespace quorrel
