#pragma once
// Inner workings of tweens, shared by the tween files; game code uses tween.h and tweens.h.
#include "platform/tween/tween.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace quorrel::detail {

class TweenState : public std::enable_shared_from_this<TweenState> {
public:
    virtual ~TweenState() = default;

    // Read by the manager every frame, so they share the first cache lines.
    double position = 0;
    double delay = 0;
    double duration = 0;
    int loops = 1;
    bool started = false;
    bool playing = true;
    bool killed = false;
    // Driven by a sequence rather than by the manager.
    bool nested = false;
    // A SequenceState (kills walk into those without a cast).
    bool sequence = false;
    bool unscaled = false;
    // What it animates is hidden: once started, a quiet tween may sleep.
    bool sleepy = false;
    // Asleep: only its time runs (its link is looked at again when it wakes).
    bool asleep = false;
    std::function<bool()> link;

    // Settings.
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float easeParam = -1;
    bool relative = false;
    TweenTarget target = nullptr;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Progress.
    int currentLoop = 0;
    int completedLoops = 0;
    bool complete = false;
    // Put back to its start; the next Goto runs even to the same time.
    bool rewound = false;

    // Counts every callback set on any tween, so a tween's quiet verdict is worked out again only then.
    static inline uint64_t CallbackChanges = 1;

    // Loop time that means "not begun": the start value, even for a tween of no duration.
    static constexpr double BeforeStart = -1;

    // Delay plus every loop; infinite for endless loops.
    double Span() const {
        if (loops < 0)
            return std::numeric_limits<double>::infinity();
        return delay + duration * loops;
    }
    bool LinkAlive() const { return !link || link(); }
    // No callbacks of its own or, for a sequence, anywhere inside: skipping its steps is seen by nobody.
    virtual bool Quiet() const { return !onStart && !onUpdate && !onStepComplete && !onComplete; }
    // Counts `dt` instead of stepping, when it is sleepy or asleep, started, quiet and not about to end; false
    // (and awake) when it must step.
    bool TrySleep(double dt) {
        const double time = position + dt;
        if (started && !killed && time < Span() && quietCheckedAt == CallbackChanges && quietVerdict) {
            asleep = true;
            position = time;
            return true;
        }
        return TrySleepAfterCheck(dt);
    }

    // Moves to `time` (clamped to the span). Moving forward fires the callbacks that the move passes.
    void Goto(double time, bool forward);
    // Back to time 0 as if never played past its start (start values written when it had started).
    virtual void Rewind();
    // Jumps to the end; endless loops end with their current loop.
    void CompleteNow();
    // Marks it (and its children) killed; fires OnKill when asked.
    virtual void KillNow(bool fireCallbacks);

    // Invokes a callback, holding a reference so the tween outlives anything the callback does.
    void Fire(const std::function<void()>& fn);

private:
    bool TrySleepAfterCheck(double dt);
    uint64_t quietCheckedAt = 0; // CallbackChanges when quietVerdict was worked out
    bool quietVerdict = false;

protected:
    // Reads start values; called once, when the tween first starts.
    virtual void Startup() {}
    // Puts the tween at time `u` (0..duration, or BeforeStart) of loop `loop`.
    virtual void ApplyLoop(int loop, double u, bool forward) = 0;
    // Loop `loop` (1 or later) begins while moving forward.
    virtual void OnNewLoop(int loop) {}
    // Every loop boundary must be walked (callbacks or children depend on it).
    virtual bool LoopsMatter() const { return bool(onStepComplete); }
    // Progress 0..1 of loop `loop` at time u, with yoyo reversal and the easing applied.
    float EasedProgress(int loop, double u) const;
    // Raw 0..1 progress with yoyo reversal but no easing.
    float LoopProgress(int loop, double u) const;

    friend class SequenceState;
};

// A tween of one value: Apply gets the eased progress.
class ValueTween : public TweenState {
protected:
    void ApplyLoop(int loop, double u, bool forward) override { Apply(EasedProgress(loop, u)); }
    virtual void Apply(float eased) = 0;
};

class SequenceState : public TweenState {
public:
    SequenceState() { sequence = true; }
    struct Child {
        double start = 0;
        std::shared_ptr<TweenState> tween; // null for a callback
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Child> children;
    double joinPoint = 0;
    // Children were sorted by start time on the first step.
    bool locked = false;

    void KillNow(bool fireCallbacks) override;
    bool Quiet() const override;
    // Every started child back to its start, latest first, and every callback armed again.
    void RewindChildren();
    void Rewind() override;
    // Also walks into nested sequences.
    void KillChildrenOf(TweenTarget target);

protected:
    void ApplyLoop(int loop, double u, bool forward) override;
    void OnNewLoop(int loop) override;
    bool LoopsMatter() const override { return true; }
    void Startup() override;
};

// Hands a new top-level tween to the current manager and returns it.
std::shared_ptr<TweenState> Register(std::shared_ptr<TweenState> state);

} // namespace quorrel::detail
