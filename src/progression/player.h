#pragma once
// The player's loaded records and the operations that change money, gems and experience. Every other part of
// the game reads and writes player state through here.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/definitions.h"
#include "progression/game_event.h"
#include "progression/player_records.h"

namespace quorrel {

// What the player operations need from parts that are set up with the scenes; unset hooks do nothing.
class Player {
public:
    static inline PlayerGlobalData GlobalData;
    // The record of the world being played; also held in LoadedWorlds.
    static inline std::shared_ptr<PlayerWorldData> WorldData = std::make_shared<PlayerWorldData>();
    // Every world record loaded so far, by world id.
    static inline std::map<std::string, std::shared_ptr<PlayerWorldData>> LoadedWorlds;
    // The id of the world whose record WorldData is.
    static inline std::string WorldId;
    // The level row of GlobalData.Level.
    static inline LevelDefinition CurLevelDefinition;
    // After every money gain: the new balance, then the amount earned.
    static inline GameEvent<double, double> MoneyEarned;

    // The entry of GlobalData.Currencies that the current world spends and earns. Before any currency was
    // selected it is a stand-in outside the record, so nothing stray reaches the save.
    static WorldCurrency& ActiveCurrency();
    // Makes `currency` the active one, adding an entry with amount 0 when the player never held it.
    static void SelectActiveCurrency(const std::string& currency);

    static void InitializeGlobalData();
    // Reads the global record and every unlocked world's record again from the store (after the save state
    // was replaced); the current world's record stays in use until the next world switch.
    static void ReloadRecords();
    static void LoadWorldData();
    static void InitializeWorldData(const std::string& world);
    static void ReifyLevelDefinition();
    static void Save();

    // A fresh record for `world`; with `load`, read from its save key and brought up to date.
    static std::shared_ptr<PlayerWorldData> CreateWorldData(const std::string& world, bool load);

    // Gains at most one level per call; the surplus stays for the next.
    static void EarnExperience(int xp, bool animate);

    // Passes the amount through the MONEY stat first; returns what was earned.
    static double EarnMoney(double money, const std::string& source);
    static void EarnRawMoney(double money, const std::string& source);
    static bool CanAffordMoney(double cost, const std::string& currency);
    static bool TrySpendMoney(double cost, const std::string& currency, const std::string& source);
    static bool TrySpendMoney(double cost, const std::string& source);

    static bool EarnGems(int amount, bool doAnimation, const std::string& source, const std::string& extraData);
    static bool TrySpendGems(int cost, const std::string& sinkAnalyticId, const std::string& rewardAnalyticId);

    // Back to the state at program start: fresh records, nothing loaded, no subscribers.
    static void Reset();

private:
    static void ReadGlobalRecord();
    static inline std::string activeCurrencyId;
    static inline size_t activeCurrencyIndex = 0;
    static inline bool currencySelected = false;
    static inline std::vector<std::shared_ptr<MergerSaveData>> boundMergerSaveData;
};

} // namespace quorrel
