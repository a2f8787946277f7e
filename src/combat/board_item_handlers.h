#pragma once
// The reward handlers that act on the board and the stat modifiers: area weapons, double chests, the bonus plot,
// turrets in boxes, the base-level bonus and timed or permanent stat modifiers.
#include <string>

#include "config/game_enums.h"
#include "progression/reward_handlers.h"

namespace quorrel {

struct MergerDefinition;

// MINES, SLOW_ZONE, BURNING_FLAG: the unlock is saved and the map's weapons switch on at once.
class AreaWeaponHandler : public IRewardHandler {
public:
    explicit AreaWeaponHandler(HandlerType kind) : kind(kind) {}
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;

private:
    HandlerType kind;
};

// DOUBLE_CHESTS.
class DoubleChestHandler : public IRewardHandler {
public:
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
};

// BONUS_TOWER_PLOT: one extra tile, only the first time.
class BonusPlotHandler : public IRewardHandler {
public:
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
};

// HIGH_LEVEL_TOWER: data is the turret level counted from 1.
class HighLevelTowerHandler : public IRewardHandler {
public:
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
};

// RELATIVE_TOWER: "offset:count" boxes of the best turret's level plus the offset.
class RelativeTowerHandler : public IRewardHandler {
public:
    struct Parsed {
        int Level = 0; // level index, clamped into the turret table
        int Count = 0;
        bool Ok = false;
    };
    // Logs what does not parse, naming the product.
    static Parsed Parse(const std::string& handlerData, const std::string& productId);

    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
    std::optional<std::string> DynamicLabel(const std::string& handlerData, const std::string& productId) override;
};

// BASE_TURRET_BOOST: turrets below BaseIndex are raised to it, and new turrets start BaseIndex levels higher.
class IncreaseBaseLevelTurretsHandler : public IRewardHandler {
public:
    static constexpr int BaseIndex = 2;
    // The level index a new turret of `index` starts at: index + BaseIndex (capped) once unlocked.
    static int Process(int index);

    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
};

// STAT_MODIFIER: "stat:seconds:value" applied under the product id (negative seconds: permanent).
class ExplicitStatModHandler : public IRewardHandler {
public:
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
    std::optional<std::string> DynamicLabel(const std::string& handlerData, const std::string& productId) override;
};

// A kind of the scene's choosing that applies a permanent modifier of one stat; data is the value.
class StatModHandler : public IRewardHandler {
public:
    StatModHandler(HandlerType kind, Stat statKind) : HandlerKind(kind), StatKind(statKind) {}
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;

    HandlerType HandlerKind;
    Stat StatKind;
};

namespace BoardItemHandlers {
// The kinds the world scene serves with a StatModHandler, and their stats.
const std::vector<std::pair<HandlerType, Stat>>& SceneStatModKinds();
// Provides every handler above, the scene's StatModHandler kinds and the boosts' stat processor.
void Provide();
} // namespace BoardItemHandlers

} // namespace quorrel
