/*
 * Grants the rewards that change the board, the saved unlocks or the stat modifiers.
 * BoardItemHandlers::Provide registers a factory for each handler kind, and a handler then
 * receives the product's data text and id. A false result means that a required board, modifier
 * set or readable data was missing. Turret boxes need a live board, while the area weapon and base
 * level unlocks are recorded in the player's global data even without one.
 */
#include "combat/board_item_handlers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "board/game_board.h"
#include "board/merger.h"
#include "config/config.h"
#include "config/csv.h"
#include "foundation/collections.h"
#include "foundation/vx.h"
#include "progression/boosts.h"
#include "progression/modifiers.h"
#include "progression/player.h"

namespace quorrel {

namespace {

// An empty table would give -1. Raising it to 0 keeps the upper bound of the clamp in Parse from
// falling below its lower bound, but index 0 then names no turret, so RelativeTowerHandler checks
// for an empty table before its lookup.
int LastLevel() {
    return std::max(0, int(Config::Mergers.size()) - 1);
}

GameBoard* BoardOrLog(const std::string& productId) {
    GameBoard* board = GameBoard::TryInstance();
    if (!board)
        Vx::LogError("No board to grant % on", productId);
    return board;
}

// The turret definition whose Index is `index` (strict: a missing one asserts).
const MergerDefinition& MergerWithIndex(int index) {
    return Get(Config::Mergers, &MergerDefinition::Index, index);
}

} // namespace

bool AreaWeaponHandler::HandlePurchase(const std::string&, const std::string&) {
    // The unlock flag is set whether or not a board is loaded, and a loaded board also switches
    // its weapons on immediately.
    auto& global = Player::GlobalData;
    GameBoard* board = GameBoard::TryInstance();
    switch (kind) {
    case HandlerType::MINES:
        global.MinefieldUnlocked = true;
        if (board)
            board->EnableMines(true);
        break;
    case HandlerType::SLOW_ZONE:
        global.SlowZoneUnlocked = true;
        if (board)
            board->EnableSlowZones(true);
        break;
    case HandlerType::BURNING_FLAG:
        global.BurningFlagUnlocked = true;
        if (board)
            board->EnableBurningFlags(true);
        break;
    default:
        Vx::UnhandledCase(kind);
    }
    return true;
}

bool DoubleChestHandler::HandlePurchase(const std::string&, const std::string&) {
    Player::GlobalData.DoDoubleChests = true;
    return true;
}

bool BonusPlotHandler::HandlePurchase(const std::string&, const std::string& productId) {
    auto& global = Player::GlobalData;
    // Without a board the flag stays unset, so a later purchase can still add the tile. Once it is
    // set, further purchases succeed without adding another.
    if (!global.BonusPlotUnlocked) {
        GameBoard* board = BoardOrLog(productId);
        if (!board)
            return false;
        board->AddNextTile(true);
    }
    global.BonusPlotUnlocked = true;
    return true;
}

bool HighLevelTowerHandler::HandlePurchase(const std::string& handlerData, const std::string& productId) {
    int32_t level = 0;
    if (!CSV::TryParseInt32(handlerData, level)) {
        Vx::LogError("Couldnt parse int from %, setting to 9", handlerData);
        level = 9;
    }
    // Levels count from 1 and indices from 0, so "7" looks up index 6, and the fallback level 9
    // looks up index 8. The index must exist in the table, because the lookup is strict.
    const MergerDefinition& turret = MergerWithIndex(level - 1);
    GameBoard* board = BoardOrLog(productId);
    if (!board)
        return false;
    board->QueueSpawnMergerBox(turret, MergerSpawnSource::SHOP_GEMS);
    return true;
}

// Turns "offset:count" into a level index and a number of boxes, relative to the turrets now
// standing on the board. With a best index of 7, "-2:3" gives index 5 and three boxes. In a table
// of ten turrets, "5:1" would reach 12 and is held at 9. Level, Count and Ok are filled only after
// both parts were read, so a failure returns the defaults.
RelativeTowerHandler::Parsed RelativeTowerHandler::Parse(const std::string& handlerData, const std::string& productId) {
    Parsed parsed;
    std::vector<std::string> parts = CSV::Split(handlerData, ':');
    int32_t offset = 0;
    int32_t count = 0;
    if (parts.empty() || !CSV::TryParseInt32(parts[0], offset)) {
        Vx::LogError("Couldn't read index " + (parts.empty() ? std::string() : parts[0]) + " for " + productId);
        return parsed;
    }
    if (parts.size() < 2 || !CSV::TryParseInt32(parts[1], count)) {
        Vx::LogError("Couldn't read count " + (parts.size() < 2 ? std::string() : parts[1]) + " for " + productId);
        return parsed;
    }
    int highest = -1;
    if (GameBoard* board = GameBoard::TryInstance())
        for (const Merger* merger : board->Mergers)
            if (merger && merger->Definition)
                highest = std::max(highest, merger->Definition->Index);
    // With no board or no turret on it, index 1 stands in for the best turret, so an offset of 2
    // gives index 3.
    if (highest < 0)
        highest = 1;
    // A negative offset below the first level starts at the first level.
    parsed.Level = std::clamp(highest + offset, 0, LastLevel());
    parsed.Count = count;
    parsed.Ok = true;
    return parsed;
}

bool RelativeTowerHandler::HandlePurchase(const std::string& handlerData, const std::string& productId) {
    Parsed parsed = Parse(handlerData, productId);
    // Data that does not parse grants nothing, so it is no success.
    if (!parsed.Ok || Config::Mergers.empty())
        return false;
    GameBoard* board = BoardOrLog(productId);
    if (!board)
        return false;
    const MergerDefinition& turret = MergerWithIndex(parsed.Level);
    for (int i = 0; i < parsed.Count; ++i)
        board->QueueSpawnMergerBox(turret, MergerSpawnSource::SHOP_GEMS);
    return true;
}

std::optional<std::string> RelativeTowerHandler::DynamicLabel(const std::string& handlerData,
                                                              const std::string& productId) {
    Parsed parsed = Parse(handlerData, productId);
    // Shows the level counted from 1, so index 5 with three boxes reads "Level 6 x3". Data that
    // does not parse reads "Level 1 x0". The text follows the board, so it can change as better
    // turrets appear.
    return "Level " + std::to_string(parsed.Ok ? parsed.Level + 1 : 1) + " x" + std::to_string(parsed.Count);
}

int IncreaseBaseLevelTurretsHandler::Process(int index) {
    if (!Player::GlobalData.IncreaseBaseLevelTurretsUnlocked)
        return index;
    // In a table of ten turrets, index 1 becomes 3, while 8 would become 10 and is capped at 9.
    return std::min(index + BaseIndex, LastLevel());
}

bool IncreaseBaseLevelTurretsHandler::HandlePurchase(const std::string&, const std::string&) {
    if (GameBoard* board = GameBoard::TryInstance()) {
        // Turrets already standing are raised only up to the target, unlike new ones, which
        // Process shifts by BaseIndex. A turret at index 0 passes through 1 to 2, and one at 4 is
        // untouched. The cap keeps a short table from being overrun.
        const int target = std::min(BaseIndex, LastLevel());
        // Walks a copy of the list, so the loop stays valid even if SetData leads to a change in
        // the board's own list.
        for (Merger* merger : std::vector<Merger*>(board->Mergers)) {
            while (merger && merger->Definition && merger->Definition->Index < target)
                merger->SetData(GameBoard::MergerAt(merger->Definition->Index + 1));
        }
    }
    Player::GlobalData.IncreaseBaseLevelTurretsUnlocked = true;
    return true;
}

namespace {

struct ModifierData {
    Stat StatKind = Stat::INVALID;
    int64_t Seconds = 0;
    double Value = 0;
};

std::optional<ModifierData> ParseModifier(const std::string& handlerData, const std::string& productId) {
    std::vector<std::string> parts = CSV::Split(handlerData, ':');
    // Pads short data to three parts so that the second and third can be read without a size
    // check. Parts beyond the third are ignored.
    parts.resize(std::max<size_t>(parts.size(), 3));
    ModifierData data;
    std::optional<Stat> stat = ParseStat(parts[0]);
    // Both an unknown name and the INVALID member are refused, so no modifier is applied to a stat
    // that does not exist.
    if (!stat || *stat == Stat::INVALID) {
        Vx::LogError("Couldn't read modifier " + parts[0] + " for " + productId);
        return std::nullopt;
    }
    data.StatKind = *stat;
    if (!CSV::TryParseInt64(parts[1], data.Seconds)) {
        Vx::LogError("Couldn't read modifier time " + parts[1] + " for " + productId);
        return std::nullopt;
    }
    if (!CSV::TryParseDouble(parts[2], data.Value)) {
        Vx::LogError("Couldn't read modifier value " + parts[2] + " for " + productId);
        return std::nullopt;
    }
    return data;
}

Modifiers* ModifiersOrLog(const std::string& productId) {
    Modifiers* modifiers = Modifiers::TryInstance();
    if (!modifiers)
        Vx::LogError("No stat modifiers to grant % with", productId);
    return modifiers;
}

} // namespace

bool ExplicitStatModHandler::HandlePurchase(const std::string& handlerData, const std::string& productId) {
    std::optional<ModifierData> data = ParseModifier(handlerData, productId);
    if (!data)
        return false;
    Modifiers* modifiers = ModifiersOrLog(productId);
    if (!modifiers)
        return false;
    // The product id names the modifier's origin, and the seconds are passed on unchanged,
    // including a negative value for a permanent one.
    modifiers->Apply(data->StatKind, productId, data->Seconds, data->Value, false);
    return true;
}

std::optional<std::string> ExplicitStatModHandler::DynamicLabel(const std::string& handlerData,
                                                                const std::string& productId) {
    std::optional<ModifierData> data = ParseModifier(handlerData, productId);
    if (!data)
        return std::nullopt;
    // Values above 1 read as factors and the rest as percentages, both rounded to whole numbers: 2
    // gives "2x", 0.25 gives "25%" and exactly 1 gives "100%".
    if (data->Value > 1)
        return std::to_string(std::llround(data->Value)) + "x";
    return std::to_string(std::llround(data->Value * 100)) + "%";
}

bool StatModHandler::HandlePurchase(const std::string& handlerData, const std::string& productId) {
    double value = 0;
    if (!CSV::TryParseDouble(handlerData, value)) {
        Vx::LogError("Couldn't parse double from %", handlerData);
        return false;
    }
    Modifiers* modifiers = ModifiersOrLog(productId);
    if (!modifiers)
        return false;
    // The stat was fixed when the handler was constructed, so the data holds only the value. The
    // -1 seconds make the modifier permanent.
    modifiers->Apply(StatKind, productId, -1, value, false);
    return true;
}

namespace BoardItemHandlers {

const std::vector<std::pair<HandlerType, Stat>>& SceneStatModKinds() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid. A
    // pair added here is also registered by Provide, which walks this table.
    static const std::vector<std::pair<HandlerType, Stat>> kinds = {
        {HandlerType::TURRET_BOOST, Stat::DAMAGE},
        {HandlerType::DOUBLE_GOLD, Stat::MONEY},
        {HandlerType::WEAK_ENEMIES, Stat::ENEMY_HEALTH},
        {HandlerType::SHOP_DISCOUNT, Stat::SHOP_PRICE_MODIFIER},
        {HandlerType::MORE_IDLE_GOLD, Stat::IDLE_MONEY_MODIFIER},
    };
    return kinds;
}

void Provide() {
    const std::string provider = "board and stat items";
    // Registers factories rather than finished handlers. The kind is captured by value because the
    // loop variable no longer exists when a factory runs later.
    for (HandlerType kind : {HandlerType::MINES, HandlerType::SLOW_ZONE, HandlerType::BURNING_FLAG})
        RewardHandlers::Provide(kind, provider, [kind] { return std::make_unique<AreaWeaponHandler>(kind); });
    RewardHandlers::Provide(HandlerType::DOUBLE_CHESTS, provider,
                            [] { return std::make_unique<DoubleChestHandler>(); });
    RewardHandlers::Provide(HandlerType::BONUS_TOWER_PLOT, provider,
                            [] { return std::make_unique<BonusPlotHandler>(); });
    RewardHandlers::Provide(HandlerType::HIGH_LEVEL_TOWER, provider,
                            [] { return std::make_unique<HighLevelTowerHandler>(); });
    RewardHandlers::Provide(HandlerType::BASE_TURRET_BOOST, provider,
                            [] { return std::make_unique<IncreaseBaseLevelTurretsHandler>(); });
    RewardHandlers::Provide(HandlerType::STAT_MODIFIER, provider,
                            [] { return std::make_unique<ExplicitStatModHandler>(); });
    RewardHandlers::Provide(HandlerType::RELATIVE_TOWER, provider,
                            [] { return std::make_unique<RelativeTowerHandler>(); });
    // The modifier set is looked up when the callback runs, not when Provide is called, so it may
    // be created in between. If there is none by then, the boost factors are not registered.
    RewardHandlers::ProvideAfterDefaults("boosts' stat processor", [](RewardHandlers&) {
        if (Modifiers* modifiers = Modifiers::TryInstance())
            modifiers->RegisterFactors(&Boosts::Factors);
    });
    for (const auto& [kind, stat] : SceneStatModKinds())
        RewardHandlers::Provide(kind, "scene stat modifiers",
                                // Copied by name: clang 14 cannot capture structured bindings.
                                [kind = kind, stat = stat] { return std::make_unique<StatModHandler>(kind, stat); });
}

} // namespace BoardItemHandlers

} // namespace quorrel
