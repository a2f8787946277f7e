/*
 * Checks a data directory and gathers what is wrong as a list of messages, going on after a
 * failure so that one run reports as much as it can. CheckPackagedData reads the settings, then
 * the sheets, has Config check them, and then applies the rules that span several tables. Those
 * rules read the static Config tables, so the tables must be filled before CheckContentRules is
 * called. The search for bundles that contain themselves works from the sheet's text instead,
 * because it needs row numbers. Extra checkers run last and get just the directory.
 */
#include "config/data_check.h"

#include <algorithm>
#include <map>
#include <set>

#include "config/config.h"
#include "config/data_files.h"
#include "config/game_settings.h"
#include "config/game_settings_loader.h"
#include "foundation/log_stream.h"

namespace quorrel {

namespace {

// The worlds the world map has an area for.
constexpr std::string_view MapAreaWorlds[] = {"world1",          "world1-graveyard", "world1-desert", "world1-arctic",
                                              "world1-volcanic", "world2",           "world2-beach"};

// The enemy rule walks rounds 1 to this number; a gap that first shows in a later round is not
// reported.
constexpr int RoundsChecked = 200;

// Runs one group of rules after another, each adding to `problems`. It keeps a reference to the
// settings, which must outlive it, and does not clear the list, so a second Run would repeat the
// messages.
class Rules {
public:
    explicit Rules(const GameSettings& settings) : settings(settings) {}

    std::vector<std::string> Run() {
        Towers();
        Levels();
        Enemies();
        Worlds();
        Items();
        StatBonuses();
        PrestigeBonuses();
        DailyRewards();
        Events();
        // The "default" rows are required only when the settings let plots be sold.
        if (settings.PurchasePlots && !Config::GroundTiles.contains("default"))
            Problem("GroundTiles", "World", "plots are sold but there are no \"default\" rows");
        return problems;
    }

private:
    void Problem(std::string_view sheet, std::string column, const std::string& message) {
        // The SheetError is not thrown; it is built for its text, so these messages read like
        // loading errors. Row 0 leaves the row out, as the tables checked here are not read with
        // their row numbers.
        problems.push_back(SheetError(std::string(sheet), 0, std::move(column), message).what());
    }

    void Towers() {
        if (Config::Mergers.empty())
            Problem("Towers", "", "there are no turret levels");
        std::set<std::string> ids;
        for (const MergerDefinition& merger : Config::Mergers) {
            // insert reports false for an id already in the set, so an id on three rows is
            // reported twice.
            if (!ids.insert(merger.ID).second)
                Problem("Towers", "ID", "the id \"" + merger.ID + "\" is used twice");
            if (merger.ShopCost <= 0)
                Problem("Towers", "ShopCost", "turret \"" + merger.ID + "\" has no price");
        }
    }

    void Levels() {
        const auto& levels = Config::Levels;
        if (levels.empty())
            Problem("Levels", "", "there are no player levels");
        for (size_t i = 0; i < levels.size(); ++i) {
            // Levels must count up from 1 in row order without gaps: the entry at index 4 must be
            // level 5.
            if (levels[i].Level != static_cast<int>(i) + 1)
                Problem("Levels", "Level",
                        "level " + std::to_string(levels[i].Level) + " should be level " + std::to_string(i + 1));
            bool last = i + 1 == levels.size();
            // XP -1 is demanded of the last level and refused for the others. Three levels with XP
            // 100, 250 and -1 pass; adding a fourth means giving the third a positive XP.
            if (last ? levels[i].XP != -1 : levels[i].XP <= 0)
                Problem("Levels", "XP",
                        "level " + std::to_string(levels[i].Level) +
                            (last ? " is the last and needs XP -1" : " needs a positive XP"));
        }
    }

