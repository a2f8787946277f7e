/*
 * Pulls the numbers of a loaded player or world record back into allowed ranges and picks the
 * world to start in. Each KeepWithinRange overload builds one RangeCheck, passes it the fields by
 * reference and returns its Changed count, so zero means the record was left as it was. Repairs
 * happen in place: whole numbers move to the nearer bound, while amounts and play time fall back
 * to zero. StartingWorld changes nothing in the record; it only chooses between the saved world
 * and the given first one.
 */
#include "progression/record_ranges.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "foundation/vx.h"

namespace quorrel {

namespace {

class RangeCheck {
public:
    explicit RangeCheck(std::string record) : record(std::move(record)) {}

    // V has to convert to int and accept an int back, which lets plain ints and wrapped ones share
    // this check. With bounds 1 to 50, a saved 73 becomes 50 and a saved -3 becomes 1. The bounds
    // must satisfy low <= high, since std::clamp is undefined otherwise.
    template <class V> void Int(const char* field, V& value, long long low, long long high) {
        const long long now = static_cast<long long>(static_cast<int>(value));
        if (now >= low && now <= high)
            return;
        const long long kept = std::clamp(now, low, high);
        Warn(field, std::to_string(now), std::to_string(kept));
        value = static_cast<int>(kept);
    }

    template <class V> void Amount(const std::string& field, V& value) {
        const double now = static_cast<double>(value);
        // NaN and positive infinity both pass a bare "is it below zero" test, so finiteness is
        // asked separately. There is no nearest bound to fall back to for them, hence the reset to
        // zero.
        if (std::isfinite(now) && now >= 0)
            return;
        Warn(field, std::to_string(now), "0");
        value = V(0.0);
    }

    void Float(const char* field, float& value) {
        if (std::isfinite(value) && value >= 0)
            return;
        Warn(field, std::to_string(value), "0");
        value = 0;
    }

    int Changed = 0;

private:
    void Warn(const std::string& field, const std::string& was, const std::string& kept) {
        ++Changed;
        Vx::LogWarning("Saved %.% was %, out of range; it is % now", record, field, was, kept);
    }

    std::string record;
};

// Starting from 1 keeps the result at least 1 even for an empty level table, so the range 1 to
// HighestLevel() handed to Int is never inverted.
int HighestLevel() {
    int highest = 1;
    for (const LevelDefinition& row : Config::Levels)
        highest = std::max(highest, row.Level);
    return highest;
}

// Fits a 32-bit int, whose limit is 2,147,483,647, so narrowing the clamped value back to int
// loses nothing.
constexpr long long MaxCount = 1'000'000'000;
// No map has anywhere near this many places; a saved count above it is damage, not progress.
constexpr long long MaxSavedTiles = 10'000;

} // namespace

int KeepWithinRange(PlayerGlobalData& r) {
    RangeCheck check("PlayerGlobalData");
    check.Int("GemCount", r.GemCount, 0, MaxCount);
    check.Int("Level", r.Level, 1, HighestLevel());
    check.Int("Experience", r.Experience, 0, MaxCount);
    check.Int("HighestRoundAchieved", r.HighestRoundAchieved, 0, MaxSavedRound);
    check.Int("StreakLength", r.StreakLength, 0, MaxCount);
    check.Int("NumAdsWatchedInAdStreak", r.NumAdsWatchedInAdStreak, 0, MaxCount);
    check.Float("TotalPlayTime", r.TotalPlayTime);
    for (WorldCurrency& currency : r.Currencies)
        check.Amount("Currencies[" + currency.ID + "].Amount", currency.Amount);
    return check.Changed;
}

int KeepWithinRange(PlayerWorldData& r, const std::string& world) {
    RangeCheck check("PlayerWorldData of " + world);
    check.Int("RoundNumber", r.RoundNumber, 1, MaxSavedRound);
    check.Int("HighestRoundAchieved", r.HighestRoundAchieved, 0, MaxSavedRound);
    check.Int("LifetimeRounds", r.LifetimeRounds, 0, MaxCount);
    check.Int("PrestigeCount", r.PrestigeCount, 0, MaxCount);
    check.Int("HeroLevel", r.HeroLevel, 1, MaxCount);
    check.Amount("PrestigeCurrency", r.PrestigeCurrency);
    check.Int("Level", r.Level, 1, HighestLevel());
    check.Int("Experience", r.Experience, 0, MaxCount);
    check.Amount("Currency", r.Currency);
    // The board keeps at most as many tiles as its map has places, and cuts a larger count down when it is laid out
    // (the map is known only then); here only a count no board could ever step through is refused.
    check.Int("NumGroundTiles", r.NumGroundTiles, 0, MaxSavedTiles);
    for (SerializableBonusCount& bonus : r.Bonuses)
        check.Int("Bonuses.Purchased", bonus.Purchased, 0, MaxCount);
    // Entries may be null, so each is tested before its count is read.
    for (auto& merger : r.MergerSaveData)
        if (merger)
            check.Int("MergerSaveData.NumPurchasedInShop", merger->NumPurchasedInShop, 0, MaxCount);
    return check.Changed;
}

std::string StartingWorld(const PlayerGlobalData& record, const std::string& firstWorld) {
    const std::string& last = record.LastPlayedWorld;
    // A record with no last world, or one naming the first world, is an ordinary start and gets no
    // warning.
    if (last.empty() || last == firstWorld)
        return firstWorld;
    const auto& unlocked = record.UnlockedWorlds;
    if (std::find(unlocked.begin(), unlocked.end(), last) != unlocked.end())
        return last;
    Vx::LogWarning("Saved GlobalData.LastPlayedWorld % is not unlocked; starting in % instead", last, firstWorld);
    return firstWorld;
}

} // namespace quorrel
