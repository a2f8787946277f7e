/*
 * Carries old saves forward in two stages. ConvertLegacySave decrypts the device's hashed-name
 * entries and writes them into a save under their plain keys; the version steps then read those
 * keys through PlayerSave::Current(), so conversion has to come first and go into the current
 * save. RunSteps walks a table of steps, which raise the record's Version as they go and so decide
 * what still applies. World steps also write level and money into Player::GlobalData, so the
 * global record must be upgraded before the world records.
 */
#include "persistence/save_compatibility.h"

#include <algorithm>
#include <climits>

#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "persistence/crypto.h"
#include "persistence/player_save.h"
#include "platform/key_value_store.h"
#include "progression/player.h"

namespace quorrel {

namespace {

constexpr int NumLegacyGroundTiles = 23;
constexpr size_t MaxKeptOccupants = 10;

PlayerSave& Save() {
    return PlayerSave::Current();
}

// Overwrites the fields of `record` from the save key, when the save state holds it.
template <class T> void LoadIfPresent(const std::string& key, T& record) {
    if (Save().HasKey(key))
        SaveGame::DoLoad(key, record);
}

const MergerDefinition* MergerWithIndex(int index) {
    for (const MergerDefinition& merger : Config::Mergers)
        if (merger.Index == index)
            return &merger;
    return nullptr;
}

const MergerDefinition* MergerWithId(const std::string& id) {
    for (const MergerDefinition& merger : Config::Mergers)
        if (merger.ID == id)
            return &merger;
    return nullptr;
}

// --- Global record steps ---

void GlobalFromShardedSaves(PlayerGlobalData& data) {
    data.Version = 1;
    for (const char* key :
         {"player_save_data", "tutorial_save_data", "doublechest_save_data", "RandomAdBonuses", "burning_flag_unlocked",
          "DailyRewards", "bonus_plot_unlocked", "minefield_save_data", "remove_ads_unlocked", "slowzone_save_data",
          "modifiers_save_data_v2", "settings_save_data"})
        LoadIfPresent(key, data);
    // These two entries use field names that don't exist under the same meaning in the global
    // record, so they go through a scratch record first. With neither entry present, both global
    // flags become false.
    UpgradeFromShardedSaving sharded;
    LoadIfPresent("base_level_save_data", sharded);
    LoadIfPresent("review_prompt_save_data", sharded);
    data.IncreaseBaseLevelTurretsUnlocked = sharded.Unlocked;
    data.HasShownReviewPrompt = sharded.HasShown;
}

void GlobalIdleSaveTime(PlayerGlobalData& data) {
    data.Version = 2;
    data.LastPlayedTime = Save().ReadEncrypted<std::string>("IdleEarningsSaveTime", "");
}

void GlobalShopTutorialStarted(PlayerGlobalData& data) {
    data.Version = 3;
    data.ShopTutorialCompleted = data.ShopTutorialStarted;
}

void GlobalFirstWorldUnlocked(PlayerGlobalData& data) {
    data.Version = 4;
    // Appended without looking for a duplicate: the raised Version is what keeps world1 from being
    // added again.
    data.UnlockedWorlds.push_back("world1");
}

void GlobalBoostsTutorial(PlayerGlobalData& data) {
    data.Version = 5;
    if (data.BoostsTutorialShopPartCompleted && data.BoostInventory.empty())
        data.BoostsTutorialCompleted = true;
}

void GlobalPrestigeTutorials(PlayerGlobalData& data) {
    data.Version = 6;
    GameSettings& settings = GameSettings::Instance();
    // Only a player in the test bucket whose main tutorial is unfinished passes through unchanged.
    // For the others the bucket flag is also cleared in the shared GameSettings, a side effect
    // outside the record.
    if (data.TutorialCompleted || !settings.InPrestigeTestBucket) {
        data.PrestigeTutorialCompleted = true;
        data.PrestigeShopTutorialCompleted = true;
        settings.InPrestigeTestBucket = false;
    }
}

void GlobalLevelMoved(PlayerGlobalData& data) {
    data.Version = 7;
    // The starting point for WorldLevelToGlobal, which raises it from the worlds' own levels. Run
    // after that step, this reset would wipe the level already moved.
    data.Level = 1;
    data.Experience = 0;
}

// --- World record steps ---

void WorldFromShardedSaves(PlayerWorldData& data, const std::string& world) {
    data.Version = 1;
    if (world != "world1") {
        // Worlds after the first never had sharded saves; their records start at the tile-list form.
        data.Version = 4;
        // Version 4 no longer meets the v < 4 condition of WorldTilesAndPurchases, so
        // WorldRemapOldIds runs next.
        return;
    }
    LoadIfPresent("enemies_save_data", data);
    LoadIfPresent("gameboard_save_data", data);
}

void WorldTilesAndPurchases(PlayerWorldData& data, const std::string& world) {
    data.Version = 4;
    if (world != "world1")
        return;
    // NumGroundTiles comes from the record as loaded so far, so the sharded entries have to be
    // read first. Tile i lands at position i, empty ones included.
    data.GroundTileOccupants.clear();
    for (int i = 0; i < data.NumGroundTiles; ++i)
        data.GroundTileOccupants.push_back(Save().ReadEncrypted<std::string>("GroundTile:" + std::to_string(i), ""));
    data.MergerSaveData.clear();
    for (const MergerDefinition& merger : Config::Mergers) {
        if (merger.ShopUnlockMerger <= 0)
            continue;
        auto entry = std::make_shared<MergerSaveData>();
        entry->ID = merger.ID;
        entry->NumPurchasedInShop = Save().ReadEncrypted<int>(merger.ID + "_Purchased", 0);
        data.MergerSaveData.push_back(std::move(entry));
    }
}

void WorldRemapOldIds(PlayerWorldData& data, const std::string&) {
    data.Version = 6;
    const std::vector<std::string>& oldIds = SaveGameMapping::OldIdMap();
    for (std::string& occupant : data.GroundTileOccupants) {
        auto old = std::find(oldIds.begin(), oldIds.end(), occupant);
        if (old == oldIds.end())
            continue;
        // The position in the old list is the Index to look for: Acid1 stands at position 3, so it
        // becomes the ID of the merger with Index 3. Ids outside the list were passed over above
        // and stay as they are.
        const int index = int(old - oldIds.begin());
        if (const MergerDefinition* replacement = MergerWithIndex(index)) {
            Vx::Log("Remapped old ID from % to %, idx %", occupant, replacement->ID, index);
            occupant = replacement->ID;
        } else {
            Vx::LogError("Trying to upgrade from old merger IDs but couldn't find replacement for %, idx %", occupant,
                         index);
            occupant.clear();
        }
    }
}

// Reduces the board to its highest mergers by falling Index and gives up tile positions: empty
// tiles and boxes are dropped, and the rest close up at the front of the list.
void WorldKeepHighestMergers(PlayerWorldData& data, const std::string&) {
    data.Version = 7;
    struct Kept {
        std::string Id;
        int Index;
    };
    std::vector<Kept> kept;
    for (const std::string& occupant : data.GroundTileOccupants) {
        if (occupant.empty() || occupant.find("box") != std::string::npos)
            continue;
        const MergerDefinition* merger = MergerWithId(occupant);
        if (!merger)
            // Sorted last rather than stopping the load: the rest of the board still comes back.
            Vx::LogError("Failed to find definition for: %", occupant);
        kept.push_back({occupant, merger ? merger->Index : INT_MIN});
    }
    // The stable sort leaves mergers of equal Index in board order. With twelve occupants, one of
    // them unknown, the cut to ten removes the unknown one and the lowest known one.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.Index > b.Index; });
    if (kept.size() > MaxKeptOccupants)
        kept.resize(MaxKeptOccupants);
    data.GroundTileOccupants.clear();
    for (Kept& k : kept)
        data.GroundTileOccupants.push_back(std::move(k.Id));
}

void WorldLevelToGlobal(PlayerWorldData& data, const std::string&) {
    data.Version = 8;
    // Level and experience move as a pair, and only from a higher level. Worlds at 12 and 9 over a
    // global level of 1 give 12 with the first world's experience, whichever is upgraded first; at
    // equal levels the global experience stays.
    if (Player::GlobalData.Level < data.Level) {
        Player::GlobalData.Level = data.Level.Value();
        Player::GlobalData.Experience = data.Experience.Value();
    }
}

void WorldCurrencyToGlobal(PlayerWorldData& data, const std::string& world) {
    // Checked before Version is raised: the record stays at 8, so this step applies again at the
    // next upgrade.
    if (!Config::IsWorld(world)) {
        // Without its definition the currency is unknown; the money stays here until the world is known.
        Vx::LogError("Cannot move the money of world % into its currency: no such world", world);
        return;
    }
    data.Version = 9;
    const std::string& currency = Config::GetWorld(world).Currency;
    auto& currencies = Player::GlobalData.Currencies;
    auto entry =
        std::find_if(currencies.begin(), currencies.end(), [&](const WorldCurrency& c) { return c.ID == currency; });
    if (entry != currencies.end()) {
        // Added rather than assigned, because worlds can share a currency: 30 from one and 20 from
        // another give 50.
        entry->Amount += data.Currency.Value();
    } else {
        WorldCurrency added;
        added.ID = currency;
        added.Amount = data.Currency.Value();
        currencies.push_back(std::move(added));
    }
    // The money now lives in the global record alone, so both records need saving: with just one
    // of them stored, a reload would lose the money or add it a second time.
    data.Currency = 0.0;
}

template <class Step, class Record, class... Context>
void RunSteps(const std::vector<Step>& steps, Record& record, const Context&... context) {
    // Version is read anew before each step, so one step can settle whether the next applies. A
    // global record at 5 runs only steps 6 and 7.
    for (const Step& step : steps)
        if (step.Applies(record.Version))
            step.Run(record, context...);
}

} // namespace

const std::vector<std::string>& OldEncryptionKeys::Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list{"IdleEarningsSaveTime"};
        for (const std::string& id : SaveGameMapping::OldIdMap())
            list.push_back(id + "_Purchased");
        for (const char* key : {"bonus_plot_unlocked", "burning_flag_unlocked", "doublechest_save_data",
                                "gameboard_save_data", "enemies_save_data", "base_level_save_data",
                                "tutorial_save_data", "minefield_save_data", "modifiers_save_data", "player_save_data",
                                "RandomAdBonuses", "remove_ads_unlocked", "settings_save_data", "slowzone_save_data"})
            list.push_back(key);
        for (int i = 0; i < NumLegacyGroundTiles; ++i)
            list.push_back("GroundTile:" + std::to_string(i));
        return list;
    }();
    return keys;
}

