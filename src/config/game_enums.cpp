/*
 * Gives the game enumerations plain functions that turn a value into its member name and text into
 * a value. The templates EnumName and ParseEnumMember do the work, so a member added to an
 * enumeration and its value list needs no change here.
 */
#include "config/game_enums.h"

namespace quorrel {

std::string_view StatName(Stat stat) {
    return EnumName(stat);
}
std::string_view HandlerTypeName(HandlerType type) {
    return EnumName(type);
}
std::string_view MergerSpawnSourceName(MergerSpawnSource source) {
    return EnumName(source);
}
std::string_view TileTypeName(TileType type) {
    return EnumName(type);
}
std::string_view RelativeDirectionName(RelativeDirection direction) {
    return EnumName(direction);
}
std::string_view EnemyBehaviourName(EnemyBehaviour behaviour) {
    return EnumName(behaviour);
}

// Names are tried before numbers: "CRIT_CHANCE" and "8" both give CRIT_CHANCE, and so does "+8".
// "11" matches no member and gives nothing, as does a comma-separated list.
std::optional<Stat> ParseStat(std::string_view text) {
    return ParseEnumMember<Stat>(text);
}
std::optional<HandlerType> ParseHandlerType(std::string_view text) {
    return ParseEnumMember<HandlerType>(text);
}
std::optional<MergerSpawnSource> ParseMergerSpawnSource(std::string_view text) {
    return ParseEnumMember<MergerSpawnSource>(text);
}
std::optional<TileType> ParseTileType(std::string_view text) {
    return ParseEnumMember<TileType>(text);
}
std::optional<RelativeDirection> ParseRelativeDirection(std::string_view text) {
    return ParseEnumMember<RelativeDirection>(text);
}
std::optional<EnemyBehaviour> ParseEnemyBehaviour(std::string_view text) {
    return ParseEnumMember<EnemyBehaviour>(text);
}

std::optional<MergerSpawnSource> ParseMergerSpawnSourceIgnoreCase(std::string_view text) {
    return ParseEnumMember<MergerSpawnSource>(text, true);
}

} // namespace quorrel
