/*
 * Turns the sheet texts into the static definition tables and resolves names in the rows to items,
 * events, worlds and art. A loader runs one step per sheet in a fixed order, because later sheets
 * look up what earlier ones filled: bundles need items, and event rewards need events. The same
 * loader serves two modes: initializing stops at the first failure by throwing, while checking
 * collects the problems in a list and carries on. Linked records hold plain pointers into the
 * tables, so a table must not be rebuilt while such a pointer is in use.
 */
#include "config/config.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "config/data_files.h"
#include "foundation/log_stream.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"

namespace quorrel {

namespace {

class DefaultArtCatalogue : public ArtCatalogue {
public:
    // The trailing slash test catches a blank asset name: LoadTowers asks for "Towers/" plus the
    // name, so an empty name arrives as "Towers/" and counts as missing.
    bool HasModel(std::string_view resourcePath) const override {
        return !resourcePath.empty() && resourcePath.back() != '/';
    }
    bool HasIcon(std::string_view name) const override { return !name.empty(); }
    bool HasItemIcon(std::string_view name) const override { return !name.empty(); }
};

class ListedArtCatalogue : public ArtCatalogue {
public:
    // Inside the parentheses the names mean the parameters, which hide the members of the same
    // name. Duplicate names collapse in the sets.
    ListedArtCatalogue(std::vector<std::string> models, std::vector<std::string> icons,
                       std::vector<std::string> itemIcons)
        : models(models.begin(), models.end()), icons(icons.begin(), icons.end()),
          itemIcons(itemIcons.begin(), itemIcons.end()) {}
    bool HasModel(std::string_view resourcePath) const override { return models.count(resourcePath) != 0; }
    bool HasIcon(std::string_view name) const override { return icons.count(name) != 0; }
    bool HasItemIcon(std::string_view name) const override { return itemIcons.count(name) != 0; }

private:
    // The transparent comparator std::less<> lets count take a string_view; with the default
    // comparator each lookup would need a std::string.
    std::set<std::string, std::less<>> models, icons, itemIcons;
};

// What the strict list lookup says when no sprite bears the name.
std::string MissingFromList(const std::string& name) {
    return "Couldn't find item in list with value: " + name;
}

} // namespace

std::shared_ptr<const ArtCatalogue> MakeDefaultArtCatalogue() {
    return std::make_shared<DefaultArtCatalogue>();
}

std::shared_ptr<const ArtCatalogue> MakeListedArtCatalogue(std::vector<std::string> models,
                                                           std::vector<std::string> icons,
                                                           std::vector<std::string> itemIcons) {
    return std::make_shared<ListedArtCatalogue>(std::move(models), std::move(icons), std::move(itemIcons));
}

// One loading pass. Without a problem list it stops at the first failure by throwing; with one it records every
// failure and every logged problem there and goes on.
class Config::Loader {
public:
    Loader(Config& config, std::vector<SheetError>* problems) : config(config), problems(problems) {}

