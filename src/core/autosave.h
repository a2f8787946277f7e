#pragma once
// When the game controller saves on its own. In the window the rule is 30 seconds of play. A run faster than
// real time (the headless tools, balancing) would write a durable save every few milliseconds that way, so it
// counts 30 seconds of real time instead and saves once more when it ends (GameHost::Quit).
#include <memory>

namespace quorrel {

enum class AutosaveRule {
    PlayTime, // every 30 s of scaled play time
    RealTime, // every 30 s of real (monotonic) time, and at the end
};

// Real seconds from a monotonic source; tests install one that moves only when told.
class RealTimeSource {
public:
    virtual ~RealTimeSource() = default;
    virtual double Seconds() = 0;
};

class Autosave {
public:
    // The rule of the running game; `source` null: the process's steady clock.
    static void Use(AutosaveRule rule, std::shared_ptr<RealTimeSource> source = nullptr);
    static AutosaveRule Rule();

    // One frame of `dt` seconds of play with a cooldown of `cooldown` seconds: true when a save is due.
    // `playSinceSave` is the controller's play time since the last autosave (the remainder is kept under
    // PlayTime); `realMark` the real second counted from, NaN until the first frame under RealTime.
    // A real clock that went back starts counting again from where it stands.
    static bool Due(float& playSinceSave, double& realMark, float dt, float cooldown);
};

} // namespace quorrel
