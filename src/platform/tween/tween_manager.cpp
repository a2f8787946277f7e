/*
 * Keeps the shared list of tweens and moves each top-level one forward once per Update. Killing
 * only marks a tween, and one taken over by a sequence is marked nested; both stay in the list and
 * are passed over until the sweep at the end of Update erases them. Loops therefore walk by index
 * up to a count taken beforehand, since callbacks may append while they run.
 */
#include "platform/tween/tween_manager.h"

#include "foundation/log_stream.h"
#include "platform/presentation.h"
#include "platform/tween/tween_state.h"

#include <algorithm>
#include <exception>

namespace quorrel {

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    return manager;
}

void TweenManager::Add(std::shared_ptr<detail::TweenState> tween) {
    tweens.push_back(std::move(tween));
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    // A negative step counts as zero, so time here never runs backwards.
    const double scaledStep = std::max(0.0, double(scaledDt));
    const double unscaledStep = std::max(0.0, double(unscaledDt));
    // Nobody watching: a quiet tween that loops forever is decoration alone, and sleeps like a hidden one.
    const bool unseen = !Presentation::Shown();
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        detail::TweenState* tween = tweens[i].get();
        if (tween->killed || tween->nested)
            continue;
        const double dt = tween->unscaled ? unscaledStep : scaledStep;
        // A sleeping tween that is paused gains no time; one that can't sleep through this step
        // falls through and is stepped normally.
        if (tween->asleep && (!tween->playing || tween->TrySleep(dt)))
            continue;
        // Checked before the pause test, so a paused tween whose link has died is dropped too.
        if (!tween->LinkAlive()) {
            tween->KillNow(false);
            continue;
        }
        if (!tween->playing)
            continue;
        try {
            if ((tween->sleepy || (unseen && tween->loops < 0)) && tween->TrySleep(dt))
                continue;
            // Held: a callback may add tweens (moving the vector) or drop them all.
            std::shared_ptr<detail::TweenState> held = tweens[i];
            // Goto clamps to the span: at position 0.95 of a 1 second tween, a step of 0.1 lands
            // on 1.0, not 1.05.
            tween->Goto(tween->position + dt, true);
            if (tween->complete)
                tween->KillNow(true);
        } catch (const std::exception& e) {
            LogStream::Get().Write(LogLevel::Exception, std::string("Tween callback failed: ") + e.what());
            // No OnKill after a throw, and the loop carries on with the next tween.
            tween->KillNow(false);
        }
    }
    std::erase_if(tweens, [](const auto& t) { return t->killed || t->nested; });
}

int TweenManager::Kill(TweenTarget target, bool complete) {
    int n = 0;
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenState> tween = tweens[i];
        if (tween->killed || tween->nested)
            continue;
        // A sequence aimed at the target goes as a whole and counts once; otherwise only its
        // matching children are killed, and they don't add to the result.
        if (tween->target == target && target != nullptr) {
            if (complete)
                tween->CompleteNow();
            tween->KillNow(true);
            ++n;
        } else if (tween->sequence) {
            static_cast<detail::SequenceState*>(tween.get())->KillChildrenOf(target);
        }
    }
    return n;
}

int TweenManager::Complete(TweenTarget target) {
    int n = 0;
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenState> tween = tweens[i];
        // Unlike Kill, this doesn't look inside sequences aimed elsewhere.
        if (tween->killed || tween->nested || tween->target != target || target == nullptr)
            continue;
        tween->CompleteNow();
        tween->KillNow(true);
        ++n;
    }
    return n;
}

bool TweenManager::IsTweening(TweenTarget target) const {
    return target != nullptr && std::any_of(tweens.begin(), tweens.end(), [target](const auto& t) {
               return !t->killed && !t->nested && t->target == target;
           });
}

void TweenManager::KillAll(bool complete) {
    // Tweens that callbacks add during this loop lie past the count and survive.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenState> tween = tweens[i];
        if (tween->killed || tween->nested)
            continue;
        if (complete)
            tween->CompleteNow();
        tween->KillNow(true);
    }
}

void TweenManager::Clear() {
    // Handles can keep a state alive after the list is emptied, so each is marked killed first.
    for (auto& t : tweens)
        t->KillNow(false);
    tweens.clear();
}

int TweenManager::ActiveCount() const {
    return int(std::count_if(tweens.begin(), tweens.end(), [](const auto& t) { return !t->killed && !t->nested; }));
}

namespace detail {

std::shared_ptr<TweenState> Register(std::shared_ptr<TweenState> state) {
    TweenManager::Get().Add(state);
    return state;
}

} // namespace detail

} // namespace quorrel