    // Items must run before Bundles, and Events before EventRewards, since the later step looks
    // its ids up in the earlier table. GroundTiles and PrestigeBonuses only use the world id as a
    // key, so they can run before Worlds.
    void Run() {
        ChooseSource();
        // The table is assigned after all rows have loaded, so a throw while parsing leaves its
        // former content in place.
        Step("Levels", [&] { Levels = Rows<LevelDefinition>("Levels"); });
        Step("Enemies", [&] { Enemies = Rows<EnemyDefinition>("Enemies"); });
        Step("Towers", [&] { LoadTowers(); });
        Step("GroundTiles", [&] { LoadGroundTiles(); });
        // Rows sharing an Id gather in one entry, in sheet order. The table is not cleared here,
        // so loading again without ResetTables appends the same bonuses a second time.
        Step("StatBonuses", [&] {
            for (auto& row : Load<SingleStatBonus>("StatBonuses"))
                StatBonuses[row.Record.Id].Bonuses.push_back(std::move(row.Record));
        });
        Step("PrestigeBonuses", [&] { LoadPrestigeBonuses(); });
        Step("Items", [&] { LoadItems(); });
        Step("Bundles", [&] { LoadBundles(); });
        Step("DailyRewards", [&] { LoadDailyRewards(); });
        Step("Worlds", [&] { LoadWorlds(); });
        Step("Events", [&] { LoadEvents(); });
        Step("EventRewards", [&] { LoadEventRewards(); });
    }

private:
    // The choice covers all sheets at once: one downloaded sheet is enough to make every sheet
    // come from the download, and packaged text never fills a gap.
    void ChooseSource() {
        if (config.PlayFabConfig.empty()) {
            LogStream::Get().Write(LogLevel::Error,
                                   "Failed to load configs from PlayFab... Defaulting to packaged CSVs");
            fromPlayFab = false;
            return;
        }
        std::string keys;
        for (const auto& [name, text] : config.PlayFabConfig)
            keys += (keys.empty() ? "" : ", ") + name;
        LogStream::Get().Write(LogLevel::Info, "Successfully loaded configs from PlayFab: " + keys);
        fromPlayFab = true;
        // This runs outside Step, so without a problem list the first absent sheet throws before
        // any table is touched. With a list, each absent sheet is recorded and loading goes on.
        for (std::string_view name : SheetNames)
            if (!config.PlayFabConfig.count(std::string(name)))
                Fail(SheetError(std::string(name), 0, "", "the downloaded configuration has no sheet of this name"));
    }

    // An absent downloaded sheet reads as empty text; that is reached only when collecting, after
    // ChooseSource has recorded it. The view points into the strings of config, which must stay
    // unchanged while it is read.
    std::string_view Text(std::string_view sheet) {
        if (!fromPlayFab)
            return config.PackagedSheet(sheet);
        auto at = config.PlayFabConfig.find(std::string(sheet));
        return at == config.PlayFabConfig.end() ? std::string_view() : std::string_view(at->second);
    }

    // Each record comes with its sheet row number, which the linking steps need to say where a bad
    // reference stands.
    template <class T> std::vector<SheetRow<T>> Load(std::string_view sheet) {
        return CSV::LoadSheetRows<T>(Text(sheet), sheet, problems);
    }
    // For sheets without linking: the row numbers are dropped and only the records kept.
    template <class T> std::vector<T> Rows(std::string_view sheet) {
        std::vector<T> records;
        for (auto& row : Load<T>(sheet))
            records.push_back(std::move(row.Record));
        return records;
    }

    // Runs one sheet's loading; any failure names the sheet.
    template <class F> void Step(std::string_view sheet, F&& load) {
        // SheetError is caught first because it is also a std::exception and already carries its
        // row and column. Anything else is wrapped with row 0 and no column, which the message
        // then leaves out. When collecting, Fail returns and the next sheet still loads.
        try {
            load();
        } catch (const SheetError& error) {
            Fail(error);
        } catch (const std::exception& error) {
            Fail(SheetError(std::string(sheet), 0, "", error.what()));
        }
    }

    // Returns only when collecting, so a caller must skip the bad row itself after the call.
    void Fail(const SheetError& error) {
        if (!problems)
            throw error;
        problems->push_back(error);
    }

    // Breaks the loading like an assertion.
    [[noreturn]] void Assertion(std::string_view sheet, int row, std::string column, const std::string& message) {
        // The VxAssertionFailure is built just for its wording; the SheetError thrown in its place
        // keeps the sheet, row and column.
        throw SheetError(std::string(sheet), row, std::move(column), VxAssertionFailure(message).what());
    }

    // A problem the game logs and loads past.
    void LogProblem(std::string_view sheet, int row, std::string column, const std::string& message) {
        // Does not throw even without a problem list, so the caller has to leave the record in a
        // usable state or drop it.
        LogStream::Get().Write(LogLevel::Error, message);
        if (problems)
            problems->emplace_back(std::string(sheet), row, std::move(column), message);
    }

