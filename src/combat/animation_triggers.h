#pragma once
// A model's animation controller as the game drives it: named triggers and a playback speed. Timed animation
// events (the hero's throw) are raised a fixed time after their trigger, scaled by the speed.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/node.h"

namespace quorrel {

class AnimationTriggers : public Component {
public:
    struct TimedEvent {
        std::string Trigger;
        float Delay = 0; // seconds of animation time after the trigger
        std::function<void()> Raise;
    };

    float Speed = 1;

    void SetTrigger(std::string_view trigger);
    // Raises `raise` `delay` seconds of animation time after every `trigger`.
    void AddTimedEvent(std::string trigger, float delay, std::function<void()> raise);

    const std::string& LastTrigger() const { return lastTrigger; }
    int TriggerCount(std::string_view trigger) const;

    void Update(float dt) override;

private:
    struct Pending {
        size_t Event;
        float TimeLeft;
    };
    std::vector<TimedEvent> timedEvents;
    std::vector<Pending> pending;
    std::vector<std::pair<std::string, int>> counts;
    std::string lastTrigger;
};

} // namespace quorrel
