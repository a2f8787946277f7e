/*
 * Scans outside text for size and nesting before the JSON library sees it, then turns library
 * exceptions into one error type or an error string.
 */
#include "foundation/bounded_json.h"

namespace quorrel {

std::string JsonBoundsProblem(std::string_view text, size_t maxDepth, size_t maxBytes) {
    if (text.size() > maxBytes)
        return "is " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
    size_t level = 0;
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets inside strings don't count: {"a":"[["} has depth 1.
        if (inText) {
            // Steps over the escaped character, so \" doesn't end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[[" fails at byte 2.
            if (++level > maxDepth)
                return "nests deeper than " + std::to_string(maxDepth) + " levels at byte " + std::to_string(i);
        } else if ((c == ']' || c == '}') && level > 0) {
            // The guard keeps the unsigned level from wrapping on a stray closer, which is left to
            // the parser.
            --level;
        }
    }
    return "";
}

nlohmann::json ParseBoundedJson(std::string_view text, const std::string& what, size_t maxDepth, size_t maxBytes) {
    if (std::string problem = JsonBoundsProblem(text, maxDepth, maxBytes); !problem.empty())
        throw BoundedJsonError(what + " " + problem);
    try {
        return nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        throw BoundedJsonError(what + " is not JSON text: " + e.what());
    }
}

// Test the result with is_discarded(), since the text "null" parses validly; success leaves error
// untouched.
nlohmann::json TryParseBoundedJson(std::string_view text, const std::string& what, std::string& error, size_t maxDepth,
                                   size_t maxBytes) {
    try {
        return ParseBoundedJson(text, what, maxDepth, maxBytes);
    } catch (const BoundedJsonError& e) {
        error = e.what();
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
}

} // namespace quorrel
