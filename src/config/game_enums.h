#pragma once
// Enumerations that configuration sheets, map files and saves name. Every one is described for
// foundation/enum_traits.h, so EnumName/TryParseEnum and log texts use the member names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/enum_text.h"
#include "foundation/enum_traits.h"

namespace quorrel {

// Every quantity a bonus may change; stored and compared as a 32-bit integer.
enum class Stat : int32_t {
    INVALID = 0,
    DAMAGE = 1,
    MONEY = 2,
    ENEMY_HEALTH = 3,
    ENEMY_SPEED = 4,
    STATIC_MONEY = 5,
    SHOP_PRICE_MODIFIER = 6,
    IDLE_MONEY_MODIFIER = 7,
    CRIT_CHANCE = 8,
    ATTACK_SPEED = 9,
    GAME_SPEED = 10,
};
QUORREL_ENUM_VALUES(Stat, INVALID, DAMAGE, MONEY, ENEMY_HEALTH, ENEMY_SPEED, STATIC_MONEY, SHOP_PRICE_MODIFIER,
                    IDLE_MONEY_MODIFIER, CRIT_CHANCE, ATTACK_SPEED, GAME_SPEED)

// Which reward handler grants an item or a daily reward.
enum class HandlerType : int32_t {
    MONEY = 0,
    ADS = 1,
    MINES = 2,
    WEAK_ENEMIES = 3,
    TURRET_BOOST = 4,
    DOUBLE_CHESTS = 5,
    SHOP_DISCOUNT = 6,
    MORE_IDLE_GOLD = 7,
    TIMESKIP = 8,
    SLOW_ZONE = 9,
    BURNING_FLAG = 10,
    BONUS_TOWER_PLOT = 11,
    REMOVE_ADS = 12,
    HIGH_LEVEL_TOWER = 13,
    BASE_TURRET_BOOST = 14,
    DOUBLE_GOLD = 15,
    STAT_MODIFIER = 16,
    RELATIVE_TOWER = 17,
    PRESTIGE_TOKENS = 18,
    GEMS = 19,
    BOOST = 20,
    BADGE = 21,
};
QUORREL_ENUM_VALUES(HandlerType, MONEY, ADS, MINES, WEAK_ENEMIES, TURRET_BOOST, DOUBLE_CHESTS, SHOP_DISCOUNT,
                    MORE_IDLE_GOLD, TIMESKIP, SLOW_ZONE, BURNING_FLAG, BONUS_TOWER_PLOT, REMOVE_ADS, HIGH_LEVEL_TOWER,
                    BASE_TURRET_BOOST, DOUBLE_GOLD, STAT_MODIFIER, RELATIVE_TOWER, PRESTIGE_TOKENS, GEMS, BOOST, BADGE)

// Where a merger box came from; saved by name.
enum class MergerSpawnSource : int32_t {
    DEFAULT = 0,
    SHOP_PURCHASE = 1,
    SHOP_AD = 2,
    PRESENT = 3,
    SHOP_GEMS = 4,
};
QUORREL_ENUM_VALUES(MergerSpawnSource, DEFAULT, SHOP_PURCHASE, SHOP_AD, PRESENT, SHOP_GEMS)

// An attacking tile's merger fires at enemies; a merging tile's merger does not.
enum class TileType : int32_t {
    ATTACKING = 0,
    MERGING = 1,
};
QUORREL_ENUM_VALUES(TileType, ATTACKING, MERGING)

// On which side of a tile the enemy path runs (a ground tile's `PathSide`).
enum class RelativeDirection : int32_t {
    Above = 0,
    Below = 1,
    Right = 2,
    Left = 3,
};
QUORREL_ENUM_VALUES(RelativeDirection, Above, Below, Right, Left)
using PathSide = RelativeDirection;

// How the enemies of a map move.
enum class EnemyBehaviour : int32_t {
    SingleDirection = 0,
    MoveToDamageZone = 1,
    FollowPath = 2,
};
QUORREL_ENUM_VALUES(EnemyBehaviour, SingleDirection, MoveToDamageZone, FollowPath)

template <> struct EnumTypeNameOf<Stat> { static constexpr std::string_view Value = "Stat"; };
template <> struct EnumTypeNameOf<HandlerType> { static constexpr std::string_view Value = "HandlerType"; };
template <> struct EnumTypeNameOf<MergerSpawnSource> { static constexpr std::string_view Value = "MergerSpawnSource"; };
template <> struct EnumTypeNameOf<TileType> { static constexpr std::string_view Value = "TileType"; };
template <> struct EnumTypeNameOf<RelativeDirection> { static constexpr std::string_view Value = "RelativeDirection"; };
template <> struct EnumTypeNameOf<EnemyBehaviour> { static constexpr std::string_view Value = "EnemyBehaviour"; };

// Name <-> value, the way sheets and saves write enumerations.
std::string_view StatName(Stat stat);
std::string_view HandlerTypeName(HandlerType type);
std::string_view MergerSpawnSourceName(MergerSpawnSource source);
std::string_view TileTypeName(TileType type);
std::string_view RelativeDirectionName(RelativeDirection direction);
std::string_view EnemyBehaviourName(EnemyBehaviour behaviour);

// The member of that exact name, or the member whose value is written as that decimal number; blanks around
// the text are ignored. Nothing for any other text.
std::optional<Stat> ParseStat(std::string_view text);
std::optional<HandlerType> ParseHandlerType(std::string_view text);
std::optional<MergerSpawnSource> ParseMergerSpawnSource(std::string_view text);
std::optional<TileType> ParseTileType(std::string_view text);
std::optional<RelativeDirection> ParseRelativeDirection(std::string_view text);
std::optional<EnemyBehaviour> ParseEnemyBehaviour(std::string_view text);

// Saved box sources are matched ignoring letter case ("present" reads as PRESENT).
std::optional<MergerSpawnSource> ParseMergerSpawnSourceIgnoreCase(std::string_view text);

} // namespace quorrel