std::string OldEncryptionKeys::HashedName(std::string_view gameSpecificToken, std::string_view plainKey) {
    // The token goes first with nothing between it and the key; another order or a separator would
    // hash to names no legacy entry is stored under.
    std::string text(gameSpecificToken);
    text += plainKey;
    return crypto::Base64Encode(crypto::Sha1(text));
}

const std::vector<std::string>& SaveGameMapping::OldIdMap() {
    // Positions carry meaning: inserting or reordering ids would map the shifted ones to other
    // mergers. Keys() also builds its purchase keys from this list.
    static const std::vector<std::string> ids{
        "Cannon1",   "Cannon2",   "Cannon3",   "Acid1",     "Acid2",     "Acid3",    "Fire1",
        "Fire2",     "Fire3",     "Gatling1",  "Gatling2",  "Gatling3",  "Laser1",   "Laser2",
        "Laser3",    "Mortar1",   "Mortar2",   "Mortar3",   "Plasma1",   "Plasma2",  "Plasma3",
        "Rocket1_1", "Rocket1_2", "Rocket1_3", "Rocket2_1", "Rocket2_2", "Rocket2_3"};
    return ids;
}

int ConvertLegacySave(PlayerSave& save, const KeyValueStore& store, std::string_view gameSpecificToken) {
    int converted = 0;
    for (const std::string& key : OldEncryptionKeys::Keys()) {
        const std::string stored = store.GetString(OldEncryptionKeys::HashedName(gameSpecificToken, key), "");
        // A missing entry and an empty one look the same here; neither counts as converted or as
        // an error.
        if (stored.empty())
            continue;
        std::string error;
        std::optional<std::string> text = save.DecryptStoredText(stored, error);
        if (!text) {
            // The entry stays on the device untouched; only this key is missing from the conversion.
            Vx::LogError("Could not convert old save data % (%)", key, error);
            continue;
        }
        save.WriteEncrypted(key, *text);
        Vx::Log("Converted old save data! %", key);
        ++converted;
    }
    return converted;
}

