#pragma once
// The texts under which the board saves what stands on each tile and which bought turrets wait for a free
// tile. Reading them is kept apart from the board so every old and new form can be tested on its own.
#include <optional>
#include <string>
#include <string_view>

#include "config/game_enums.h"

namespace quorrel {

enum class OccupantKind {
    Empty,     // nothing on the tile
    Merger,    // MergerId names a merger definition
    LegacyBox, // "box": a box of the lowest possible merger
    Box,       // "box:{id}:{source}": MergerId and SourceText
    Malformed, // contains "box" but is not three parts; the tile stays empty
};

// One entry of GroundTileOccupants as written in the save.
struct OccupantCode {
    OccupantKind Kind = OccupantKind::Empty;
    std::string MergerId;
    std::string SourceText;
};

// One entry of QueuedMergers: "{id}:{source}", or an id alone.
struct QueuedMergerCode {
    std::string MergerId;
    // Set when the entry has exactly two parts.
    std::optional<std::string> SourceText;
};

namespace OccupantCodes {

// Null and the empty text both mean an empty tile.
OccupantCode Parse(const std::optional<std::string>& entry);
inline OccupantCode Parse(const std::string& entry) {
    return Parse(std::optional<std::string>(entry));
}

// "box:{id}:{source}" with the source's name.
std::string BoxCode(std::string_view mergerId, MergerSpawnSource source);

// "{id}:{source}" with the source's name.
std::string QueueCode(std::string_view mergerId, MergerSpawnSource source);

QueuedMergerCode ParseQueued(std::string_view entry);

// A saved box source: "SHOP" (older saves) is SHOP_PURCHASE, otherwise a member name in any letter case.
// Nothing when the text names no source.
std::optional<MergerSpawnSource> ParseBoxSource(std::string_view text);

} // namespace OccupantCodes
} // namespace quorrel
