/*
 * Moves tweens and sequences through time and implements the handles that build and steer them.
 * Goto is the centre: it turns an absolute time, delay included, into a loop and a time within it,
 * has ApplyLoop set the values and fires the callbacks passed on the way. A sequence's ApplyLoop
 * calls Goto on its children with their own local times, so nesting works by recursion. Callbacks
 * may kill the tween that runs them, so killed is tested again after such calls. A sequence takes
 * its children before it starts; later additions are refused.
 */
#include "platform/tween/tween.h"

#include "foundation/log_stream.h"
#include "platform/tween/tween_state.h"

#include <algorithm>
#include <cmath>

namespace quorrel {

namespace detail {

// Needs the state to be owned by a shared_ptr, or shared_from_this throws.
void TweenState::Fire(const std::function<void()>& fn) {
    if (!fn)
        return;
    // The callback may drop the last handle or replace itself; keep both alive until it returns.
    auto keep = shared_from_this();
    auto copy = fn;
    copy();
}

float TweenState::LoopProgress(int loop, double u) const {
    if (u < 0)
        return 0;
    // Without a duration the tween is at its end at once, which also avoids dividing by zero.
    float t = duration > 0 ? float(std::clamp(u / duration, 0.0, 1.0)) : 1.0f;
    // Odd yoyo loops run back: with duration 2, loop 1 at u 0.5 gives 0.25, turned into 0.75. The
    // turn comes before the easing, so the way back retraces the same curve.
    if (loopType == LoopType::Yoyo && loop % 2 == 1)
        t = 1 - t;
    return t;
}

float TweenState::EasedProgress(int loop, double u) const {
    return Evaluate(ease, LoopProgress(loop, u), easeParam);
}

// Goes to an absolute time. Forward steps fire callbacks and count loops; backward ones only set
// values.
void TweenState::Goto(double time, bool forward) {
    if (killed)
        return;
    const double span = Span();
    time = std::clamp(time, 0.0, span);
    // A step to the same time does nothing, so a finished tween neither writes its value again nor
    // repeats callbacks. After Rewind the flag lets even a step to 0 through.
    if (started && time == position && !rewound)
        return;
    rewound = false;
    position = time;
    if (time < delay) {
        // Stepping back into the delay of a started tween puts the start values back; before the
        // first start only the position moves.
        if (started) {
            currentLoop = 0;
            complete = false;
            ApplyLoop(0, BeforeStart, false);
        }
        return;
    }
    // Runs once in a tween's life, as Rewind leaves started set. If the first step past the delay
    // goes backward, onStart is passed over for good.
    if (!started) {
        started = true;
        Startup();
        if (killed)
            return;
        if (forward)
            Fire(onStart);
        if (killed)
            return;
    }
    const double q = time - delay;
    int loop = 0;
    double u = 0;
    bool done = false;
    if (duration <= 0) {
        done = true;
    } else if (loops >= 0 && q >= duration * loops) {
        // The end belongs to the last loop, not to a new one. With delay 1, duration 2 and 3
        // loops, time 7 gives loop 2 at u 2, whereas time 4.5 gives q 3.5, so loop 1 at u 1.5.
        loop = loops - 1;
        u = duration;
        done = true;
    } else {
        loop = int(std::floor(q / duration));
        u = q - loop * duration;
    }
    if (forward && !LoopsMatter() && loop - currentLoop > 1) {
        // Nothing to see in the loops passed over: skip them in one go.
        completedLoops += loop - currentLoop - 1;
        currentLoop = loop - 1;
    }
    if (forward) {
        while (currentLoop < loop) {
            // A loop is brought to its exact end before it is counted, so a long step still
            // reaches what lies late in the loop.
            ApplyLoop(currentLoop, duration, true);
            if (killed)
                return;
            ++completedLoops;
            Fire(onStepComplete);
            if (killed)
                return;
            ++currentLoop;
            OnNewLoop(currentLoop);
            if (killed)
                return;
        }
    } else {
        // Going back leaves completedLoops as it was; only Rewind clears it.
        currentLoop = loop;
    }
    ApplyLoop(loop, u, forward);
    if (killed)
        return;
    if (forward)
        Fire(onUpdate);
    if (killed)
        return;
    if (!done) {
        complete = false;
        return;
    }
    // Set once the end was reached, so a further step there does not fire the end callbacks again.
    // Moving back before the end clears it.
    if (complete)
        return;
    complete = true;
    if (!forward)
        return;
    // The last loop is counted here, since the pass above counts only the loops before it: 2 there
    // and 1 here for 3 loops.
    ++completedLoops;
    Fire(onStepComplete);
    if (!killed)
        Fire(onComplete);
}

// Tries to let dt pass without setting values. False means the caller has to step as usual: the
// tween has not started, is killed or would reach its end.
bool TweenState::TrySleepAfterCheck(double dt) {
    const double time = position + dt;
    if (!started || killed || !(time < Span())) {
        asleep = false;
        return false;
    }
    // Quiet may walk a whole tree of children, so its verdict is kept until a callback changes on
    // some tween. Code that sets a callback must raise CallbackChanges, or a sleeping tween could
    // miss it.
    if (quietCheckedAt != CallbackChanges) {
        quietVerdict = Quiet();
        quietCheckedAt = CallbackChanges;
    }
    asleep = quietVerdict;
    // currentLoop stays behind on purpose: the next forward Goto sees the gap and catches up the
    // loops.
    if (asleep)
        position = time;
    return asleep;
}

void TweenState::Rewind() {
    if (killed)
        return;
    if (started) {
        currentLoop = 0;
        complete = false;
        ApplyLoop(0, BeforeStart, false);
    }
    position = 0;
    completedLoops = 0;
    rewound = true;
}

void TweenState::CompleteNow() {
    if (killed)
        return;
    // An endless tween gets an end first, that of its current loop: in loop 4, loops becomes 5.
    if (loops < 0)
        loops = currentLoop + 1;
    if (!complete)
        Goto(Span(), true);
}

void TweenState::KillNow(bool fireCallbacks) {
    if (killed)
        return;
    // Set before onKill, so a kill from inside that callback returns at once. Values stay where
    // they are.
    killed = true;
    playing = false;
    if (fireCallbacks)
        Fire(onKill);
}

bool SequenceState::Quiet() const {
    if (!TweenState::Quiet())
        return false;
    for (const Child& child : children)
        if (!child.tween || !child.tween->Quiet())
            return false;
    return true;
}

void SequenceState::Startup() {
    // ApplyLoop relies on this order. The sort is stable, so children with equal starts run in the
    // order they were added.
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& a, const Child& b) { return a.start < b.start; });
    locked = true;
}