    void Enemies() {
        std::vector<std::string> allowed = CSV::Split(settings.EnemyList, ',');
        // Split keeps empty pieces, so an empty setting or a trailing comma is passed over here.
        // Pieces are not trimmed: a blank after a comma becomes part of the id and it will not
        // match.
        for (const std::string& id : allowed)
            if (!id.empty() && std::none_of(Config::Enemies.begin(), Config::Enemies.end(),
                                            [&](const EnemyDefinition& e) { return e.Id == id; }))
                Problem("Enemies", "Id", "the setting EnemyList names \"" + id + "\", which is no enemy");
        for (int round = 1; round <= RoundsChecked; ++round) {
            bool any = false, boss = false;
            for (const EnemyDefinition& enemy : Config::Enemies) {
                // An enemy counts for a round when it has been introduced by then and the setting
                // lists it.
                if (enemy.InitialRound > round || std::find(allowed.begin(), allowed.end(), enemy.Id) == allowed.end())
                    continue;
                any = true;
                boss = boss || enemy.CanBoss;
            }
            // An interval of 0 turns that kind of boss off, and testing it first also avoids a
            // division by zero. With intervals 10 and 5, rounds 5, 10, 15 and so on need an enemy
            // that can be a boss.
            bool bossRound = (settings.RoundsBetweenBosses != 0 && round % settings.RoundsBetweenBosses == 0) ||
                             (settings.RoundsBetweenMiniBosses != 0 && round % settings.RoundsBetweenMiniBosses == 0);
            if (!any || (bossRound && !boss)) {
                Problem("Enemies", "InitialRound",
                        "round " + std::to_string(round) + " has no " + (any ? "enemy that can be a boss" : "enemy"));
                // Stops at the first round that fails; otherwise one missing enemy could produce a
                // message for each of the 200 rounds.
                return;
            }
        }
    }

    void Worlds() {
        std::set<std::string> ids;
        bool hasStart = false;
        for (const WorldDefinition& world : Config::Worlds) {
            if (!ids.insert(world.Id).second)
                Problem("Worlds", "Id", "the id \"" + world.Id + "\" is used twice");
            hasStart = hasStart || world.Id == "world1";
            if (world.Currency.empty())
                Problem("Worlds", "Currency", "world \"" + world.Id + "\" has no currency");
            // These factors share one message without a column, so a world with several bad values
            // is reported once here.
            if (world.ShotsPerSecond <= 0 || world.EnemySpeed <= 0 || world.ShopCostMultiplier <= 0 ||
                world.ShopCostScaling <= 0 || world.EnemyHealthMultiplier <= 0 || world.GoldMultiplier <= 0 ||
                world.RoundDifficultyStep <= 0)
                Problem("Worlds", "",
                        "world \"" + world.Id + "\" needs positive speeds, prices, health, gold and step");
            // Event worlds are exempt from needing a map area. A new ordinary world needs its id
            // in MapAreaWorlds as well as its row in the sheet.
            if (!world.IsEventWorld &&
                std::find(std::begin(MapAreaWorlds), std::end(MapAreaWorlds), world.Id) == std::end(MapAreaWorlds))
                Problem("Worlds", "Id", "world \"" + world.Id + "\" has no area on the world map");
        }
        if (!hasStart)
            Problem("Worlds", "Id", "there is no \"world1\", where every player starts");
    }

    void Items() {
        // The number of turret levels is the upper limit that CheckHandlerData applies to
        // HIGH_LEVEL_TOWER.
        const int levels = static_cast<int>(Config::Mergers.size());
        for (const auto& [id, item] : Config::Items) {
            // Bundles skip both handler tests; their contents are examined by CheckBundleCircles.
            if (item.IsBundle)
                continue;
            // The data is looked at only when the kind has a handler, so an item gets at most one
            // message from this chain.
            if (!HasCodeHandler(item.HandlerType))
                Problem("Items", "HandlerType",
                        "item \"" + id + "\" is of kind " + std::string(EnumName(item.HandlerType)) +
                            ", which has no handler");
            else if (std::string why = CheckHandlerData(item.HandlerType, item.HandlerData, levels); !why.empty())
                Problem("Items", "HandlerData", "item \"" + id + "\": " + why);
        }
        auto boost = Config::Items.find("tutorial_boost");
        // The end test must come first, since the iterator may be read only when the item was
        // found.
        if (boost == Config::Items.end() || boost->second.HandlerType != HandlerType::BOOST)
            Problem("Items", "Id", "the opening tutorial grants \"tutorial_boost\", which is no BOOST item");
    }

    void StatBonuses() {
        for (const auto& [id, group] : Config::StatBonuses)
            for (const SingleStatBonus& bonus : group.Bonuses)
                if (static_cast<uint32_t>(bonus.Stat) > static_cast<uint32_t>(Stat::ATTACK_SPEED) ||
                    bonus.Stat == Stat::INVALID)
                    Problem("StatBonuses", "Stat",
                            "bonus \"" + id + "\" changes " + std::string(EnumName(bonus.Stat)) +
                                ", which a bonus cannot change");
        auto kickstart = Config::StatBonuses.find("kickstart");
        // The group must exist and also hold a DAMAGE bonus; either lack gives the same message.
        if (kickstart == Config::StatBonuses.end() ||
            std::none_of(kickstart->second.Bonuses.begin(), kickstart->second.Bonuses.end(),
                         [](const SingleStatBonus& b) { return b.Stat == Stat::DAMAGE; }))
            Problem("StatBonuses", "Id", "there is no \"kickstart\" bonus of DAMAGE");
    }