    // Numbers the towers and derives their shop fields. n advances only for a tower with both
    // model and icon; a row lacking either is still added to Mergers, but its Index, MergeXP and
    // shop fields stay as loaded.
    void LoadTowers() {
        auto rows = Load<MergerDefinition>("Towers");
        // Counts every row, including those whose art turns out to be missing; it bounds the
        // unlock index below.
        const int rowCount = static_cast<int>(rows.size());
        int n = 0;
        Mergers.clear();
        for (auto& [row, merger] : rows) {
            std::string path = "Towers/" + merger.VisualAssetName;
            if (!config.Art->HasModel(path)) {
                LogProblem("Towers", row, "VisualAssetName",
                           "Failed to load tower model at path " + path + " for tower " + merger.ID);
            } else {
                merger.VisualAssetTemplate = path;
                if (!config.Art->HasIcon(merger.IconName)) {
                    LogProblem("Towers", row, "IconName",
                               Vx::MakeLogString("Couldn't find icon % for tower %", merger.IconName, merger.ID));
                } else {
                    merger.Icon = merger.IconName;
                    merger.Index = n;
                    merger.MergeXP = n + 1;
                    merger.CanShowAdInShop = false;
                    // The first tower gets -1, meaning no unlocking tower. Towers 1, 2 and 3 get
                    // 2, 4 and 6; from tower 4 on it is n + 3, so 4 gives 7 and 5 gives 8, and the
                    // ad flag is set.
                    if (n == 0) {
                        merger.ShopUnlockMerger = -1;
                    } else if (n <= 3) {
                        merger.ShopUnlockMerger = 2 * n;
                    } else {
                        merger.ShopUnlockMerger = n + 3;
                        merger.CanShowAdInShop = true;
                    }
                    // An unlock index past the last row becomes -1. With 10 rows tower 6 gives 9
                    // and is kept, while tower 7 gives 10 and is reset; its ad flag stays true.
                    if (merger.ShopUnlockMerger > rowCount - 1)
                        merger.ShopUnlockMerger = -1;
                    ++n;
                }
            }
            Mergers.push_back(std::move(merger));
        }
    }

    void LoadGroundTiles() {
        // Tiles are grouped apart from the shared table first, so each world's list is complete
        // before it is sorted and stored.
        OrderedMap<std::string, std::vector<GroundTileData>> groups;
        for (auto& row : Load<GroundTileData>("GroundTiles"))
            groups[row.Record.World].push_back(std::move(row.Record));
        for (auto& [world, tiles] : groups) {
            // The group keys are unique, so this only meets worlds left from an earlier load;
            // their tiles are kept and the new ones dropped.
            if (GroundTiles.contains(world))
                continue;
            // The stable sort keeps sheet order among tiles with the same Index.
            std::stable_sort(tiles.begin(), tiles.end(),
                             [](const GroundTileData& a, const GroundTileData& b) { return a.Index < b.Index; });
            GroundTiles.emplace(world, std::move(tiles));
        }
    }

    void LoadPrestigeBonuses() {
        for (auto& [row, bonus] : Load<PrestigeBonus>("PrestigeBonuses")) {
            // The list is looked up before the move, while bonus.World is still intact. Like
            // StatBonuses, these lists grow on a repeated load unless ResetTables ran.
            auto& list = PrestigeBonuses[bonus.World];
            list.push_back(std::move(bonus));
            // bonus has been moved from, so the icon must be read from and written to the stored
            // element.
            PrestigeBonus& added = list.back();
            if (!config.Art->HasItemIcon(added.Icon))
                StepAssertion("PrestigeBonuses", row, "Icon", MissingFromList(added.Icon));
            else
                added.Sprite = added.Icon;
        }
    }

