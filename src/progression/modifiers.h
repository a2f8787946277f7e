#pragma once
// The registry every bonus acts through: callers pass a figure through ProcessStat just before using it, and get
// it back multiplied by the stat's active modifiers and then by the registered processors, in order.
// One per world scene; the game controller restores it at world start, ages it each frame and saves it back.
#include <array>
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
    // Appends the factors a bonus source multiplies a stat by, in the order it multiplies them.
    using FactorSource = std::function<void(Stat, std::vector<double>&)>;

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
    // A processor that only multiplies: its factors are gathered once per frame with the modifiers' and reused by
    // every ProcessStat of that frame, multiplied in the same order as a plain processor would.
    void RegisterFactors(FactorSource source);

    // What every bonus source outside the registry calls when its factors change (a boost started or ended, the
    // battery charged, a prestige bonus bought), so the frame's gathered factors are gathered again.
    static void SourcesChanged();
    // How many times the factors of a stat were gathered.
    static uint64_t Gatherings();
    // Changes whenever SourcesChanged() is called.
    static uint64_t SourcesVersion();

    // Once per frame; ages every modifier by the unscaled frame time (dt, the scaled time, is not used).
    void UpdateModifiers(float dt);
    // Ages every modifier by `realSeconds`, skipping game-time ones while paused.
    void AgeModifiers(double realSeconds, bool paused);

    // Restores the saved modifiers at world start; real-time ones age by the time since the last save.
    void Initialize();
    // Writes every modifier back into the global record's saved list.
    void SaveModifiers() const;

private:
    friend class FrameStat;
    struct GatheredFactors {
        uint64_t Version = 0;
        int64_t Frame = -1;
        std::vector<double> Factors;
    };

    void PayStaticMoney(double value);
    // The frame's factors of the stat, or null while a processor that does more than multiply is registered.
    const std::vector<double>* Factors(Stat stat) const;

    // The sources of the processors registered through RegisterFactors, in order.
    std::vector<FactorSource> factorSources;
    mutable std::vector<GatheredFactors> gathered;
};

// One stat's factors taken for many ProcessStat calls in a row within one frame (every enemy's step, say):
// Process gives exactly what Modifiers::ProcessStat gives, multiplying by the same factors in the same order, and
// asks the registry again whenever its sources changed since the factors were taken (or they were too many to
// keep here, or a processor does more than multiply).
class FrameStat {
public:
    FrameStat() = default;
    // The factors of the frame now; `modifiers` may be null (values pass unchanged).
    FrameStat(const Modifiers* modifiers, Stat stat);

    double Process(double value) const {
        if (count >= 0 && Modifiers::SourcesVersion() == version) {
            for (int i = 0; i < count; ++i)
                value *= factors[static_cast<size_t>(i)];
            return value;
        }
        return modifiers ? modifiers->ProcessStat(stat, value) : value;
    }

private:
    static constexpr size_t Kept = 8;
    const Modifiers* modifiers = nullptr;
    Stat stat{};
    uint64_t version = 0;
    int count = 0; // -1: ask the registry each time
    std::array<double, Kept> factors{};
};

} // namespace quorrel
