#pragma once
// The two saved player records and the small records inside them. Members are saved in declaration order under
// their field names (see progression/record_json.h); defaults are those of a new player.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "foundation/enum_traits.h"
#include "foundation/protected_value.h"
#include "progression/record_json.h"
#include "progression/stat_modifier.h"

namespace quorrel {

// Combat test group; only BreachGameplay changes combat.
enum class BreachTestGroup : int32_t { Unset = 0, ExistingUser = 1, Control = 2, BreachGameplay = 3 };
QUORREL_ENUM_VALUES(BreachTestGroup, Unset, ExistingUser, Control, BreachGameplay)

// Money of one currency; worlds naming the same currency share it.
struct WorldCurrency {
    static constexpr const char* RecordName = "WorldCurrency";
    std::string ID;
    ProtectedDouble Amount{0.0};

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("ID", r.ID);
        f("Amount", r.Amount);
    }
};

// Shop purchase count of one turret level in one world.
struct MergerSaveData {
    static constexpr const char* RecordName = "MergerSaveData";
    std::string ID;
    int NumPurchasedInShop = 0;

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("ID", r.ID);
        f("NumPurchasedInShop", r.NumPurchasedInShop);
    }
};

// Purchase count of one prestige bonus.
struct SerializableBonusCount {
    static constexpr const char* RecordName = "SerializableBonusCount";
    std::string Id;
    int Purchased = 0;

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("Id", r.Id);
        f("Purchased", r.Purchased);
    }
};

struct Boost {
    static constexpr const char* RecordName = "Boost";
    quorrel::Stat Stat = quorrel::Stat::INVALID;
    float Multiplier = 0;
    double Duration = 0;
    // The item that granted it.
    std::string ProductId;

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("Stat", r.Stat);
        f("Multiplier", r.Multiplier);
        f("Duration", r.Duration);
        f("ProductId", r.ProductId);
    }
};

struct ActiveBoost {
    static constexpr const char* RecordName = "ActiveBoost";
    quorrel::Boost Boost;
    // Seconds since 1970 when it started.
    double StartTime = 0;

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("Boost", r.Boost);
        f("StartTime", r.StartTime);
    }
};

struct Badge {
    static constexpr const char* RecordName = "Badge";
    std::string BadgeId;
    int CurrentLevel = 0;

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("BadgeId", r.BadgeId);
        f("CurrentLevel", r.CurrentLevel);
    }
};

// A running boost as the economy simulator replays it.
struct SimulatedActiveBoost {
    static constexpr const char* RecordName = "SimulatedActiveBoost";
    quorrel::Boost Boost;
    double StartTime = 0;
    // Simulated current time; active while below StartTime + Duration.
    double TickTime = 0;

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("Boost", r.Boost);
        f("StartTime", r.StartTime);
        f("TickTime", r.TickTime);
    }
};

struct WorldSimulatorState {
    static constexpr const char* RecordName = "WorldSimulatorState";
    std::vector<SimulatedActiveBoost> Boosts;
    // Seconds since 1970 when the snapshot was taken.
    double TimeNow = 0;

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("Boosts", r.Boosts);
        f("TimeNow", r.TimeNow);
    }
};

// Everything the player owns across worlds. Texts that hold times use LocalDateTime's invariant form; an empty
// text stands for "none".
struct PlayerGlobalData {
    static constexpr const char* RecordName = "PlayerGlobalData";

