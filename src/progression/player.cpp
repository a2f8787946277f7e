/*
 * Holds the player's records and is where currency, gems and experience change.
 * InitializeGlobalData reads the global record, then InitializeWorldData picks a world's record,
 * selects its currency and binds the merger definitions to their save entries; Save writes both
 * records. Earning and spending change the records in memory only, so they last once Save has run.
 * Amounts are checked before a balance is touched, and a refused call leaves it as it was.
 */
#include "progression/player.h"

#include <cmath>

#include "analytics/vx_analytics.h"
#include "config/app_version.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"
#include "progression/level_up_screen.h"
#include "progression/modifiers.h"
#include "progression/player_store.h"
#include "progression/record_ranges.h"

namespace quorrel {

namespace {
// Gives ActiveCurrency something valid to return before a currency is selected. It is not part of
// GlobalData, so Save does not write it.
WorldCurrency& UnselectedCurrency() {
    static WorldCurrency stand_in;
    return stand_in;
}
} // namespace

WorldCurrency& Player::ActiveCurrency() {
    if (!currencySelected) {
        return UnselectedCurrency();
    }
    auto& currencies = GlobalData.Currencies;
    // The remembered index is only a shortcut and counts only while the entry there still has the
    // selected id.
    if (activeCurrencyIndex < currencies.size() && currencies[activeCurrencyIndex].ID == activeCurrencyId) {
        return currencies[activeCurrencyIndex];
    }
    // The list was replaced (a load) or reordered since the selection.
    SelectActiveCurrency(activeCurrencyId);
    // The selection above finds or adds the entry, so the index is valid here.
    return currencies[activeCurrencyIndex];
}

void Player::SelectActiveCurrency(const std::string& currency) {
    auto& currencies = GlobalData.Currencies;
    // ActiveCurrency passes activeCurrencyId itself, which makes this a harmless self-assignment.
    activeCurrencyId = currency;
    currencySelected = true;
    for (size_t i = 0; i < currencies.size(); ++i) {
        if (currencies[i].ID == currency) {
            activeCurrencyIndex = i;
            return;
        }
    }
    // A currency the player has not held yet starts at zero, so selecting one leaves an entry for
    // it in the record. Adding can move the list, which ends earlier references into it.
    WorldCurrency added;
    added.ID = currency;
    added.Amount = ProtectedDouble(0.0);
    currencies.push_back(std::move(added));
    activeCurrencyIndex = currencies.size() - 1;
}

void Player::InitializeGlobalData() {
    PlayerStore::Current().BeginGlobalData();
    ReadGlobalRecord();
}

void Player::ReloadRecords() {
    // The global record comes first because the level definition and the list of unlocked worlds
    // are read from it. WorldData is not rebound here; InitializeWorldData does that.
    ReadGlobalRecord();
    ReifyLevelDefinition();
    LoadedWorlds.clear();
    LoadWorldData();
}

void Player::ReadGlobalRecord() {
    // Starting from defaults keeps values of the previous record from surviving the load.
    GlobalData = PlayerGlobalData{};
    PlayerStore::Current().LoadGlobal(GlobalData);
    KeepWithinRange(GlobalData);
    // Stamped only while it is empty and the tutorial is unfinished, so a later load keeps a
    // stored first login.
    if (GlobalData.FirstLogin.empty() && !GlobalData.TutorialCompleted) {
        GlobalData.FirstLogin = LocalDateTime::Now().ToInvariantString();
    }
    // Derived from the settings at each read, so a stored group is overwritten.
    GlobalData.BreachTestGroup =
        GameSettings::Instance().BreachEnabled ? BreachTestGroup::BreachGameplay : BreachTestGroup::Control;
}

std::shared_ptr<PlayerWorldData> Player::CreateWorldData(const std::string& world, bool load) {
    auto record = std::make_shared<PlayerWorldData>();
    if (load) {
        PlayerStore::Current().LoadWorld(*record, world);
        KeepWithinRange(*record, world);
    }
    return record;
}

void Player::LoadWorldData() {
    // A copy, so the loop does not depend on the record's own list staying unchanged.
    const std::vector<std::string> unlocked = GlobalData.UnlockedWorlds;
    for (const std::string& id : unlocked) {
        if (Config::IsWorld(id)) {
            Vx::LogWarning("Loading world: %", id);
            LoadedWorlds.insert_or_assign(id, CreateWorldData(id, true));
        } else {
            // The id stays in UnlockedWorlds; only its record is not loaded.
            Vx::LogWarning("Skipping loading of world %: Failed to find world configuration", id);
        }
    }
}

void Player::InitializeWorldData(const std::string& world) {
    auto loaded = LoadedWorlds.find(world);
    if (loaded != LoadedWorlds.end()) {
        // WorldData and LoadedWorlds share one record, so changes made during play are there when
        // the world is entered again.
        WorldData = loaded->second;
    } else {
        WorldData = CreateWorldData(world, true);
        LoadedWorlds.insert_or_assign(world, WorldData);
    }
    WorldId = world;

    SelectActiveCurrency(Config::GetWorld(world).Currency);

    std::vector<std::shared_ptr<MergerSaveData>> rebuilt;
    rebuilt.reserve(Config::Mergers.size());
    // Builds one entry per definition, in config order. With definitions A, B, C and saved entries
    // C, A, the result is the saved A, a new B and the saved C. Saved entries without a definition
    // are dropped.
    for (MergerDefinition& definition : Config::Mergers) {
        std::shared_ptr<MergerSaveData> entry;
        for (const auto& saved : WorldData->MergerSaveData) {
            if (saved && saved->ID == definition.ID) {
                entry = saved;
                break;
            }
        }
        if (!entry) {
            entry = std::make_shared<MergerSaveData>();
            entry->ID = definition.ID;
        }
        // This pointer owns nothing; the shared lists assigned below keep the entry alive.
        definition.SaveData = entry.get();
        rebuilt.push_back(std::move(entry));
    }
    WorldData->MergerSaveData = rebuilt;
    // The definitions point at these entries; keep them alive even if the record drops its list (a prestige)
    // before the next world start binds the definitions again.
    boundMergerSaveData = std::move(rebuilt);

    ReifyLevelDefinition();
    Vx::Log("GlobalData Version %", GlobalData.Version);
    Vx::Log("WorldData Version %", WorldData->Version);
}

void Player::ReifyLevelDefinition() {
    const int level = GlobalData.Level;
    for (const LevelDefinition& row : Config::Levels) {
        // When no row matches, the previous definition stays in place.
        if (row.Level == level) {
            CurLevelDefinition = row;
        }
    }
}

void Player::Save() {
    const std::string now = LocalDateTime::Now().ToInvariantString();
    GlobalData.GameVersion = AppVersion();
    GlobalData.LastPlayedTime = now;
    // WorldData is written to even when no world was entered, so it must not be null; Reset leaves
    // an empty record here for that reason.
    WorldData->LastPlayedTime = now;
    PlayerStore::Current().SaveGlobal(GlobalData);
    if (WorldId.empty()) {
        // With no world entered there is no world key; the plain key belongs to the first world's record.
        Vx::LogWarning("Saving before any world was entered: only the global record is written");
    } else {
        PlayerStore::Current().SaveWorld(*WorldData, WorldId);
    }
    // Flushed last, so that it covers both records.
    PlayerStore::Current().Flush();
}

void Player::EarnExperience(int xp, bool animate) {
    GlobalData.Experience += xp;
    const int required = CurLevelDefinition.XP;
    // A requirement of -1 means no further level can be reached; experience still adds up.
    if (required == -1) {
        return;
    }
    if (GlobalData.Experience < required) {
        return;
    }
    // The surplus carries over: 90 held plus 30 earned against 100 required leaves 20. One call
    // raises at most one level, and what remains counts at the next call.
    GlobalData.Experience -= required;
    GlobalData.Level += 1;
    // Has to follow the level change, or the next call would compare against the old requirement.
    ReifyLevelDefinition();
    bool newTile = false;
    // A tile comes with the level only when plots are not bought.
    if (!GameSettings::Instance().PurchasePlots) {
        newTile = WorldOutlet::Current().AddNextTile();
    }
    if (animate) {
        if (LevelUpScreen* screen = LevelUpScreen::TryInstance()) {
            screen->DoLevelUpAnimation(GlobalData.Level, newTile);
        }
    }
}

double Player::EarnMoney(double money, const std::string& source) {
    const Modifiers* modifiers = Modifiers::TryInstance();
    // The multiplied amount is also the return value, so callers can show what was earned instead
    // of the base figure.
    const double earned = modifiers ? modifiers->ProcessStat(Stat::MONEY, money) : money;
    EarnRawMoney(earned, source);
    return earned;
}

void Player::EarnRawMoney(double money, const std::string& source) {
    if (money < 0) {
        Vx::LogError("Tried to earn negative money: %", money);
        return;
    }
    // NaN passes the negative check, since comparing it with 0 is false, and is caught here along
    // with positive infinity.
    if (!std::isfinite(money)) {
        Vx::LogError("Tried to earn invalid money: %", money);
        return;
    }
    WorldCurrency& currency = ActiveCurrency();
    currency.Amount += money;
    // Fired after the addition, so listeners get the new balance and the amount added.
    MoneyEarned.Fire(currency.Amount.Value(), money);
}

namespace {
// The pointer refers into the list and is good only until entries are added or the record is
// replaced.
WorldCurrency* FindCurrency(const std::string& id) {
    for (WorldCurrency& currency : Player::GlobalData.Currencies) {
        if (currency.ID == id) {
            return &currency;
        }
    }
    return nullptr;
}

// Negative or non-numeric costs would raise a balance or poison it.
bool RefuseCost(double cost) {
    if (cost < 0) {
        Vx::LogError("Tried to spend negative money: %", cost);
        return true;
    }
    if (!std::isfinite(cost)) {
        Vx::LogError("Tried to spend invalid money: %", cost);
        return true;
    }
    return false;
}

void LogMoneySink(const std::string& currency, double cost, const std::string& source) {
    VxAnalytics::LogEvent("money_sink", {{"currency", currency}, {"amount", ToText(cost)}, {"source", source}});
}
} // namespace

bool Player::CanAffordMoney(double cost, const std::string& currency) {
    const WorldCurrency* entry = FindCurrency(currency);
    // A currency without an entry can't be afforded, even at a cost of zero.
    return entry && cost <= entry->Amount.Value();
}

bool Player::TrySpendMoney(double cost, const std::string& currency, const std::string& source) {
    WorldCurrency* entry = FindCurrency(currency);
    // Unlike the active-currency overload, this one does not add a missing entry; it fails.
    if (!entry || RefuseCost(cost)) {
        return false;
    }
    if (cost > entry->Amount.Value()) {
        return false;
    }
    entry->Amount -= cost;
    // Logged only after the deduction, so refused purchases don't appear as spending.
    LogMoneySink(currency, cost, source);
    return true;
}

bool Player::TrySpendMoney(double cost, const std::string& source) {
    if (RefuseCost(cost)) {
        return false;
    }
    WorldCurrency& currency = ActiveCurrency();
    // A cost equal to the balance goes through and leaves zero.
    if (cost > currency.Amount.Value()) {
        return false;
    }
    currency.Amount -= cost;
    LogMoneySink(currency.ID, cost, source);
    return true;
}

bool Player::EarnGems(int amount, bool doAnimation, const std::string& source, const std::string& extraData) {
    // Zero is accepted and still logged; only negative amounts are refused.
    if (amount < 0) {
        Vx::LogError("Tried to earn negative gems: %", amount);
        return false;
    }
    GlobalData.GemCount += amount;
    if (doAnimation) {
        FeedbackOutlet::Current().GemsEarned(amount);
    }
    VxAnalytics::LogEvent("earn-gems", {{"source", source}, {"id", extraData}, {"amount", std::to_string(amount)}});
    return true;
}

bool Player::TrySpendGems(int cost, const std::string& sinkAnalyticId, const std::string& rewardAnalyticId) {
    if (cost < 0) {
        Vx::LogError("Tried to spend negative gems: %", cost);
        return false;
    }
    // With 50 gems a cost of 50 succeeds and leaves 0, while 51 shows the message and changes
    // nothing.
    if (cost > GlobalData.GemCount) {
        FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::WARNING, "Not enough gems!");
        return false;
    }
    GlobalData.GemCount -= cost;
    VxAnalytics::LogEvent("spend-gems",
                          {{"sink", sinkAnalyticId}, {"id", rewardAnalyticId}, {"cost", std::to_string(cost)}});
    return true;
}

void Player::Reset() {
    GlobalData = PlayerGlobalData{};
    WorldData = std::make_shared<PlayerWorldData>();
    LoadedWorlds.clear();
    WorldId.clear();
    CurLevelDefinition = LevelDefinition{};
    // Listeners are dropped as well, so whoever needs MoneyEarned has to subscribe again after a
    // reset.
    MoneyEarned.UnsubscribeAll();
    activeCurrencyId.clear();
    activeCurrencyIndex = 0;
    currencySelected = false;
    boundMergerSaveData.clear();
    for (MergerDefinition& definition : Config::Mergers) {
        // The entries may have just been freed with the lists above, so the definitions must not
        // keep pointing at them.
        definition.SaveData = nullptr;
    }
    // This object is static and outlives the records, so money earned before a selection has to be
    // cleared separately.
    UnselectedCurrency() = WorldCurrency{};
}

} // namespace quorrel