    void PrestigeBonuses() {
        // Checked in one direction: each world needs an entry, but an entry for an unknown world
        // is not reported.
        for (const WorldDefinition& world : Config::Worlds)
            if (!Config::PrestigeBonuses.contains(world.Id))
                Problem("PrestigeBonuses", "World", "world \"" + world.Id + "\" has no prestige bonuses");
        for (const auto& [world, bonuses] : Config::PrestigeBonuses) {
            std::set<std::string> ids;
            for (const PrestigeBonus& bonus : bonuses) {
                if (!ids.insert(bonus.Id).second)
                    Problem("PrestigeBonuses", "Id", "world \"" + world + "\" lists \"" + bonus.Id + "\" twice");
                // A start value below 1 lowers the stat further with each step, down to 1 - (1 -
                // StartValue) * Cap. With 0.75 a cap of 3 leaves 0.25 and passes, while a cap of 4
                // reaches 0 and is reported. A cap of 0 or less needs its own test because the
                // formula would give 1 or more.
                if (bonus.StartValue < 1 && (bonus.Cap <= 0 || 1 - (1 - bonus.StartValue) * bonus.Cap <= 0))
                    Problem("PrestigeBonuses", "Cap",
                            "bonus \"" + bonus.Id + "\" of world \"" + world +
                                "\" lowers its stat and needs a cap that keeps the factor above 0");
            }
        }
    }

    void DailyRewards() {
        const int levels = static_cast<int>(Config::Mergers.size());
        for (const DailyReward& reward : Config::DailyRewards) {
            std::string day = "day " + std::to_string(reward.Day);
            // BOOST has a handler and is accepted for items, but is refused as a daily reward.
            if (!HasCodeHandler(reward.HandlerType) || reward.HandlerType == HandlerType::BOOST)
                Problem("DailyRewards", "HandlerType",
                        day + " is of kind " + std::string(EnumName(reward.HandlerType)) +
                            ", which cannot grant a daily reward");
            else if (std::string why = CheckHandlerData(reward.HandlerType, reward.HandlerData, levels); !why.empty())
                Problem("DailyRewards", "HandlerData", day + ": " + why);
        }
    }

    void Events() {
        for (const auto& [id, event] : Config::Events) {
            // The table's key and the world's id must be equal, so an event cannot borrow another
            // event's world.
            if (event.WorldId != id)
                Problem("Events", "WorldId", "event \"" + id + "\" must be played in the world of the same id");
            const std::string& worldId = event.WorldId;
            auto world = std::find_if(Config::Worlds.begin(), Config::Worlds.end(),
                                      [&worldId](const WorldDefinition& w) { return w.Id == worldId; });
            if (world == Config::Worlds.end() || !world->IsEventWorld)
                Problem("Events", "WorldId", "event \"" + id + "\" needs an event world \"" + event.WorldId + "\"");
            // Equal times are reported too, since the event would last no time.
            if (event.EndTime <= event.StartTime)
                Problem("Events", "End", "event \"" + id + "\" ends before it starts");
            for (const EventRewardItem& reward : event.Rewards)
                if (!Config::Items.contains(reward.ItemId))
                    Problem("EventRewards", "ItemId",
                            "event \"" + id + "\" rewards round " + std::to_string(reward.Round) + " with \"" +
                                reward.ItemId + "\", which is no item");
        }
    }

