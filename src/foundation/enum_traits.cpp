/*
 * Cuts a comma-separated enumerator list into trimmed views that point into the caller's text, so
 * that text must outlive the result.
 */
#include "foundation/enum_traits.h"

namespace quorrel::detail {

std::vector<std::string_view> SplitEnumNames(std::string_view list) {
    std::vector<std::string_view> names;
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
            s.remove_suffix(1);
        return s;
    };
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view name = trim(list.substr(0, comma));
        // Blank pieces are dropped, so a trailing comma adds no name: "A, B," gives A and B.
        if (!name.empty())
            names.push_back(name);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

} // namespace quorrel::detail
