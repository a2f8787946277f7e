#pragma once
// Definition records of the configuration tables. Fields listed by a record's `Columns` are read from the sheet
// column of the same name (config/csv.h); every other field is linked or derived by Config::Initialize or set by
// the game. Sprites and models are named: the art layer draws them from their names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/game_enums.h"

namespace quorrel {

struct MergerSaveData; // per-world shop record of a turret level, owned by the player records
struct WorldDefinition;
struct GameSettings;

// A sprite by its name; empty when none was found.
using SpriteName = std::string;

// Player levels.
struct LevelDefinition {
    static constexpr std::string_view TypeName = "LevelDefinition";
    int32_t Level = 0;
    int32_t XP = 0; // experience needed to leave this level; -1 marks the last level

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("Level", r.Level);
        f("XP", r.XP);
    }
};

// One enemy kind.
struct EnemyDefinition {
    static constexpr std::string_view TypeName = "EnemyDefinition";
    std::string Id;
    std::string AssetPath; // model under "Enemies/"
    float Speed = 0;
    double Difficulty = 0; // health factor of this kind
    float Weight = 0;      // relative chance among the round's kinds
    float Scale = 0;
    bool CanBoss = false;
    int32_t InitialRound = 0;
    float BaseCurrency = 0;
    float CurrencyCoefficient = 0;

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("Id", r.Id);
        f("AssetPath", r.AssetPath);
        f("Speed", r.Speed);
        f("Difficulty", r.Difficulty);
        f("Weight", r.Weight);
        f("Scale", r.Scale);
        f("CanBoss", r.CanBoss);
        f("InitialRound", r.InitialRound);
        f("BaseCurrency", r.BaseCurrency);
        f("CurrencyCoefficient", r.CurrencyCoefficient);
    }
};

// One turret level; its position in Config::Mergers is its level.
struct MergerDefinition {
    static constexpr std::string_view TypeName = "MergerDefinition";
    std::string ID;
    std::string DisplayName;
    std::string VisualAssetName; // model under "Towers/"
    std::string IconName;
    double ShopCost = 0;
    int32_t GemCost = 0;

    int32_t ShopUnlockMerger = 0; // highest board level needed before the shop sells it; <= 0: never sold
    bool CanShowAdInShop = false;
    int32_t Index = 0;
    int32_t MergeXP = 0;
    MergerSaveData* SaveData = nullptr; // the current world's record of this level
    std::string VisualAssetTemplate;    // resource path of the linked model
    SpriteName Icon;

    // (2^Index * 4 + 5) * 0.5: level 0 deals 4.5, level 5 deals 66.5.
    double DamagePerShot() const;
    // ShopCost x world multiplier x global multiplier x (world scaling + global coefficient)^numPurchased, before
    // the shop price stat is applied.
    double ShopCostBeforeModifiers(const WorldDefinition& world, const GameSettings& settings,
                                   int numPurchasedInShop) const;

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("ID", r.ID);
        f("DisplayName", r.DisplayName);
        f("VisualAssetName", r.VisualAssetName);
        f("IconName", r.IconName);
        f("ShopCost", r.ShopCost);
        f("GemCost", r.GemCost);
    }
};

// Price of one plot of a world; "default" rows serve worlds without rows of their own.
struct GroundTileData {
    static constexpr std::string_view TypeName = "GroundTileData";
    std::string World;
    int32_t Index = 0;
    double Cost = 0; // in the world's currency; <= 0 is free

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("World", r.World);
        f("Index", r.Index);
        f("Cost", r.Cost);
    }
};

// The icon shown for a stat on bonus buttons and displays.
struct StatDisplay {
    quorrel::Stat Stat = quorrel::Stat::INVALID;
    SpriteName Sprite;
};

// One row of a stat bonus group.
struct SingleStatBonus {
    static constexpr std::string_view TypeName = "SingleStatBonus";
    std::string Id;
    quorrel::Stat Stat = quorrel::Stat::INVALID;
    std::string Description;
    float Value = 0;      // multiplier; for STATIC_MONEY the number of rounds' worth of kill money
    int64_t Duration = 0; // seconds; negative is permanent
    bool IsGameTime = false;

    // The display entry of Stat in the configuration's StatDisplays (strict lookup, found once and kept).
    const quorrel::StatDisplay& GetStatDisplay() const;

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("Id", r.Id);
        f("Stat", r.Stat);
        f("Description", r.Description);
        f("Value", r.Value);
        f("Duration", r.Duration);
        f("IsGameTime", r.IsGameTime);
    }

private:
    mutable const quorrel::StatDisplay* statDisplay = nullptr;
};

// The rows of one bonus id, in sheet order.
struct StatBonuses {
    std::vector<SingleStatBonus> Bonuses;
};

// A permanent bonus of one world bought with prestige tokens.
struct PrestigeBonus {
    static constexpr std::string_view TypeName = "PrestigeBonus";
    std::string World;
    std::string Id; // purchase counts are saved under it
    quorrel::Stat Stat = quorrel::Stat::INVALID;
    std::string Icon;
    float StartPrice = 0;
    float Coefficient = 0; // price growth per purchase
    float StartValue = 0;  // stat factor one purchase adds (above 1) or removes (below 1)
    std::string Name;
    std::string Description;
    int32_t Cap = 0; // most purchases; <= 0 is unlimited

    int32_t Purchased = 0; // purchases in the current world
    SpriteName Sprite;

    // StartPrice x Coefficient^Purchased.
    double Cost() const;

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("World", r.World);
        f("Id", r.Id);
        f("Stat", r.Stat);
        f("Icon", r.Icon);
        f("StartPrice", r.StartPrice);
        f("Coefficient", r.Coefficient);
        f("StartValue", r.StartValue);
        f("Name", r.Name);
        f("Description", r.Description);
        f("Cap", r.Cap);
    }
};

