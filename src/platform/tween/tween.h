#pragma once
// Tweens: values driven over time by the TweenManager, once per frame.
//
// A tween starts playing when it is made and is first advanced by the next TweenManager::Update. Its start value
// is read when it actually starts (after its delay, or when its sequence reaches it), so chained moves start
// where the previous one ended. When it ends it sets the end value exactly, fires OnComplete, then OnKill, and is
// forgotten. A Tween is a handle: copies refer to the same tween, and calls on a handle whose tween is gone do
// nothing. A tween whose target has died (see SetLink) stops silently: no further writes, no callbacks.
// Delay, loops and SetRelative count only when set before the tween starts; easing and callbacks at any time.
// Main thread only.
#include "platform/tween/easing.h"

#include <functional>
#include <memory>

namespace quorrel {

namespace detail {
class TweenState;
class SequenceState;
} // namespace detail

enum class LoopType {
    Restart, // each loop starts again from the start value
    Yoyo,    // every second loop runs backwards
};

// What a tween animates, for killing or completing every tween of one object; any address will do.
using TweenTarget = const void*;

// Loop count meaning "until killed".
inline constexpr int InfiniteLoops = -1;

template <class Self> class TweenHandle {
public:
    // True while the tween exists: playing, paused or waiting out its delay.
    bool IsActive() const;
    bool IsPlaying() const;
    // Reached its end (stays true after it has been forgotten).
    bool IsComplete() const;
    // Length of one loop, without the delay.
    float Duration() const;
    // Seconds since it was made, delay included, counted in its own time (scaled or not).
    float Elapsed() const;
    int CompletedLoops() const;
    TweenTarget Target() const;

    Self& SetEase(Ease ease, float param = -1);
    Self& SetDelay(float seconds);
    // count -1 (InfiniteLoops) loops until killed; counts below 1 otherwise mean 1.
    Self& SetLoops(int count, LoopType type = LoopType::Restart);
    // true: runs on unscaled real time, so it keeps going while the game is paused.
    Self& SetUpdate(bool unscaled);
    Self& SetTarget(TweenTarget target);
    // The tween stops silently once isAlive() turns false; checked before every step.
    Self& SetLink(std::function<bool()> isAlive);
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true);

    Self& OnStart(std::function<void()> fn);
    Self& OnUpdate(std::function<void()> fn);
    // After each loop, the last one included.
    Self& OnStepComplete(std::function<void()> fn);
    Self& OnComplete(std::function<void()> fn);
    // Whenever the tween goes away: after completing, or killed.
    Self& OnKill(std::function<void()> fn);

    void Pause();
    void Play();
    // Back to the start values and playing from time 0 (delay included).
    void Restart();
    // Stops where it is (or, with complete, jumps to the end first and fires OnComplete); then OnKill.
    void Kill(bool complete = false);
    // Jumps to the end, fires OnComplete and OnKill. An endless loop ends at the end of its current loop.
    void Complete();

    // Gone: completed or killed. Lets a routine `co_await` a tween.
    bool IsDone() const { return !IsActive(); }
    explicit operator bool() const { return IsActive(); }
    const std::shared_ptr<detail::TweenState>& State() const { return state; }

protected:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<detail::TweenState> s) : state(std::move(s)) {}
    std::shared_ptr<detail::TweenState> state;

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenHandle<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenState> s) : TweenHandle(std::move(s)) {}
};

// A timeline of tweens and callbacks. Tweens put into a sequence are driven by it (not by the manager) and
// its settings (loops, delay, time) rule them. Callbacks fire when the timeline passes their time going forward;
// children are processed in order of start time, so a long frame still runs them in order. A yoyo loop plays
// the children backwards but fires callbacks only on forward passes. Easing does not apply to a whole sequence.
class Sequence : public TweenHandle<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenState> s) : TweenHandle(std::move(s)) {}

    // At the current end of the timeline.
    Sequence& Append(const Tween& tween);
    Sequence& Append(const Sequence& sequence);
    // At the same start as the last tween appended, joined or inserted.
    Sequence& Join(const Tween& tween);
    Sequence& Join(const Sequence& sequence);
    // At `time` seconds from the start; the timeline grows to fit.
    Sequence& Insert(float time, const Tween& tween);
    Sequence& Insert(float time, const Sequence& sequence);
    Sequence& AppendInterval(float seconds);
    // Shifts everything already in the timeline later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float time, std::function<void()> fn);

    operator Tween() const { return Tween(state); }

private:
    detail::SequenceState* Seq() const;
    Sequence& Add(double time, const std::shared_ptr<detail::TweenState>& child, bool updatesJoinPoint);
    Sequence& AddCallback(double time, std::function<void()> fn);
};

extern template class TweenHandle<Tween>;
extern template class TweenHandle<Sequence>;

} // namespace quorrel