    // Works in two passes: the first stores the items by Id, the second links icons and parses
    // boosts on the stored items.
    void LoadItems() {
        Items.clear();
        itemRows.clear();
        for (auto& [row, item] : Load<ItemDefinition>("Items")) {
            // The first row with an Id wins. Without a problem list the duplicate ends the
            // loading; with one, the later row is dropped.
            if (Items.contains(item.Id)) {
                Fail(SheetError("Items", row, "Id", "the key \"" + item.Id + "\" is used by an earlier row"));
                continue;
            }
            // Noted before the item is moved away; the second pass has only the Id to find the row
            // number by.
            itemRows[item.Id] = row;
            Items.emplace(item.Id, std::move(item));
        }
        for (auto& [id, item] : Items) {
            const int row = itemRows[id];
            // A blank icon name is allowed and leaves Icon as it was; only a name the catalogue
            // does not know is a failure.
            if (!item.IconName.empty()) {
                if (!config.Art->HasItemIcon(item.IconName)) {
                    StepAssertion("Items", row, "IconName", MissingFromList(item.IconName));
                    // Reached only when collecting; the item stays in the table, but its boost
                    // data is not checked in this run.
                    continue;
                }
                item.Icon = item.IconName;
            }
            if (item.HandlerType == HandlerType::BOOST)
                ParseBoost(item, row);
        }
    }

    // Reads HandlerData as stat, multiplier and minutes parted by colons; parts after the third
    // are ignored. BoostData and Description are set only once all three have parsed, so when
    // collecting, a bad item keeps both as they were.
    void ParseBoost(ItemDefinition& item, int row) {
        const std::string& data = item.HandlerData;
        std::vector<std::string> parts = CSV::Split(data, ':');
        if (parts.size() < 3)
            return StepAssertion("Items", row, "HandlerData", "Failed to parse hanlder data into valid parts: " + data);
        auto stat = ParseEnumMember<Stat>(parts[0]);
        if (!stat)
            return StepAssertion("Items", row, "HandlerData", "Failed to parse Stat from " + parts[0] + " in " + data);
        float multiplier = 0;
        if (!CSV::TryParseFloat(parts[1], multiplier))
            return StepAssertion("Items", row, "HandlerData", "Failed to parse float from " + parts[1] + " in " + data);
        double minutes = 0;
        if (!CSV::TryParseDouble(parts[2], minutes))
            return StepAssertion("Items", row, "HandlerData", "Failed to parse long from " + parts[2] + " in " + data);
        // Minutes may be fractional. They are turned into seconds for the description, so 90 gives
        // 5400 and 0.5 gives 30.
        item.BoostData = BoostData{*stat, multiplier, minutes};
        item.Description = "<sprite name=Timer> " + VxTime::MakeLetterDHMS(minutes * 60.0, 3, true);
    }

    // Both the bundle and its content must already be in Items. A bundle is thus an ordinary item
    // that gains contents here, one per row.
    void LoadBundles() {
        for (auto& [row, entry] : Load<BundleEntry>("Bundles")) {
            auto bundle = Items.find(entry.BundleId);
            if (bundle == Items.end()) {
                StepAssertion("Bundles", row, "BundleId",
                              "No Item defined for Bundle '" + entry.BundleId +
                                  "', make sure you define the Bundle as an Item in the Items sheet as well.");
                continue;
            }
            auto content = Items.find(entry.ItemId);
            if (content == Items.end()) {
                StepAssertion("Bundles", row, "ItemId",
                              "Bundle '" + entry.BundleId + "' contains Item '" + entry.ItemId +
                                  "' but the item doesn't exist. Make sure you define it in the Items sheet.");
                continue;
            }
            bundle->second.IsBundle = true;
            // Stores the address of an entry in Items, so that entry must stay in place for as
            // long as the bundle is used.
            bundle->second.Contents.push_back(&content->second);
            // Runs parallel to Contents: both lists grow together, so the same position names an
            // item and its amount. An amount of 0 or below becomes 1.
            bundle->second.ContentAmounts.push_back(std::max(entry.Amount, 1));
        }
    }

    void LoadDailyRewards() {
        DailyRewards.clear();
        for (auto& [row, reward] : Load<DailyReward>("DailyRewards")) {
            // A blank icon name is accepted. When collecting, a reward with an unknown icon is
            // recorded and still added, without its Icon.
            if (!reward.IconName.empty()) {
                if (config.Art->HasItemIcon(reward.IconName))
                    reward.Icon = reward.IconName;
                else
                    StepAssertion("DailyRewards", row, "IconName", "No icon with name " + reward.IconName);
            }
            DailyRewards.push_back(std::move(reward));
        }
    }