    const GameSettings& settings;
    std::vector<std::string> problems;
};

// Collects each distinct warning about a column a sheet lacks.
class MissingColumns {
public:
    MissingColumns() {
        // The loader warns once per row, so a column absent from a sheet of 50 rows sends the same
        // text 50 times; the search in `lines` keeps one. The callback holds `this`, so the object
        // must stay where it is while subscribed.
        token = LogStream::Get().Subscribe([this](const LogEntry& entry) {
            // rfind with position 0 tests whether the text starts with these words, which
            // CSV::WarnMissingColumn writes.
            if (entry.Level == LogLevel::Warning && entry.Text.rfind("Failed to find ", 0) == 0 &&
                std::find(lines.begin(), lines.end(), entry.Text) == lines.end())
                lines.push_back(entry.Text);
        });
    }
    // The destructor body runs before the members are destroyed, so the callback is removed while
    // `lines` still exists.
    ~MissingColumns() { LogStream::Get().Unsubscribe(token); }
    std::vector<std::string> lines;

private:
    int token;
};

} // namespace

bool HasCodeHandler(HandlerType type) {
    switch (type) {
    case HandlerType::MINES:
    case HandlerType::SLOW_ZONE:
    case HandlerType::DOUBLE_CHESTS:
    case HandlerType::BURNING_FLAG:
    case HandlerType::BONUS_TOWER_PLOT:
    case HandlerType::HIGH_LEVEL_TOWER:
    case HandlerType::BASE_TURRET_BOOST:
    case HandlerType::STAT_MODIFIER:
    case HandlerType::RELATIVE_TOWER:
    case HandlerType::PRESTIGE_TOKENS:
    case HandlerType::TIMESKIP:
    case HandlerType::REMOVE_ADS:
    case HandlerType::GEMS:
    case HandlerType::BADGE:
    case HandlerType::BOOST:
    // The world scene serves these with permanent modifiers of one stat each.
    case HandlerType::TURRET_BOOST:
    case HandlerType::DOUBLE_GOLD:
    case HandlerType::WEAK_ENEMIES:
    case HandlerType::SHOP_DISCOUNT:
    case HandlerType::MORE_IDLE_GOLD:
        return true;
    // A kind added to the enum is reported as having no handler until it is listed above.
    default:
        return false;
    }
}

// Returns an empty string when the data fits the kind, otherwise the reason. The parsed numbers
// are thrown away; what counts is whether they parse and, for turret levels, their range.
std::string CheckHandlerData(HandlerType type, const std::string& data, int turretLevels) {
    std::vector<std::string> parts = CSV::Split(data, ':');
    int32_t whole = 0;
    int64_t seconds = 0;
    double number = 0;
    float hours = 0;
    switch (type) {
    case HandlerType::STAT_MODIFIER: {
        // Split returns at least one piece, so parts[0] exists even for empty data.
        auto stat = ParseEnumMember<Stat>(parts[0]);
        // The count is tested first so that parts[1] and parts[2] are read only when present.
        // "DAMAGE:3600:1.5" passes and "DAMAGE:3600" does not; pieces after the third are ignored.
        if (parts.size() < 3 || !stat || *stat == Stat::INVALID || !CSV::TryParseInt64(parts[1], seconds) ||
            !CSV::TryParseDouble(parts[2], number))
            return "\"" + data + "\" should be stat:seconds:value";
        return {};
    }
    case HandlerType::RELATIVE_TOWER:
        // Both numbers go into the same variable because neither is used afterwards. Signs are not
        // restricted, so "-2:3" passes.
        if (parts.size() < 2 || !CSV::TryParseInt32(parts[0], whole) || !CSV::TryParseInt32(parts[1], whole))
            return "\"" + data + "\" should be offset:count";
        return {};
    case HandlerType::HIGH_LEVEL_TOWER:
        // `whole` is compared only after it has parsed. With 40 turret levels "40" passes and "41"
        // is refused; with none, every level is refused.
        if (!CSV::TryParseInt32(data, whole) || whole < 1 || whole > turretLevels)
            return "\"" + data + "\" should be a turret level from 1 to " + std::to_string(turretLevels);
        return {};
    case HandlerType::GEMS:
        if (!CSV::TryParseInt32(data, whole))
            return "\"" + data + "\" should be a number of gems";
        return {};
    case HandlerType::TIMESKIP:
        if (!CSV::TryParseFloat(data, hours))
            return "\"" + data + "\" should be a number of hours";
        return {};
    case HandlerType::PRESTIGE_TOKENS:
        if (!CSV::TryParseDouble(data, number))
            return "\"" + data + "\" should be a number of prestige tokens";
        return {};
    case HandlerType::TURRET_BOOST:
    case HandlerType::DOUBLE_GOLD:
    case HandlerType::WEAK_ENEMIES:
    case HandlerType::SHOP_DISCOUNT:
    case HandlerType::MORE_IDLE_GOLD:
        if (!CSV::TryParseDouble(data, number))
            return "\"" + data + "\" should be the stat's factor";
        return {};
    // The remaining kinds, BOOST and MINES among them, accept any data, even none.
    default:
        return {};
    }
}

// Reports each row whose item leads back to the bundle that lists it. If A holds B and B holds A,
// both rows are named; a bundle X that merely holds A is not, as nothing leads back to X.
std::vector<std::string> CheckBundleCircles(std::string_view bundlesSheet) {
    std::vector<SheetRow<BundleEntry>> rows;
    try {
        // Called without an error list, so the first row that fails throws and the search is given
        // up.
        rows = CSV::LoadSheetRows<BundleEntry>(bundlesSheet, "Bundles");
    } catch (const std::exception&) {
        return {}; // loading the sheet reports it already
    }
    std::map<std::string, std::vector<std::string>> contents;
    // Maps a bundle to the ids it lists. An id without an entry is no bundle, which ends that
    // branch of the search.
    for (const auto& row : rows)
        contents[row.Record.BundleId].push_back(row.Record.ItemId);
    // Whether `from` reaches `target` through bundle contents.
    auto reaches = [&contents](const std::string& from, const std::string& target) {
        // The ids still to visit are kept in a list instead of using recursion, so deep nesting
        // costs no call stack.
        std::vector<std::string> open{from};
        std::set<std::string> seen;
        while (!open.empty()) {
            std::string id = open.back();
            open.pop_back();
            if (id == target)
                return true;
            // Without this test a circle that does not include the target, such as B and C holding
            // each other, would keep the loop running forever.
            if (!seen.insert(id).second)
                continue;
            if (auto found = contents.find(id); found != contents.end())
                open.insert(open.end(), found->second.begin(), found->second.end());
        }
        return false;
    };
    std::vector<std::string> problems;
    for (const auto& row : rows) {
        const BundleEntry& entry = row.Record;
        // Tested before `reaches`, which would also answer true here and lead to the less exact
        // message.
        if (entry.ItemId == entry.BundleId)
            problems.push_back(
                SheetError("Bundles", row.Row, "ItemId", "bundle \"" + entry.BundleId + "\" contains itself").what());
        else if (reaches(entry.ItemId, entry.BundleId))
            problems.push_back(SheetError("Bundles", row.Row, "ItemId",
                                          "bundle \"" + entry.BundleId + "\" contains \"" + entry.ItemId +
                                              "\", which contains it again")
                                   .what());
    }
    return problems;
}

std::vector<std::string> CheckContentRules(const GameSettings& settings) {
    return Rules(settings).Run();
}

DataCheckResult CheckPackagedData(const std::string& dataDir, const std::vector<NamedDataChecker>& extraCheckers) {
    DataCheckResult result;

    GameSettings settings;
    // Each name is noted before its file is read, so a file that cannot be read still counts as
    // checked.
    result.Checked.push_back("settings.csv");
    try {
        std::vector<SheetError> errors;
        // With an error list given, bad rows are collected and the others are used. If the call
        // throws, `settings` keeps its defaults and the later rules run against those.
        settings = LoadGameSettingsSheet(ReadDataFile(dataDir + "/settings.csv"), &errors);
        for (const SheetError& error : errors)
            result.Problems.push_back(error.what());
    } catch (const std::exception& error) {
        result.Problems.push_back(error.what());
    }

    Config config;
    for (std::string_view name : Config::SheetNames) {
        result.Checked.push_back("sheets/" + std::string(name) + ".csv");
        // The try is inside the loop, so one unreadable sheet is reported without hiding problems
        // in the others.
        try {
            config.PackagedSheet(name) = ReadDataFile(dataDir + "/sheets/" + std::string(name) + ".csv");
        } catch (const std::exception& error) {
            result.Problems.push_back(SheetError(std::string(name), 0, "", error.what()).what());
        }
    }
    // The tables are static and may hold rows from an earlier load, so they are reset before this
    // directory is checked.
    Config::ResetTables();
    {
        // Must exist before CheckSheets runs, because the warnings are caught as they are logged.
        // The enclosing block ends the subscription before the rules start.
        MissingColumns missing;
        for (const SheetError& problem : config.CheckSheets())
            result.Problems.push_back(problem.what());
        for (const std::string& line : missing.lines)
            result.Problems.push_back(line);
    }
    // Runs even when sheets have failed, so one broken sheet can also bring messages about ids
    // that the other tables could not find.
    for (std::string& problem : CheckContentRules(settings))
        result.Problems.push_back(std::move(problem));
    for (std::string& problem : CheckBundleCircles(config.PackagedSheet("Bundles")))
        result.Problems.push_back(std::move(problem));

    for (const NamedDataChecker& checker : extraCheckers) {
        result.Checked.push_back(checker.Name);
        // An exception from one checker becomes a problem under its name, and the next checker
        // still runs. Problems it had gathered but not returned are lost.
        try {
            for (std::string& problem : checker.Check(dataDir))
                result.Problems.push_back(std::move(problem));
        } catch (const std::exception& error) {
            result.Problems.push_back(checker.Name + ": " + error.what());
        }
    }
    return result;
}

} // namespace quorrel
