#pragma once
// The registry every bonus acts through: callers pass a figure through ProcessStat just before using it, and get
// it back multiplied by the stat's active modifiers and then by the registered processors, in order.
// One per world scene; the game controller restores it at world start, ages it each frame and saves it back.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "platform/singleton.h"
#include "progression/stat_modifier.h"

namespace quorrel {

struct StatBonuses;

class Modifiers : public Singleton<Modifiers> {
public:
    using StatProcessor = std::function<double(Stat, double)>;

    // Every modifier applied in this save, expired ones included, per stat and id.
    std::map<Stat, std::map<std::string, StatModifier>> AllMultiplers;
    // Called in registration order after the modifiers.
    std::vector<StatProcessor> StatProcessors;

    // Grants a modifier, or lengthens the one held under `id`. A negative duration makes it permanent.
    // STATIC_MONEY pays `value` rounds' worth of kill money at once and stores nothing.
    void Apply(Stat stat, const std::string& id, int64_t duration, double value, bool isGameTime);
    // Applies every bonus of the group in list order.
    void Apply(const StatBonuses& bonuses);

    double ProcessStat(Stat stat, double in) const;

    // Seconds left for a timed id; 0 when absent, expired or permanent.
    double GetTimeRemaining(Stat stat, const std::string& id) const;

    void RegisterProcessor(StatProcessor processor);

    // Once per frame; ages every modifier by the unscaled frame time (dt, the scaled time, is not used).
    void UpdateModifiers(float dt);
    // Ages every modifier by `realSeconds`, skipping game-time ones while paused.
    void AgeModifiers(double realSeconds, bool paused);

    // Restores the saved modifiers at world start; real-time ones age by the time since the last save.
    void Initialize();
    // Writes every modifier back into the global record's saved list.
    void SaveModifiers() const;

private:
    void PayStaticMoney(double value);
};

} // namespace quorrel
