#pragma once
// Easing curves for tweens: each maps normalised time 0..1 to progress, with Evaluate(e, 0) == 0 and
// Evaluate(e, 1) == 1 exactly (back and flash curves may leave 0..1 in between).
#include <string_view>

namespace quorrel {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    Flash,
};

// Overshoot of the back curves; the classic 10 % overshoot.
inline constexpr float DefaultBackOvershoot = 1.70158f;
// Rises and falls of the flash curve; odd so that it ends on the end value.
inline constexpr float DefaultFlashCount = 3;

// `param` is the overshoot for the back curves and the number of flashes for Flash (rounded to the nearest odd
// count, at least 1); other curves ignore it. A negative param means the curve's default.
float Evaluate(Ease ease, float t, float param = -1);

const char* EaseName(Ease ease);
// Case-sensitive name as written by EaseName; false when unknown.
bool TryParseEase(std::string_view name, Ease& out);

// Every curve, for tests and tools.
inline constexpr Ease AllEases[] = {
    Ease::Linear,     Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,
    Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InCirc,    Ease::OutCirc,
    Ease::InOutCirc,  Ease::InBack, Ease::OutBack, Ease::InOutBack, Ease::OutBounce, Ease::Flash,
};

} // namespace quorrel
