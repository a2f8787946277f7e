#pragma once
// JSON from outside the program (saves, settings files, answers, maps) is parsed through here, so a text nested
// a hundred thousand levels deep or a number out of range gives a clear error instead of a crash.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorrel {

constexpr size_t MaxOutsideJsonDepth = 64;
constexpr size_t MaxOutsideJsonBytes = size_t(64) << 20;

// Raised with a message naming what was read and where it went wrong.
class BoundedJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Empty when `text` stays within the bounds; else what is wrong and at which byte.
std::string JsonBoundsProblem(std::string_view text, size_t maxDepth = MaxOutsideJsonDepth,
                              size_t maxBytes = MaxOutsideJsonBytes);

// Parses `text` (called `what` in errors). Throws BoundedJsonError for text beyond the bounds, text that is not
// JSON and numbers the library cannot hold (1e400); never any other exception.
nlohmann::json ParseBoundedJson(std::string_view text, const std::string& what, size_t maxDepth = MaxOutsideJsonDepth,
                                size_t maxBytes = MaxOutsideJsonBytes);

// As above without throwing: a discarded value, and `error` set, when the text does not parse.
nlohmann::json TryParseBoundedJson(std::string_view text, const std::string& what, std::string& error,
                                   size_t maxDepth = MaxOutsideJsonDepth, size_t maxBytes = MaxOutsideJsonBytes);

} // namespace quorrel