    int Version = 0;
    std::string GameVersion;
    ProtectedInt GemCount{40, 40};
    float TotalPlayTime = 0;
    quorrel::BreachTestGroup BreachTestGroup = quorrel::BreachTestGroup::Unset;
    std::vector<std::string> UnlockedWorlds;
    // Spelled as the saves have always spelled it.
    std::vector<std::string> WorldsVisitted;
    bool TutorialCompleted = false;
    bool ShopTutorialCompleted = false;
    bool DailyRewardsTutorialCompleted = false;
    bool WorldsTutorialCompleted = false;
    bool PrestigeShopTutorialCompleted = false;
    bool PrestigeTutorialCompleted = false;
    bool BoostsTutorialShopPartCompleted = false;
    bool BoostsTutorialCompleted = false;
    bool PlotPurchaseTutorialCompleted = false;
    bool HeroTutorialCompleted = false;
    bool EventTutorialCompleted = false;
    bool BurningFlagUnlocked = false;
    bool DoDoubleChests = false;
    bool BonusPlotUnlocked = false;
    bool MinefieldUnlocked = false;
    bool AdsRemoved = false;
    bool SlowZoneUnlocked = false;
    bool IncreaseBaseLevelTurretsUnlocked = false;
    int HighestRoundAchieved = 0;
    int64_t NextClaimDayLong = 0;
    int StreakLength = 0;
    std::vector<StatModifier> SaveableModifiers;
    bool FirstFreeBonusGiven = false;
    bool MusicEnabled = true;
    bool SoundEnabled = true;
    bool HasShownReviewPrompt = false;
    int HighestTurretAnimationSeen = -1;
    std::string FirstLogin;
    std::string LastPlayedTime;
    std::string LastPlayedWorld;
    bool OpenedWorldMenuSinceUnlockedNewWorld = true;
    std::vector<Boost> BoostInventory;
    bool IsCheater = false;
    std::vector<Badge> Badges;
    int NumAdsWatchedInAdStreak = 0;
    std::vector<ActiveBoost> ActiveBoosts;
    ProtectedInt Level{1, 1};
    ProtectedInt Experience{0, 0};
    std::vector<WorldCurrency> Currencies;
    // Seconds since 1970 when the battery boost ends.
    double BatteryChargeExpiryTime = 0;
    std::string LastViewedChangeLog;
    double LastViewedChangeLogTimestamp = 0;
    bool UnlockedWorldButton = false;
    bool ShopTutorialStarted = false;
    bool DailyRewardsTutorialStarted = false;

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("Version", r.Version);
        f("GameVersion", r.GameVersion);
        f("GemCount", r.GemCount);
        f("TotalPlayTime", r.TotalPlayTime);
        f("BreachTestGroup", r.BreachTestGroup);
        f("UnlockedWorlds", r.UnlockedWorlds);
        f("WorldsVisitted", r.WorldsVisitted);
        f("TutorialCompleted", r.TutorialCompleted);
        f("ShopTutorialCompleted", r.ShopTutorialCompleted);
        f("DailyRewardsTutorialCompleted", r.DailyRewardsTutorialCompleted);
        f("WorldsTutorialCompleted", r.WorldsTutorialCompleted);
        f("PrestigeShopTutorialCompleted", r.PrestigeShopTutorialCompleted);
        f("PrestigeTutorialCompleted", r.PrestigeTutorialCompleted);
        f("BoostsTutorialShopPartCompleted", r.BoostsTutorialShopPartCompleted);
        f("BoostsTutorialCompleted", r.BoostsTutorialCompleted);
        f("PlotPurchaseTutorialCompleted", r.PlotPurchaseTutorialCompleted);
        f("HeroTutorialCompleted", r.HeroTutorialCompleted);
        f("EventTutorialCompleted", r.EventTutorialCompleted);
        f("BurningFlagUnlocked", r.BurningFlagUnlocked);
        f("DoDoubleChests", r.DoDoubleChests);
        f("BonusPlotUnlocked", r.BonusPlotUnlocked);
        f("MinefieldUnlocked", r.MinefieldUnlocked);
        f("AdsRemoved", r.AdsRemoved);
        f("SlowZoneUnlocked", r.SlowZoneUnlocked);
        f("IncreaseBaseLevelTurretsUnlocked", r.IncreaseBaseLevelTurretsUnlocked);
        f("HighestRoundAchieved", r.HighestRoundAchieved);
        f("NextClaimDayLong", r.NextClaimDayLong);
        f("StreakLength", r.StreakLength);
        f("SaveableModifiers", r.SaveableModifiers);
        f("FirstFreeBonusGiven", r.FirstFreeBonusGiven);
        f("MusicEnabled", r.MusicEnabled);
        f("SoundEnabled", r.SoundEnabled);
        f("HasShownReviewPrompt", r.HasShownReviewPrompt);
        f("HighestTurretAnimationSeen", r.HighestTurretAnimationSeen);
        f("FirstLogin", r.FirstLogin);
        f("LastPlayedTime", r.LastPlayedTime);
        f("LastPlayedWorld", r.LastPlayedWorld);
        f("OpenedWorldMenuSinceUnlockedNewWorld", r.OpenedWorldMenuSinceUnlockedNewWorld);
        f("BoostInventory", r.BoostInventory);
        f("IsCheater", r.IsCheater);
        f("Badges", r.Badges);
        f("NumAdsWatchedInAdStreak", r.NumAdsWatchedInAdStreak);
        f("ActiveBoosts", r.ActiveBoosts);
        f("Level", r.Level);
        f("Experience", r.Experience);
        f("Currencies", r.Currencies);
        f("BatteryChargeExpiryTime", r.BatteryChargeExpiryTime);
        f("LastViewedChangeLog", r.LastViewedChangeLog);
        f("LastViewedChangeLogTimestamp", r.LastViewedChangeLogTimestamp);
        f("UnlockedWorldButton", r.UnlockedWorldButton);
        f("ShopTutorialStarted", r.ShopTutorialStarted);
        f("DailyRewardsTutorialStarted", r.DailyRewardsTutorialStarted);
    }
};