    void LoadWorlds() {
        auto rows = Load<WorldDefinition>("Worlds");
        Worlds.clear();
        // Records are copied, not moved, and the rows kept, because the second loop needs their
        // row numbers by the same position.
        for (auto& row : rows)
            Worlds.push_back(row.Record);
        // Linking waits until every world is stored: a world may unlock one further down the
        // sheet, and growing the vector would invalidate pointers taken earlier.
        for (size_t i = 0; i < Worlds.size(); ++i) {
            WorldDefinition& world = Worlds[i];
            if (world.UnlocksWorld.empty())
                continue;
            auto unlocked = std::find_if(Worlds.begin(), Worlds.end(),
                                         [&](const WorldDefinition& w) { return w.Id == world.UnlocksWorld; });
            // An unknown name is only logged, so the world stays in the table with its pointer
            // unset by this step.
            if (unlocked == Worlds.end())
                LogProblem("Worlds", rows[i].Row, "UnlocksWorld",
                           Vx::MakeLogString("Couldn't find world with name % for world unlock on %",
                                             world.UnlocksWorld, world.Id));
            else
                world.UnlocksWorldDefinition = &*unlocked;
        }
    }

    void LoadEvents() {
        Events.clear();
        std::map<std::string, int> rows;
        for (auto& [row, event] : Load<EventData>("Events")) {
            if (Events.contains(event.EventId)) {
                Fail(SheetError("Events", row, "EventId",
                                "the key \"" + event.EventId + "\" is used by an earlier row"));
                continue;
            }
            rows[event.EventId] = row;
            Events.emplace(event.EventId, std::move(event));
        }
        // The ids are copied out first because the loop below erases from Events, which must not
        // happen while iterating over it.
        std::vector<std::string> ids;
        for (const auto& entry : Events)
            ids.push_back(entry.first);
        for (const std::string& id : ids) {
            EventData& event = Events.at(id);
            auto [start, startParsed] = VxTime::GetTimeFromString(event.Start);
            if (!startParsed) {
                // The message is built before the erase, since event refers to the entry being
                // removed. Start is checked first, so an event with two bad times is reported
                // once.
                LogProblem("Events", rows[id], "Start",
                           "Failed to parse start time for event: " + id + ", " + event.Start +
                               "... Removing from event list");
                Events.erase(id);
                continue;
            }
            auto [end, endParsed] = VxTime::GetTimeFromString(event.End);
            if (!endParsed) {
                LogProblem("Events", rows[id], "End",
                           "Failed to parse end time for event: " + id + ", " + event.End +
                               "... Removing from event list");
                Events.erase(id);
                continue;
            }
            event.StartTime = start;
            event.EndTime = end;
            // A missing icon, unlike a bad time, does not remove the event. A blank name gets no
            // exemption here, so the default catalogue reports it as missing.
            if (config.Art->HasItemIcon(event.IconName))
                event.Icon = event.IconName;
            else
                LogProblem("Events", rows[id], "IconName",
                           Vx::MakeLogString("Couldn't find icon % for event %", event.IconName, id));
        }
    }

    void LoadEventRewards() {
        for (auto& [row, reward] : Load<EventRewardItem>("EventRewards")) {
            auto event = Events.find(reward.EventId);
            // Events removed for an unreadable time are gone by now, so each of their rewards is
            // logged here as well.
            if (event == Events.end()) {
                LogProblem("EventRewards", row, "EventId", "Failed to find event " + reward.EventId);
                continue;
            }
            event->second.Rewards.push_back(std::move(reward));
        }
    }

    // An assertion inside a sheet's linking: stops the loading, or when collecting, is recorded and the rest of
    // the sheet is linked.
    void StepAssertion(std::string_view sheet, int row, std::string column, const std::string& message) {
        // Assertion never returns, so the line below needs no null check. Both modes give the same
        // wording, and neither writes to the log.
        if (!problems)
            Assertion(sheet, row, std::move(column), message);
        problems->emplace_back(std::string(sheet), row, std::move(column), VxAssertionFailure(message).what());
    }

