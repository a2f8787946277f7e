/*
 * Keeps the bonuses that multiply the player's stats, and answers ProcessStat from a list of
 * factors gathered at most once per stat, frame and sources version. Applying, ageing, restoring
 * or registering raises sourcesVersion, which makes both the gathered lists and the copies in
 * FrameStat stale. Initialize reads the saved modifiers from the global record and SaveModifiers
 * writes them back, so SaveModifiers has to run before Player::Save for their current clocks to
 * reach the store.
 */
#include "progression/modifiers.h"

#include <algorithm>
#include <cstdint>

#include "config/definitions.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "progression/player.h"

namespace quorrel {

namespace {
// Starts at 1 so that a default GatheredFactors or FrameStat, whose version is 0, does not pass as
// current.
uint64_t sourcesVersion = 1;
uint64_t gatherings = 0;
} // namespace

void Modifiers::SourcesChanged() {
    ++sourcesVersion;
}

uint64_t Modifiers::Gatherings() {
    return gatherings;
}

uint64_t Modifiers::SourcesVersion() {
    return sourcesVersion;
}

FrameStat::FrameStat(const Modifiers* registry, Stat which) : modifiers(registry), stat(which) {
    // A null registry leaves version at 0, so Process skips its own factors and returns the value
    // unchanged.
    if (!modifiers)
        return;
    version = Modifiers::SourcesVersion();
    const std::vector<double>* gathered = modifiers->Factors(stat);
    if (!gathered || gathered->size() > Kept) {
        // Either the factors can't be listed or there are more than the eight kept here; Process
        // then calls ProcessStat each time.
        count = -1;
        return;
    }
    count = static_cast<int>(gathered->size());
    // Copied because the registry's list is cleared and refilled at the next gathering, and may
    // move when the cache grows.
    std::copy(gathered->begin(), gathered->end(), factors.begin());
}

void Modifiers::Apply(Stat stat, const std::string& id, int64_t duration, double value, bool isGameTime) {
    SourcesChanged();
    // GAME_SPEED and anything beyond it change only through processors.
    if (static_cast<uint32_t>(stat) > static_cast<uint32_t>(Stat::ATTACK_SPEED)) {
        Vx::LogError("Unhandled stat %", stat);
        return;
    }
    // Paid at once and not stored, so it has no id to extend and no time remaining.
    if (stat == Stat::STATIC_MONEY) {
        PayStaticMoney(value);
        return;
    }
    auto& byId = AllMultiplers[stat];
    // A held id is extended: 600 s with 200 s elapsed, granted 600 s more, becomes 1200 s long
    // with 1000 s left.
    auto it = byId.find(id);
    if (it == byId.end()) {
        StatModifier modifier;
        modifier.Id = id;
        modifier.Stat = stat;
        modifier.Permanent = duration < 0;
        modifier.Duration = static_cast<double>(duration);
        modifier.CurrentTime = 0;
        modifier.IsGameTime = isGameTime;
        modifier.Value = value;
        byId.emplace(id, std::move(modifier));
        return;
    }
    // Only the length grows; the first grant's value and clock stay.
    it->second.Duration += static_cast<double>(duration);
}

void Modifiers::Apply(const StatBonuses& bonuses) {
    for (const SingleStatBonus& bonus : bonuses.Bonuses) {
        Apply(bonus.Stat, bonus.Id, bonus.Duration, bonus.Value, bonus.IsGameTime);
    }
}

void Modifiers::PayStaticMoney(double value) {
    WorldOutlet& world = WorldOutlet::Current();
    // A reward of 50 with 12 enemies and a value of 2 pays 1200. EarnRawMoney skips the MONEY
    // modifiers, which EarnMoney would apply.
    const double sum = world.MonsterReward() * world.EnemyCount() * value;
    Player::EarnRawMoney(sum, "static_money");
    // The feedback shows at least 1, even when the sum paid is smaller.
    FeedbackOutlet::Current().MoneyEarnedAtBoxButton(std::max(1.0, sum));
}

const std::vector<double>* Modifiers::Factors(Stat stat) const {
    // Every registered processor gives factors exactly when both lists are as long: a plain processor joins only
    // StatProcessors.
    if (factorSources.size() != StatProcessors.size())
        return nullptr;
    const auto index = static_cast<size_t>(stat);
    // Stats beyond GAME_SPEED have no slot in the cache; null sends ProcessStat through the
    // modifiers and processors one by one.
    if (index > static_cast<size_t>(Stat::GAME_SPEED))
        return nullptr;
    if (index >= gathered.size())
        gathered.resize(index + 1);
    GatheredFactors& entry = gathered[index];
    const int64_t frame = Time::FrameCount();
    // Both must match. The version catches announced changes within a frame, and the frame number
    // limits an unannounced one to the rest of its frame.
    if (entry.Version == sourcesVersion && entry.Frame == frame)
        return &entry.Factors;
    ++gatherings;
    entry.Version = sourcesVersion;
    entry.Frame = frame;
    entry.Factors.clear();
    // Modifiers come first and sources second, the same order as the long way in ProcessStat, so
    // both ways multiply alike.
    if (auto it = AllMultiplers.find(stat); it != AllMultiplers.end())
        for (const auto& [id, modifier] : it->second)
            if (modifier.IsActive())
                entry.Factors.push_back(modifier.Value);
    for (const FactorSource& source : factorSources)
        source(stat, entry.Factors);
    return &entry.Factors;
}

double Modifiers::ProcessStat(Stat stat, double in) const {
    double value = in;
    // With factors 2 and 1.5, an input of 100 returns 300. An empty list is not null and returns
    // the input unchanged.
    if (const std::vector<double>* factors = Factors(stat)) {
        for (double factor : *factors)
            value *= factor;
        return value;
    }
    auto it = AllMultiplers.find(stat);
    if (it != AllMultiplers.end()) {
        for (const auto& [id, modifier] : it->second) {
            if (modifier.IsActive()) {
                value *= modifier.Value;
            }
        }
    }
    // Each processor receives the result of the one before, so registration order matters when one
    // does more than multiply.
    for (const StatProcessor& processor : StatProcessors) {
        value = processor(stat, value);
    }
    return value;
}

double Modifiers::GetTimeRemaining(Stat stat, const std::string& id) const {
    auto byStat = AllMultiplers.find(stat);
    if (byStat == AllMultiplers.end()) {
        return 0;
    }
    auto it = byStat->second.find(id);
    if (it == byStat->second.end()) {
        return 0;
    }
    // A permanent modifier has a negative Duration, so the difference is below zero and the clamp
    // gives 0, the same as for an expired one.
    return std::max(it->second.Duration - it->second.CurrentTime, 0.0);
}

void Modifiers::RegisterProcessor(StatProcessor processor) {
    SourcesChanged();
    StatProcessors.push_back(std::move(processor));
}

void Modifiers::RegisterFactors(FactorSource source) {
    SourcesChanged();
    // Adding to both lists keeps their lengths equal, which Factors relies on. This wrapper does
    // the work when a plain processor rules out gathering; it holds its own copy because source is
    // moved away below.
    StatProcessors.push_back([source](Stat stat, double value) {
        std::vector<double> factors;
        source(stat, factors);
        for (double factor : factors)
            value *= factor;
        return value;
    });
    factorSources.push_back(std::move(source));
}

void Modifiers::UpdateModifiers(float /*dt*/) {
    const GamePause* pause = GamePause::TryInstance();
    // Without a GamePause instance the game counts as running.
    AgeModifiers(Time::UnscaledDeltaTime(), pause && pause->Paused);
}

void Modifiers::AgeModifiers(double realSeconds, bool paused) {
    // Ageing can end a modifier, so factors gathered before this call must not be reused.
    SourcesChanged();
    for (auto& [stat, byId] : AllMultiplers) {
        for (auto& [id, modifier] : byId) {
            if (paused && modifier.IsGameTime) {
                continue;
            }
            modifier.CurrentTime += realSeconds;
        }
    }
}

void Modifiers::Initialize() {
    SourcesChanged();
    const std::string& lastPlayed = Player::GlobalData.LastPlayedTime;
    // Each modifier is a copy, so the time away is not added to the saved list itself.
    for (StatModifier modifier : Player::GlobalData.SaveableModifiers) {
        if (modifier.Id.empty()) {
            continue;
        }
        auto& byId = AllMultiplers[modifier.Stat];
        if (!lastPlayed.empty()) {
            const LocalDateTime now = LocalDateTime::Now();
            LocalDateTime then = now;
            if (!LocalDateTime::TryParseInvariant(lastPlayed, then)) {
                Vx::LogWarning("Failed to parse datetime: %", lastPlayed);
                // An unreadable time counts as no time away.
                then = now;
            }
            // A clock set back since the last play gives no time back.
            const double secondsAway = std::max(0.0, now.SecondsSince(then));
            if (!modifier.IsGameTime) {
                // A real-time boost of 600 s saved at 100 s and left for 300 s resumes at 400 s,
                // with 200 s to go. Game-time ones resume where they stopped.
                modifier.CurrentTime += static_cast<float>(secondsAway);
            }
        }
        byId.insert_or_assign(modifier.Id, std::move(modifier));
    }
}

void Modifiers::SaveModifiers() const {
    auto& saved = Player::GlobalData.SaveableModifiers;
    // The list is rebuilt from the registry, so saving twice does not duplicate entries.
    saved.clear();
    for (const auto& [stat, byId] : AllMultiplers) {
        for (const auto& [id, modifier] : byId) {
            saved.push_back(modifier);
        }
    }
}

} // namespace quorrel
