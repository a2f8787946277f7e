/*
 * Turns the save's texts for tiles and waiting turrets into typed records and writes the current
 * forms back. Both readers cut at colons with one splitter and keep the source as raw text, which
 * ParseBoxSource resolves to an enum value in a separate step.
 */
#include "board/occupant_codes.h"

#include <vector>

namespace quorrel::OccupantCodes {
namespace {

// Empty fields are kept, so "a::b" gives three parts, and there is at least one part even for
// empty text. The views point into the given text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

} // namespace

OccupantCode Parse(const std::optional<std::string>& entry) {
    OccupantCode code;
    if (!entry || entry->empty())
        return code;
    const std::string& text = *entry;
    if (text == "box") {
        code.Kind = OccupantKind::LegacyBox;
        return code;
    }
    // The letters match anywhere in the text, so a merger id must not contain them. "box:T3:SHOP"
    // gives the id T3 and the source SHOP, while "box:T3" has two parts and is Malformed.
    if (text.find("box") != std::string::npos) {
        auto parts = Split(text, ':');
        if (parts.size() != 3) {
            code.Kind = OccupantKind::Malformed;
            return code;
        }
        code.Kind = OccupantKind::Box;
        code.MergerId = std::string(parts[1]);
        code.SourceText = std::string(parts[2]);
        return code;
    }
    code.Kind = OccupantKind::Merger;
    code.MergerId = text;
    return code;
}

std::string BoxCode(std::string_view mergerId, MergerSpawnSource source) {
    return "box:" + std::string(mergerId) + ":" + std::string(MergerSpawnSourceName(source));
}

std::string QueueCode(std::string_view mergerId, MergerSpawnSource source) {
    return std::string(mergerId) + ":" + std::string(MergerSpawnSourceName(source));
}

QueuedMergerCode ParseQueued(std::string_view entry) {
    auto parts = Split(entry, ':');
    QueuedMergerCode code;
    code.MergerId = std::string(parts[0]);
    // "T3:A:B" has three parts, so only the id T3 is kept.
    if (parts.size() == 2)
        code.SourceText = std::string(parts[1]);
    return code;
}

std::optional<MergerSpawnSource> ParseBoxSource(std::string_view text) {
    if (text == "SHOP")
        return MergerSpawnSource::SHOP_PURCHASE;
    return ParseMergerSpawnSourceIgnoreCase(text);
}

} // namespace quorrel::OccupantCodes
