/*
 * Builds the concrete tweens: value moves, punches, shakes, sequences and delayed calls. Each
 * factory fills in a state object and registers it with the manager, handing back a handle. On the
 * first step Startup reads the start value through get, unless it was given; from then on
 * ApplyLoop turns loop time into a value and passes it to set. The state keeps both accessors, so
 * what they refer to must outlive the tween or be guarded with SetLink.
 */
#include "platform/tween/tweens.h"

#include "platform/tween/tween_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace quorrel::Tweens {

namespace {

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
Vector2 Mix(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
Vector3 Mix(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
Color Mix(Color a, Color b, float t) {
    return Lerp(a, b, t);
}

float Add(float a, float b) {
    return a + b;
}
Vector2 Add(Vector2 a, Vector2 b) {
    return a + b;
}
Vector3 Add(Vector3 a, Vector3 b) {
    return a + b;
}
Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

template <class T> class ValueTweenOf : public detail::ValueTween {
public:
    std::function<T()> get;
    std::function<void(T)> set;
    // end is the value asked for, to the one worked out at start: with relative set, from 3 and
    // end 2 give to 5.
    T from{}, to{}, end{};
    bool fixedStart = false;

protected:
    void Startup() override {
        // FromTo tweens have an empty get, and calling it would throw std::bad_function_call.
        if (!fixedStart)
            from = get();
        to = relative ? Add(from, end) : end;
    }
    void Apply(float eased) override {
        // Exact end points, whatever rounding the mix would do.
        set(eased == 1 ? to : eased == 0 ? from : Mix(from, to, eased));
    }
};

// Fills in the accessors and the duration and hands the tween to the manager.
template <class State, class Get, class Set>
Tween Launch(std::shared_ptr<State> state, Get get, Set set, float duration) {
    state->get = std::move(get);
    state->set = std::move(set);
    state->duration = std::max(0.0f, duration);
    return Tween(detail::Register(state));
}

template <class T> Tween MakeTo(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    auto state = std::make_shared<ValueTweenOf<T>>();
    state->end = end;
    return Launch(state, std::move(get), std::move(set), duration);
}

template <class T> Tween MakeFromTo(std::function<void(T)> set, T from, T to, float duration) {
    auto state = std::make_shared<ValueTweenOf<T>>();
    state->from = from;
    state->end = to;
    state->fixedStart = true;
    return Launch(state, std::function<T()>(), std::move(set), duration);
}

// A tween that adds an offset curve to the value it found at start, and puts that value back at the end.
class OffsetTween : public detail::TweenState {
public:
    std::function<Vector3()> get;
    std::function<void(Vector3)> set;
    Vector3 origin;

protected:
    void Startup() override { origin = get(); }
    void ApplyLoop(int loop, double u, bool) override {
        // Raw progress, so the chosen easing does not bend the curve. Both ends write origin
        // itself, which leaves no rounding error behind.
        float t = LoopProgress(loop, u);
        set(t <= 0 || t >= 1 ? origin : origin + Offset(t));
    }
    virtual Vector3 Offset(float t) const = 0;
};

class PunchTween : public OffsetTween {
public:
    Vector3 punch;
    int vibrato = 10;
    float elasticity = 1;

protected:
    Vector3 Offset(float t) const override { return punch * PunchCurve(t, vibrato, elasticity); }
};

class ShakeTween : public OffsetTween {
public:
    Vector3 strength;
    // Jolts per second, whereas a punch counts its half waves over the whole duration.
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    uint32_t seed = 1;
    // Jolt offsets at evenly spaced times; the first and last are zero.
    std::vector<Vector3> points;

protected:
    void Startup() override {
        OffsetTween::Startup();
        BuildPoints();
    }
    Vector3 Offset(float t) const override {
        if (points.size() < 2)
            return {};
        // With 5 points, t 0.6 gives 2.4: point 2 blended 0.4 of the way to point 3. The min keeps
        // k + 1 inside the list when rounding lifts scaled to the last index.
        float scaled = t * float(points.size() - 1);
        size_t k = std::min(size_t(scaled), points.size() - 2);
        return Lerp(points[k], points[k + 1], scaled - float(k));
    }

private:
    void BuildPoints() {
        std::minstd_rand rng(seed);
        std::uniform_real_distribution<float> unit(-1, 1);
        auto randomDirection = [&] {
            // Draws from a cube and keeps what falls inside the unit ball, so directions do not
            // crowd towards the corners. About half the draws pass, so 16 tries rarely run out.
            for (int tries = 0; tries < 16; ++tries) {
                Vector3 v(unit(rng), unit(rng), unit(rng));
                if (v.SqrMagnitude() > 0.01f && v.SqrMagnitude() <= 1)
                    return v.Normalized();
            }
            return Vector3::Right();
        };
        // 10 jolts per second over 0.5 s give 5 steps and 6 points, of which 1 to 4 are moved. The
        // minimum of 2 leaves a point between the zero ends even when the duration is 0.
        const int jolts = std::max(2, int(std::lround(float(vibrato) * float(duration))));
        points.assign(size_t(jolts) + 1, Vector3{});
        // At 0 the jolts go straight back and forth; at 180 one may even repeat the direction
        // before it.
        const float maxTurn = std::clamp(randomness, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;
        std::uniform_real_distribution<float> turn(0, maxTurn);
        Vector3 dir = randomDirection();
        for (int k = 1; k < jolts; ++k) {
            if (k > 1) {
                // Roughly back the other way, turned by up to maxTurn.
                Vector3 back = -dir;
                Vector3 side = randomDirection();
                // Removes the part of side that lies along back, so the two are perpendicular and
                // the cos and sin mix below turns back by a radians.
                side = (side - back * Dot(side, back)).Normalized();
                float a = turn(rng);
                dir = (back * std::cos(a) + side * std::sin(a)).Normalized();
                if (dir.SqrMagnitude() == 0)
                    dir = back;
            }
            // With 5 jolts the fade runs 0.8, 0.6, 0.4, 0.2.
            float fade = fadeOut ? 1 - float(k) / float(jolts) : 1;
            points[size_t(k)] = Scale(strength, dir) * fade;
        }
    }
};

} // namespace

// A sine of vibrato half waves that shrinks by 1 - t, its backward halves scaled by elasticity.
// With vibrato 10 and elasticity 0.5, t 0.05 gives 0.95 and t 0.15 gives -0.425.
float PunchCurve(float t, int vibrato, float elasticity) {
    if (t <= 0 || t >= 1)
        return 0;
    const int swings = std::max(1, vibrato);
    float wave = std::sin(std::numbers::pi_v<float> * float(swings) * t);
    if (wave < 0)
        wave *= std::clamp(elasticity, 0.0f, 1.0f);
    return (1 - t) * wave;
}

Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return MakeTo<float>(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration) {
    return MakeTo<Vector2>(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration) {
    return MakeTo<Vector3>(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return MakeTo<Color>(std::move(get), std::move(set), end, duration);
}

Tween FromTo(std::function<void(float)> set, float from, float to, float duration) {
    return MakeFromTo<float>(std::move(set), from, to, duration);
}
Tween FromTo(std::function<void(Vector3)> set, Vector3 from, Vector3 to, float duration) {
    return MakeFromTo<Vector3>(std::move(set), from, to, duration);
}

Tween Punch(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch, float duration, int vibrato,
            float elasticity) {
    auto state = std::make_shared<PunchTween>();
    state->punch = punch;
    state->vibrato = vibrato;
    state->elasticity = elasticity;
    return Launch(state, std::move(get), std::move(set), duration);
}

Tween Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration, Vector3 strength,
            int vibrato, float randomness, bool fadeOut) {
    auto state = std::make_shared<ShakeTween>();
    state->strength = strength;
    state->vibrato = vibrato;
    state->randomness = randomness;
    state->fadeOut = fadeOut;
    // Drawn when the shake is made, not when it starts, so the order of Shake calls decides which
    // pattern each one gets.
    state->seed = TweenManager::Get().NextSeed();
    return Launch(state, std::move(get), std::move(set), duration);
}

Sequence NewSequence() {
    auto state = std::make_shared<detail::SequenceState>();
    state->ease = Ease::Linear;
    return Sequence(detail::Register(state));
}

namespace {
class CallState : public detail::TweenState {
protected:
    void ApplyLoop(int, double, bool) override {}
};
} // namespace

Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
    auto state = std::make_shared<CallState>();
    // Duration stays 0, so the span is just the delay: 1.5 s ends at position 1.5 and fires fn as
    // OnComplete. A delay of 0 still waits for the next Update. Killing the handle without
    // complete drops the call.
    state->delay = std::max(0.0f, delay);
    state->unscaled = unscaled;
    state->onComplete = std::move(fn);
    return Tween(detail::Register(state));
}

} // namespace quorrel::Tweens