const std::vector<GlobalVersionStep>& GlobalVersionSteps() {
    // Number matches the Version each step writes. Conditions take in every lower version, so the
    // steps must stay in rising order: with step 7 first, a version 0 record would jump to 7 and
    // skip the rest.
    static const std::vector<GlobalVersionStep> steps{
        {1, "records from the sharded saves", [](int v) { return v <= 0; }, GlobalFromShardedSaves},
        {2, "idle earnings save time", [](int v) { return v <= 1; }, GlobalIdleSaveTime},
        {3, "shop tutorial from its start", [](int v) { return v <= 2; }, GlobalShopTutorialStarted},
        {4, "first world unlocked", [](int v) { return v <= 3; }, GlobalFirstWorldUnlocked},
        {5, "boosts tutorial", [](int v) { return v <= 4; }, GlobalBoostsTutorial},
        {6, "prestige tutorials outside the test bucket", [](int v) { return v <= 5; }, GlobalPrestigeTutorials},
        {7, "level moved to the global record", [](int v) { return v <= 6; }, GlobalLevelMoved},
    };
    return steps;
}

const std::vector<WorldVersionStep>& WorldVersionSteps() {
    // Number is just the position here, not the version: the six steps leave 1 or 4, then 4, 6, 7,
    // 8 and 9. A record at version 2 thus starts with step 2, and one at 5 with step 3.
    static const std::vector<WorldVersionStep> steps{
        {1, "records from the sharded saves", [](int v) { return v <= 0; }, WorldFromShardedSaves},
        {2, "tiles and shop purchases", [](int v) { return v < 4; }, WorldTilesAndPurchases},
        {3, "old merger ids", [](int v) { return v <= 5; }, WorldRemapOldIds},
        {4, "highest mergers kept", [](int v) { return v < 7; }, WorldKeepHighestMergers},
        {5, "level to the global record", [](int v) { return v < 8; }, WorldLevelToGlobal},
        {6, "money to the global currencies", [](int v) { return v <= 8; }, WorldCurrencyToGlobal},
    };
    return steps;
}

void UpgradeGlobalData(PlayerGlobalData& data) {
    RunSteps(GlobalVersionSteps(), data);
}

void UpgradeWorldData(PlayerWorldData& data, const std::string& world) {
    RunSteps(WorldVersionSteps(), data, world);
}

} // namespace quorrel