void SequenceState::ApplyLoop(int loop, double u, bool forward) {
    const bool reversed = loopType == LoopType::Yoyo && loop % 2 == 1;
    // In an odd yoyo loop of duration 3, u 1 becomes t 2.
    const double t = reversed ? duration - u : u;
    const bool ahead = forward && !reversed;
    const size_t n = children.size();
    for (size_t k = 0; k < n; ++k) {
        if (killed)
            return;
        // Backward the later children go first, so where two animate the same value the earlier
        // one has the last word. The reference survives callbacks because a started sequence
        // accepts no new children.
        Child& child = children[ahead ? k : n - 1 - k];
        if (!child.tween) {
            if (!ahead) {
                if (t < child.start)
                    child.fired = false;
            } else if (!child.fired && t >= child.start) {
                child.fired = true;
                Fire(child.callback);
            }
            continue;
        }
        TweenState& tween = *child.tween;
        if (tween.killed)
            continue;
        if (!tween.LinkAlive()) {
            // A child whose link is dead ends without onKill, and the rest of the sequence goes
            // on.
            tween.KillNow(false);
            continue;
        }
        if (t < child.start) {
            if (tween.started && !tween.rewound)
                tween.Rewind();
            continue;
        }
        // The child clamps this to its own span: with start 1 and span 2, t 5 asks for 4 and gets
        // 2. Once there, further steps return early, so a finished child does not overwrite a
        // later one.
        tween.Goto(t - child.start, ahead);
    }
}

void SequenceState::RewindChildren() {
    // Last to first, so the start values of the earliest child are the ones that remain.
    for (size_t k = children.size(); k-- > 0;) {
        Child& child = children[k];
        child.fired = false;
        if (child.tween && child.tween->started && !child.tween->killed)
            child.tween->Rewind();
    }
}