// The parsed handler data of a BOOST item.
struct BoostData {
    quorrel::Stat Stat = quorrel::Stat::INVALID;
    float Multiplier = 0;
    double TimeInMinutes = 0;
};

// Anything the game can grant.
struct ItemDefinition {
    static constexpr std::string_view TypeName = "ItemDefinition";
    std::string Id;
    std::string DisplayName;
    quorrel::HandlerType HandlerType = quorrel::HandlerType::MONEY;
    std::string HandlerData;
    std::string IconName;
    std::string Description;

    std::optional<quorrel::BoostData> BoostData; // BOOST items only
    bool IsBundle = false;
    SpriteName Icon;
    std::vector<const ItemDefinition*> Contents; // entries of Config::Items, in sheet order
    std::vector<int32_t> ContentAmounts;         // parallel to Contents

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("Id", r.Id);
        f("DisplayName", r.DisplayName);
        f("HandlerType", r.HandlerType);
        f("HandlerData", r.HandlerData);
        f("IconName", r.IconName);
        f("Description", r.Description);
    }
};

// One content line of a bundle.
struct BundleEntry {
    static constexpr std::string_view TypeName = "BundleEntry";
    std::string BundleId;
    std::string ItemId;
    int32_t Amount = 0;

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("BundleId", r.BundleId);
        f("ItemId", r.ItemId);
        f("Amount", r.Amount);
    }
};

// One day of the daily reward cycle.
struct DailyReward {
    static constexpr std::string_view TypeName = "DailyReward";
    int32_t Day = 0;
    quorrel::HandlerType HandlerType = quorrel::HandlerType::MONEY;
    std::string HandlerData;
    std::string Title;
    std::string IconName;

    SpriteName Icon;

    // "DailyReward-" + Day: the product id its handler receives.
    std::string ID() const;

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("Day", r.Day);
        f("HandlerType", r.HandlerType);
        f("HandlerData", r.HandlerData);
        f("Title", r.Title);
        f("IconName", r.IconName);
    }
};

// One world.
struct WorldDefinition {
    static constexpr std::string_view TypeName = "WorldDefinition";
    std::string Id;
    std::string DisplayName;
    std::string Currency;
    float ShotsPerSecond = 0;
    float ShopCostMultiplier = 0;
    float ShopCostScaling = 0;
    float EnemyHealthMultiplier = 0;
    float EnemyHealthScaling = 0;
    float EnemySpeed = 0;
    int32_t RoundDifficultyStep = 0;
    float BossHealthMultiplier = 0;
    int32_t CanPrestigeAtWave = 0;
    float PrestigeMultiplier = 0;
    float PrestigeLevelMultiplier = 0;
    float PrestigeCoefficient = 0;
    std::string UnlocksWorld;
    double UnlockCost = 0; // in the currency of the world that unlocks this one
    bool ComingSoon = false;
    bool IsEventWorld = false;
    float GoldMultiplier = 0;

    const WorldDefinition* UnlocksWorldDefinition = nullptr; // an entry of Config::Worlds

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("Id", r.Id);
        f("DisplayName", r.DisplayName);
        f("Currency", r.Currency);
        f("ShotsPerSecond", r.ShotsPerSecond);
        f("ShopCostMultiplier", r.ShopCostMultiplier);
        f("ShopCostScaling", r.ShopCostScaling);
        f("EnemyHealthMultiplier", r.EnemyHealthMultiplier);
        f("EnemyHealthScaling", r.EnemyHealthScaling);
        f("EnemySpeed", r.EnemySpeed);
        f("RoundDifficultyStep", r.RoundDifficultyStep);
        f("BossHealthMultiplier", r.BossHealthMultiplier);
        f("CanPrestigeAtWave", r.CanPrestigeAtWave);
        f("PrestigeMultiplier", r.PrestigeMultiplier);
        f("PrestigeLevelMultiplier", r.PrestigeLevelMultiplier);
        f("PrestigeCoefficient", r.PrestigeCoefficient);
        f("UnlocksWorld", r.UnlocksWorld);
        f("UnlockCost", r.UnlockCost);
        f("ComingSoon", r.ComingSoon);
        f("IsEventWorld", r.IsEventWorld);
        f("GoldMultiplier", r.GoldMultiplier);
    }
};

// One reward row of an event: the item granted for winning a round of the event world.
struct EventRewardItem {
    static constexpr std::string_view TypeName = "EventRewardItem";
    std::string EventId;
    std::string ItemId;
    int32_t Round = 0;
    std::string Description;

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("EventId", r.EventId);
        f("ItemId", r.ItemId);
        f("Round", r.Round);
        f("Description", r.Description);
    }
};

// One timed event; its EventId equals the Id of its world.
struct EventData {
    static constexpr std::string_view TypeName = "EventData";
    std::string EventId;
    std::string DisplayName;
    std::string Description;
    std::string Start; // "yyyy/MM/dd HH:mm", universal time
    std::string End;
    std::string WorldId;
    std::string IconName;

    SpriteName Icon;
    double StartTime = 0; // seconds since 1970 UTC
    double EndTime = 0;
    std::vector<EventRewardItem> Rewards;

    template <class R, class F> static void Columns(R& r, F&& f) {
        f("EventId", r.EventId);
        f("DisplayName", r.DisplayName);
        f("Description", r.Description);
        f("Start", r.Start);
        f("End", r.End);
        f("WorldId", r.WorldId);
        f("IconName", r.IconName);
    }
};

} // namespace quorrel