    Config& config;
    // Not owned. Null selects throwing at the first failure.
    std::vector<SheetError>* problems;
    bool fromPlayFab = false;
    // Sheet row of each item by Id, filled by the first pass of LoadItems for the second.
    std::map<std::string, int> itemRows;
};

Config& Config::Instance() {
    static Config config;
    return config;
}

// Maps sheet names to members whose own names may differ: "Towers" is MergeratorSheet and "Items"
// is ProductsCsv. A name added to SheetNames needs an entry here, or LoadPackagedSheets throws.
// The result is a reference so that callers can assign the text.
std::string& Config::PackagedSheet(std::string_view sheetName) {
    static const std::pair<std::string_view, std::string Config::*> sheets[] = {
        {"Levels", &Config::LevelsSheet},
        {"Enemies", &Config::EnemiesSheet},
        {"Towers", &Config::MergeratorSheet},
        {"GroundTiles", &Config::GroundTileSheet},
        {"StatBonuses", &Config::StatBonusesCsv},
        {"PrestigeBonuses", &Config::PrestigeBonusesCsv},
        {"Items", &Config::ProductsCsv},
        {"Bundles", &Config::ProductContentsCsv},
        {"DailyRewards", &Config::DailyRewardsSheet},
        {"Worlds", &Config::WorldsSheet},
        {"Events", &Config::EventsSheet},
        {"EventRewards", &Config::EventRewardsSheet},
    };
    for (const auto& [name, member] : sheets)
        if (name == sheetName)
            return this->*member;
    throw std::out_of_range("No configuration sheet is named \"" + std::string(sheetName) + "\"");
}

void Config::LoadPackagedSheets(const std::string& dataDir) {
    for (std::string_view name : SheetNames) {
        // A failed read throws before the assignment, so this sheet keeps its former text while
        // those read before it are already replaced.
        PackagedSheet(name) = ReadDataFile(dataDir + "/sheets/" + std::string(name) + ".csv");
    }
}

void Config::Initialize() {
    // Cleared before loading, so a throw leaves the flag false even when an earlier run had
    // succeeded.
    Initialized = false;
    InitializeError.clear();
    Loader(*this, nullptr).Run();
    Initialized = true;
}

bool Config::TryInitialize() {
    // Initialize itself only throws; the reason is stored here, so a direct caller finds
    // InitializeError empty after a failure.
    try {
        Initialize();
        return true;
    } catch (const std::exception& error) {
        InitializeError = error.what();
        LogStream::Get().Write(LogLevel::Error, "Failed to initialize the configuration: " + InitializeError);
        return false;
    }
}

std::vector<SheetError> Config::CheckSheets() {
    std::vector<SheetError> problems;
    // Fills the live static tables as it checks, but leaves Initialized and InitializeError
    // untouched.
    Loader(*this, &problems).Run();
    return problems;
}

// Compares exactly, case included, and is false for every id until the Worlds step has run.
bool Config::IsWorld(std::string_view id) {
    return std::any_of(Worlds.begin(), Worlds.end(), [&](const WorldDefinition& w) { return w.Id == id; });
}

// The reference points into Worlds and dangles once the table is reloaded or reset.
const WorldDefinition& Config::GetWorld(std::string_view id) {
    for (const WorldDefinition& world : Worlds)
        if (world.Id == id)
            return world;
    throw VxAssertionFailure("Couldn't find world with id: " + std::string(id));
}

// Touches only the static tables: the sheet texts and the Initialized flag of the Config object
// stay as they are.
void Config::ResetTables() {
    Mergers.clear();
    Levels.clear();
    Enemies.clear();
    Worlds.clear();
    DailyRewards.clear();
    Items.clear();
    StatBonuses.clear();
    PrestigeBonuses.clear();
    Events.clear();
    GroundTiles.clear();
}

std::vector<StatDisplay> Config::DefaultStatDisplays() {
    std::vector<StatDisplay> displays;
    for (Stat stat : EnumValues<Stat>())
        displays.push_back({stat, "Stat_" + std::string(EnumName(stat))});
    return displays;
}

} // namespace quorrel