void SequenceState::Rewind() {
    if (killed)
        return;
    RewindChildren();
    position = 0;
    currentLoop = 0;
    completedLoops = 0;
    complete = false;
    rewound = true;
}

void SequenceState::OnNewLoop(int loop) {
    if (loopType == LoopType::Restart) {
        RewindChildren();
    } else if (loop % 2 == 0) {
        for (Child& child : children)
            child.fired = false;
    }
}

void SequenceState::KillNow(bool fireCallbacks) {
    if (killed)
        return;
    killed = true;
    playing = false;
    // The children's onKill may drop the last handle to this sequence while the loop still runs.
    auto keep = shared_from_this();
    for (Child& child : children)
        if (child.tween)
            child.tween->KillNow(fireCallbacks);
    if (fireCallbacks)
        Fire(onKill);
}

// Kills matching children at any depth and lets the sequence run on; its duration keeps the gap
// they leave.
void SequenceState::KillChildrenOf(TweenTarget match) {
    for (Child& child : children) {
        if (!child.tween || child.tween->killed)
            continue;
        if (child.tween->target == match)
            child.tween->KillNow(true);
        else if (child.tween->sequence)
            static_cast<SequenceState*>(child.tween.get())->KillChildrenOf(match);
    }
}

} // namespace detail

template <class Self> bool TweenHandle<Self>::IsActive() const {
    return state && !state->killed;
}

template <class Self> bool TweenHandle<Self>::IsPlaying() const {
    return IsActive() && state->playing;
}

template <class Self> bool TweenHandle<Self>::IsComplete() const {
    return state && state->complete;
}

template <class Self> float TweenHandle<Self>::Duration() const {
    return state ? float(state->duration) : 0.0f;
}

template <class Self> float TweenHandle<Self>::Elapsed() const {
    return state ? float(state->position) : 0.0f;
}

template <class Self> int TweenHandle<Self>::CompletedLoops() const {
    return state ? state->completedLoops : 0;
}

template <class Self> TweenTarget TweenHandle<Self>::Target() const {
    return state ? state->target : nullptr;
}