// Everything the player owns in one world.
struct PlayerWorldData {
    static constexpr const char* RecordName = "PlayerWorldData";

    int Version = 0;
    ProtectedInt RoundNumber{1, 1};
    int NumGroundTiles = 6;
    // Per tile index the ID of the turret standing on it, or empty.
    std::vector<std::string> GroundTileOccupants;
    // Shared with the turret definitions, which point at the current world's entries.
    std::vector<std::shared_ptr<quorrel::MergerSaveData>> MergerSaveData;
    // Turret ids waiting for a free tile.
    std::vector<std::string> QueuedMergers;
    int HeroLevel = 1;
    ProtectedInt PrestigeCount{0, 0};
    ProtectedInt LifetimeRounds{0, 0};
    ProtectedDouble PrestigeCurrency{0.0};
    std::vector<SerializableBonusCount> Bonuses;
    ProtectedInt HighestRoundAchieved{0, 0};
    // Rounds whose event reward was granted.
    std::vector<int> GivenEventRewards;
    std::string LastPlayedTime;
    std::optional<WorldSimulatorState> SimulatorState;
    // Earlier home of running boosts; a prestige carries it over.
    std::vector<ActiveBoost> ActiveBoosts;
    // Earlier per-world level, experience and money; only the save upgrade reads them.
    ProtectedInt Level{1, 1};
    ProtectedInt Experience{0, 0};
    ProtectedDouble Currency{0.0};

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("Version", r.Version);
        f("RoundNumber", r.RoundNumber);
        f("NumGroundTiles", r.NumGroundTiles);
        f("GroundTileOccupants", r.GroundTileOccupants);
        f("MergerSaveData", r.MergerSaveData);
        f("QueuedMergers", r.QueuedMergers);
        f("HeroLevel", r.HeroLevel);
        f("PrestigeCount", r.PrestigeCount);
        f("LifetimeRounds", r.LifetimeRounds);
        f("PrestigeCurrency", r.PrestigeCurrency);
        f("Bonuses", r.Bonuses);
        f("HighestRoundAchieved", r.HighestRoundAchieved);
        f("GivenEventRewards", r.GivenEventRewards);
        f("LastPlayedTime", r.LastPlayedTime);
        f("SimulatorState", r.SimulatorState);
        f("ActiveBoosts", r.ActiveBoosts);
        f("Level", r.Level);
        f("Experience", r.Experience);
        f("Currency", r.Currency);
    }
};

} // namespace quorrel
