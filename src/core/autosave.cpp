/*
 * Tells the caller frame by frame whether a save is due, by play time or by a real clock. Use sets
 * the rule and clock in one process-wide state, while the caller owns both counters and must pass
 * the same ones each time.
 */
#include "core/autosave.h"

#include <chrono>

namespace quorrel {

namespace {

class SteadySource : public RealTimeSource {
public:
    double Seconds() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

struct AutosaveState {
    AutosaveRule Rule = AutosaveRule::PlayTime;
    std::shared_ptr<RealTimeSource> Source;
};

AutosaveState& State() {
    static AutosaveState state;
    return state;
}

} // namespace

void Autosave::Use(AutosaveRule rule, std::shared_ptr<RealTimeSource> source) {
    State().Rule = rule;
    State().Source = source ? std::move(source) : std::make_shared<SteadySource>();
}

AutosaveRule Autosave::Rule() {
    return State().Rule;
}

bool Autosave::Due(float& playSinceSave, double& realMark, float dt, float cooldown) {
    playSinceSave += dt;
    AutosaveState& state = State();
    if (state.Rule == AutosaveRule::PlayTime || !state.Source) {
        if (playSinceSave < cooldown)
            return false;
        // The remainder carries over: 30.5 against 30 leaves 0.5.
        playSinceSave -= cooldown;
        return true;
    }
    const double now = state.Source->Seconds();
    // The first frame (no mark yet), or the real clock went back.
    if (!(now >= realMark)) {
        // Comparisons with NaN are false, so the negated test also catches the unset mark.
        realMark = now;
        return false;
    }
    if (now - realMark < cooldown)
        return false;
    realMark = now;
    playSinceSave = 0;
    return true;
}

} // namespace quorrel