template <class Self> Self& TweenHandle<Self>::SetEase(Ease ease, float param) {
    if (state) {
        state->ease = ease;
        state->easeParam = param;
    }
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetDelay(float seconds) {
    if (state && !state->started)
        state->delay = std::max(0.0f, seconds);
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetLoops(int count, LoopType type) {
    if (state && !state->started) {
        // A count of 0 becomes 1, and any negative count means endless.
        state->loops = count < 0 ? InfiniteLoops : std::max(1, count);
        state->loopType = type;
    }
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetUpdate(bool unscaled) {
    if (state)
        state->unscaled = unscaled;
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetTarget(TweenTarget target) {
    if (state)
        state->target = target;
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetLink(std::function<bool()> isAlive) {
    if (state)
        state->link = std::move(isAlive);
    return self();
}

template <class Self> Self& TweenHandle<Self>::SetRelative(bool relative) {
    if (state && !state->started)
        state->relative = relative;
    return self();
}

template <class Self> Self& TweenHandle<Self>::OnStart(std::function<void()> fn) {
    if (state) {
        state->onStart = std::move(fn);
        ++detail::TweenState::CallbackChanges;
    }
    return self();
}

template <class Self> Self& TweenHandle<Self>::OnUpdate(std::function<void()> fn) {
    if (state) {
        state->onUpdate = std::move(fn);
        ++detail::TweenState::CallbackChanges;
    }
    return self();
}

template <class Self> Self& TweenHandle<Self>::OnStepComplete(std::function<void()> fn) {
    if (state) {
        state->onStepComplete = std::move(fn);
        ++detail::TweenState::CallbackChanges;
    }
    return self();
}

template <class Self> Self& TweenHandle<Self>::OnComplete(std::function<void()> fn) {
    if (state) {
        state->onComplete = std::move(fn);
        ++detail::TweenState::CallbackChanges;
    }
    return self();
}

template <class Self> Self& TweenHandle<Self>::OnKill(std::function<void()> fn) {
    if (state) {
        state->onKill = std::move(fn);
        ++detail::TweenState::CallbackChanges;
    }
    return self();
}

// A nested tween is driven by its sequence, so pausing, playing or restarting it alone is ignored.
template <class Self> void TweenHandle<Self>::Pause() {
    if (IsActive() && !state->nested)
        state->playing = false;
}

template <class Self> void TweenHandle<Self>::Play() {
    if (IsActive() && !state->nested)
        state->playing = true;
}

template <class Self> void TweenHandle<Self>::Restart() {
    if (!IsActive() || state->nested)
        return;
    state->Rewind();
    state->playing = true;
}

template <class Self> void TweenHandle<Self>::Kill(bool complete) {
    if (!IsActive())
        return;
    auto keep = state;
    // A nested tween is killed where it stands, without the jump to its end.
    if (complete && !state->nested)
        state->CompleteNow();
    state->KillNow(true);
}

template <class Self> void TweenHandle<Self>::Complete() {
    if (!IsActive() || state->nested)
        return;
    auto keep = state;
    state->CompleteNow();
    state->KillNow(true);
}

// The member templates are defined here and not in the header, so a handle type without a line
// here would fail to link.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

detail::SequenceState* Sequence::Seq() const {
    return static_cast<detail::SequenceState*>(state.get());
}

Sequence& Sequence::Add(double time, const std::shared_ptr<detail::TweenState>& child, bool updatesJoinPoint) {
    if (!IsActive())
        return *this;
    detail::SequenceState* seq = Seq();
    if (seq->started) {
        LogStream::Get().Write(LogLevel::Warning, "A sequence cannot be changed once it has started");
        return *this;
    }
    if (!child || child->killed || child->nested || child->started || child.get() == seq) {
        LogStream::Get().Write(LogLevel::Warning, "Only a fresh tween can be put into a sequence");
        return *this;
    }
    if (child->loops < 0) {
        LogStream::Get().Write(LogLevel::Warning, "An endless loop inside a sequence runs once");
        child->loops = 1;
    }
    child->nested = true;
    const double start = std::max(0.0, time);
    seq->children.push_back({start, child, {}, false});
    if (updatesJoinPoint)
        seq->joinPoint = start;
    // The span is measured once, so set the child's delay and loops before adding it. Appending 2
    // s, joining 3 s and appending again puts them at 0, 0 and 3.
    seq->duration = std::max(seq->duration, start + child->Span());
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
    return IsActive() ? Add(Seq()->duration, tween.State(), true) : *this;
}
Sequence& Sequence::Append(const Sequence& sequence) {
    return Append(Tween(sequence));
}
Sequence& Sequence::Join(const Tween& tween) {
    return IsActive() ? Add(Seq()->joinPoint, tween.State(), false) : *this;
}
Sequence& Sequence::Join(const Sequence& sequence) {
    return Join(Tween(sequence));
}
Sequence& Sequence::Insert(float time, const Tween& tween) {
    return Add(time, tween.State(), true);
}
Sequence& Sequence::Insert(float time, const Sequence& sequence) {
    return Insert(time, Tween(sequence));
}

Sequence& Sequence::AppendInterval(float seconds) {
    // The join point stays, so a Join after an interval still starts with the tween before it.
    if (IsActive() && !state->started)
        Seq()->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (!IsActive() || state->started || seconds <= 0)
        return *this;
    detail::SequenceState* seq = Seq();
    for (auto& child : seq->children)
        child.start += seconds;
    seq->joinPoint += seconds;
    seq->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    return IsActive() ? AddCallback(Seq()->duration, std::move(fn)) : *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    return AddCallback(time, std::move(fn));
}

Sequence& Sequence::AddCallback(double time, std::function<void()> fn) {
    if (!IsActive() || state->started)
        return *this;
    detail::SequenceState* seq = Seq();
    const double start = std::max(0.0, time);
    // The null tween marks the child as a callback. It has no length and leaves the join point
    // alone, but one placed past the end extends the sequence up to it.
    seq->children.push_back({start, nullptr, std::move(fn), false});
    ++detail::TweenState::CallbackChanges;
    seq->duration = std::max(seq->duration, start);
    return *this;
}

} // namespace quorrel
