#pragma once
// One timed or permanent multiplier of a stat, as held by Modifiers and saved in the global player record.
#include <string>

#include "config/game_enums.h"
#include "progression/record_json.h"

namespace quorrel {

struct StatModifier {
    static constexpr const char* RecordName = "StatModifier";

    std::string Id;
    quorrel::Stat Stat = quorrel::Stat::INVALID;
    // Created with a negative duration; never runs out.
    bool Permanent = false;
    // Seconds it is active for in total; grows when the same id is applied again.
    double Duration = 0;
    // Seconds counted since it was created.
    double CurrentTime = 0;
    // Counts only while the game runs and is not paused; otherwise real time, time away included.
    bool IsGameTime = false;
    double Value = 1;

    // Active up to and including the moment CurrentTime equals Duration.
    bool IsActive() const { return Permanent || Duration >= CurrentTime; }

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("Id", r.Id);
        f("Stat", r.Stat);
        f("Permanent", r.Permanent);
        f("Duration", r.Duration);
        f("CurrentTime", r.CurrentTime);
        f("IsGameTime", r.IsGameTime);
        f("Value", r.Value);
    }
};

} // namespace quorrel
