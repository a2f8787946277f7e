#pragma once
// The remotely tuned switches and numbers. One record is current at a time, reached as GameSettings::Instance();
// the settings loader (config/game_settings_loader.h) replaces it at start-up.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorrel {

struct GameSettings {
    static constexpr std::string_view TypeName = "GameSettings";

    std::string BucketName; // remote test group, reported with analytics and remote logs
    int32_t BossGemsMax = 0;
    int32_t BossGemsMin = 0;
    int32_t MiniBossGemsMax = 0;
    int32_t MiniBossGemsMin = 0;
    int32_t BoxesPerUpgradeAd = 0;
    bool DailyRewardsEnabled = false;
    bool EnableIdleProgress = false;
    float EnemyHealthMultiplier = 0;
    int32_t IdleEarningsMaxSeconds = 0;
    float IdleEarningsMultiplier = 0;
    float InterstitialAdTimer = 0;
    bool InterstitialsEnabled = false;
    int32_t KickstartRoundLossBase = 0;
    float PresentChance = 0;
    bool RequireAdForGiftCrate = false;
    bool RoundLevelEnemyCountOverrideEnabled = false;
    std::string RoundLevelHardCoding;
    int32_t RoundsBetweenBosses = 0;
    int32_t RoundsBetweenMiniBosses = 0;
    int32_t ShopTimesToOpenBetweenAds = 0;
    int32_t SkipAdGemCost = 0;
    bool SuperchargerEnabled = false;
    float TimeBeforeShowingMergeHint = 0;
    float TimeBetweenRandomAdBonusMax = 0;
    float TimeBetweenRandomAdBonusMin = 0;
    float FreeRewardChance = 0;
    int32_t MinRewardsBetweenFreeReward = 0;
    int32_t MinChestsBetweenPresents = 0;
    int32_t NumAdsInAdStreak = 5;
    int32_t NumGemsForAdStreak = 51;
    bool InPrestigeTestBucket = false;
    bool BreachEnabled = false;
    bool EventsEnabled = false;
    bool HeroEnabled = false;
    bool OriginalPath = false;
    bool EnableChestTimer = false;
    bool EnableChestBuysTurret = true;
    int32_t SpawnedChestLevelOffset = 2;
    std::string EnemyList; // enemy ids allowed in rounds, comma separated
    bool PurchasePlots = false;
    float GlobalShopCostMultiplier = 0;
    float GlobalShopCostCoefficientModifier = 0;
    int32_t MaxBatteryCharges = 0;
    float HoursPerBatteryCharge = 0;
    std::string LogCollectorHost = "127.0.0.1"; // where warnings and errors are shipped; empty: nowhere
    int32_t LogCollectorPort = 5050;

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("BucketName", r.BucketName);
        f("BossGemsMax", r.BossGemsMax);
        f("BossGemsMin", r.BossGemsMin);
        f("MiniBossGemsMax", r.MiniBossGemsMax);
        f("MiniBossGemsMin", r.MiniBossGemsMin);
        f("BoxesPerUpgradeAd", r.BoxesPerUpgradeAd);
        f("DailyRewardsEnabled", r.DailyRewardsEnabled);
        f("EnableIdleProgress", r.EnableIdleProgress);
        f("EnemyHealthMultiplier", r.EnemyHealthMultiplier);
        f("IdleEarningsMaxSeconds", r.IdleEarningsMaxSeconds);
        f("IdleEarningsMultiplier", r.IdleEarningsMultiplier);
        f("InterstitialAdTimer", r.InterstitialAdTimer);
        f("InterstitialsEnabled", r.InterstitialsEnabled);
        f("KickstartRoundLossBase", r.KickstartRoundLossBase);
        f("PresentChance", r.PresentChance);
        f("RequireAdForGiftCrate", r.RequireAdForGiftCrate);
        f("RoundLevelEnemyCountOverrideEnabled", r.RoundLevelEnemyCountOverrideEnabled);
        f("RoundLevelHardCoding", r.RoundLevelHardCoding);
        f("RoundsBetweenBosses", r.RoundsBetweenBosses);
        f("RoundsBetweenMiniBosses", r.RoundsBetweenMiniBosses);
        f("ShopTimesToOpenBetweenAds", r.ShopTimesToOpenBetweenAds);
        f("SkipAdGemCost", r.SkipAdGemCost);
        f("SuperchargerEnabled", r.SuperchargerEnabled);
        f("TimeBeforeShowingMergeHint", r.TimeBeforeShowingMergeHint);
        f("TimeBetweenRandomAdBonusMax", r.TimeBetweenRandomAdBonusMax);
        f("TimeBetweenRandomAdBonusMin", r.TimeBetweenRandomAdBonusMin);
        f("FreeRewardChance", r.FreeRewardChance);
        f("MinRewardsBetweenFreeReward", r.MinRewardsBetweenFreeReward);
        f("MinChestsBetweenPresents", r.MinChestsBetweenPresents);
        f("NumAdsInAdStreak", r.NumAdsInAdStreak);
        f("NumGemsForAdStreak", r.NumGemsForAdStreak);
        f("InPrestigeTestBucket", r.InPrestigeTestBucket);
        f("BreachEnabled", r.BreachEnabled);
        f("EventsEnabled", r.EventsEnabled);
        f("HeroEnabled", r.HeroEnabled);
        f("OriginalPath", r.OriginalPath);
        f("EnableChestTimer", r.EnableChestTimer);
        f("EnableChestBuysTurret", r.EnableChestBuysTurret);
        f("SpawnedChestLevelOffset", r.SpawnedChestLevelOffset);
        f("EnemyList", r.EnemyList);
        f("PurchasePlots", r.PurchasePlots);
        f("GlobalShopCostMultiplier", r.GlobalShopCostMultiplier);
        f("GlobalShopCostCoefficientModifier", r.GlobalShopCostCoefficientModifier);
        f("MaxBatteryCharges", r.MaxBatteryCharges);
        f("HoursPerBatteryCharge", r.HoursPerBatteryCharge);
        f("LogCollectorHost", r.LogCollectorHost);
        f("LogCollectorPort", r.LogCollectorPort);
    }

    // The current record; a default record until the loader has run.
    static GameSettings& Instance();
    // Makes `settings` current, with the overrides below on top.
    static void SetInstance(GameSettings settings);

    // A what-if run changes settings without editing the sheet: every record made current takes these on top,
    // and so does the current one at once. Throws std::invalid_argument naming an unknown setting, and
    // CsvValueError for a value that does not convert; then nothing changes.
    struct Override {
        std::string Name;
        std::string Value;
    };
    static void SetOverrides(std::vector<Override> overrides);
    static const std::vector<Override>& Overrides();

    // Sets the field of that exact name from a sheet value, converted as sheet cells are; false when no field
    // has that name. Throws CsvValueError for a value that does not convert.
    bool SetField(std::string_view name, std::string_view rawValue);

    // One member per field, in field order.
    nlohmann::ordered_json ToJson() const;
    // Members that are missing keep their defaults; unknown members are ignored. Throws std::runtime_error
    // naming the member whose value has the wrong type.
    static GameSettings FromJson(const nlohmann::json& json);
};

} // namespace quorrel
