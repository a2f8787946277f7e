#pragma once
// The game's definition tables. They are static so every subsystem reads them directly (Config::Mergers,
// Config::Items, ...); the one Config object of the start-up scene holds where they come from: the packaged
// sheet texts, the sheets downloaded with the settings and the art the rows link to. Initialize fills the tables
// once per run, links rows to each other and to art, and derives the fields the sheets do not carry.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/csv.h"
#include "config/definitions.h"
#include "config/ordered_map.h"

namespace quorrel {

// The art that rows link to. The art layer draws shapes and glyphs for any name, so the default catalogue knows
// every non-empty name; tests and tools may give a narrower one.
class ArtCatalogue {
public:
    virtual ~ArtCatalogue() = default;
    // A model template under a resource path such as "Towers/Turret_01".
    virtual bool HasModel(std::string_view resourcePath) const = 0;
    // A turret level icon.
    virtual bool HasIcon(std::string_view name) const = 0;
    // An icon of items, prestige bonuses, daily rewards and events.
    virtual bool HasItemIcon(std::string_view name) const = 0;
};

std::shared_ptr<const ArtCatalogue> MakeDefaultArtCatalogue();
// Knows exactly the listed names.
std::shared_ptr<const ArtCatalogue> MakeListedArtCatalogue(std::vector<std::string> models,
                                                           std::vector<std::string> icons,
                                                           std::vector<std::string> itemIcons);

class Config {
public:
    // Sheet names in loading order; each is the key in PlayFabConfig and the file data/sheets/<name>.csv.
    static constexpr std::array<std::string_view, 12> SheetNames = {
        "Levels", "Enemies", "Towers",       "GroundTiles", "StatBonuses", "PrestigeBonuses",
        "Items",  "Bundles", "DailyRewards", "Worlds",      "Events",      "EventRewards"};

    // The configuration object of the start-up scene.
    static Config& Instance();

    // Packaged sheet texts.
    std::string LevelsSheet;
    std::string EnemiesSheet;
    std::string MergeratorSheet;
    std::string GroundTileSheet;
    std::string StatBonusesCsv;
    std::string PrestigeBonusesCsv;
    std::string ProductsCsv;
    std::string ProductContentsCsv;
    std::string DailyRewardsSheet;
    std::string WorldsSheet;
    std::string EventsSheet;
    std::string EventRewardsSheet;

    std::shared_ptr<const ArtCatalogue> Art = MakeDefaultArtCatalogue();
    // Per stat the icon shown for stat bonuses; one entry per stat named "Stat_" + the stat's name.
    std::vector<StatDisplay> StatDisplays = DefaultStatDisplays();
    // Sheets downloaded with the game settings, by sheet name; filled before Initialize.
    std::map<std::string, std::string> PlayFabConfig;

    // Whether Initialize has completed, and why it failed when it did not.
    bool Initialized = false;
    std::string InitializeError;

    // The packaged text of a sheet by its name; throws std::out_of_range for an unknown name.
    std::string& PackagedSheet(std::string_view sheetName);
    // Reads every packaged sheet from <dataDir>/sheets/<name>.csv. Throws std::runtime_error naming a file that
    // cannot be read.
    void LoadPackagedSheets(const std::string& dataDir);

    // Fills and links every table. Throws SheetError (naming sheet, row and column) when a sheet cannot be
    // loaded or linked; tables filled before that point stay filled.
    void Initialize();
    // Initialize without throwing: false after logging the error and keeping it in InitializeError.
    bool TryInitialize();
    // Loads every sheet as Initialize does but goes on past failures, returning every problem found, including
    // the rows Initialize would only log about. Leaves the tables as far as they loaded.
    std::vector<SheetError> CheckSheets();

    static bool IsWorld(std::string_view id);
    // The first world with that Id; asserts "Couldn't find world with id: " + id.
    static const WorldDefinition& GetWorld(std::string_view id);

    // Empties every table, as at program start. For tests and tools that load more than once.
    static void ResetTables();
    static std::vector<StatDisplay> DefaultStatDisplays();

    static inline std::vector<MergerDefinition> Mergers;                               // index = turret level
    static inline std::vector<LevelDefinition> Levels;                                 // sheet order
    static inline std::vector<EnemyDefinition> Enemies;                                // sheet order
    static inline std::vector<WorldDefinition> Worlds;                                 // sheet order
    static inline std::vector<DailyReward> DailyRewards;                               // sheet order
    static inline OrderedMap<std::string, ItemDefinition> Items;                       // by Id, completed by "Bundles"
    static inline OrderedMap<std::string, quorrel::StatBonuses> StatBonuses;           // by bonus id
    static inline OrderedMap<std::string, std::vector<PrestigeBonus>> PrestigeBonuses; // by world id
    static inline OrderedMap<std::string, EventData> Events;                           // by event id
    static inline OrderedMap<std::string, std::vector<GroundTileData>> GroundTiles;    // by world id, by Index

private:
    class Loader;
};

} // namespace quorrel
