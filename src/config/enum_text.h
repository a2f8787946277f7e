#pragma once
// Enumerations written as text, the way configuration sheets and saves write them: a member name, a member's
// value in decimal, or several of those joined by commas (combined bitwise).
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "foundation/enum_traits.h"

namespace quorrel {

// The enumeration's own name for messages; specialised next to each enumeration the sheets use.
template <class E> struct EnumTypeNameOf { static constexpr std::string_view Value = "enumeration"; };
template <class E> constexpr std::string_view EnumTypeName() {
    return EnumTypeNameOf<E>::Value;
}

inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// One member: its name (blanks around it ignored) or its value in decimal.
template <DescribedEnum E> std::optional<E> ParseEnumMember(std::string_view text, bool ignoreCase = false) {
    text = TrimBlanks(text);
    if (text.empty())
        return std::nullopt;
    auto values = EnumValues<E>();
    const auto& names = EnumNames<E>();
    for (size_t i = 0; i < values.size() && i < names.size(); ++i)
        if (ignoreCase ? EqualsIgnoreCase(names[i], text) : names[i] == text)
            return values[i];
    std::string_view digits = text;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    int64_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    for (E value : values)
        if (static_cast<int64_t>(value) == number)
            return value;
    return std::nullopt;
}

// Members separated by commas, combined by bitwise or; a single member is the common case.
template <DescribedEnum E> std::optional<E> ParseEnumFlags(std::string_view text) {
    using U = std::underlying_type_t<E>;
    U combined = 0;
    bool any = false;
    while (true) {
        size_t comma = text.find(',');
        auto member = ParseEnumMember<E>(text.substr(0, comma));
        if (!member)
            return std::nullopt;
        combined = static_cast<U>(combined | static_cast<U>(*member));
        any = true;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return any ? std::optional<E>(static_cast<E>(combined)) : std::nullopt;
}

} // namespace quorrel
