/*
 * Counts triggers and raises timed callbacks after them. SetTrigger queues the events bound to the
 * trigger, and Update runs their delays down.
 */
#include "combat/animation_triggers.h"

namespace quorrel {

void AnimationTriggers::SetTrigger(std::string_view trigger) {
    lastTrigger.assign(trigger);
    bool counted = false;
    for (auto& [name, count] : counts)
        if (name == trigger) {
            ++count;
            counted = true;
        }
    if (!counted)
        counts.emplace_back(std::string(trigger), 1);
    // A trigger set twice queues its events twice. The index stays valid when timedEvents grows.
    for (size_t i = 0; i < timedEvents.size(); ++i)
        if (timedEvents[i].Trigger == trigger)
            pending.push_back({i, timedEvents[i].Delay});
}

void AnimationTriggers::AddTimedEvent(std::string trigger, float delay, std::function<void()> raise) {
    timedEvents.push_back({std::move(trigger), delay, std::move(raise)});
}

int AnimationTriggers::TriggerCount(std::string_view trigger) const {
    for (const auto& [name, count] : counts)
        if (name == trigger)
            return count;
    return 0;
}

void AnimationTriggers::Update(float dt) {
    if (pending.empty())
        return;
    // At Speed 2 a delay of 0.5 passes in 0.25 s.
    float step = dt * Speed;
    for (size_t i = 0; i < pending.size();) {
        pending[i].TimeLeft -= step;
        if (pending[i].TimeLeft > 0) {
            ++i;
            continue;
        }
        // The entry is removed before its callback, which may set a trigger and so add to pending.
        // The next entry slides into i, so i does not advance.
        size_t event = pending[i].Event;
        pending.erase(pending.begin() + static_cast<long>(i));
        if (timedEvents[event].Raise)
            timedEvents[event].Raise();
    }
}

} // namespace quorrel
