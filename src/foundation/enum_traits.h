#pragma once
// Declaration-order lists and names of enumerations, for iteration, logging and saving by name.
//
//   enum class Stat { INVALID, DAMAGE, MONEY };
//   QUORREL_ENUM_VALUES(Stat, INVALID, DAMAGE, MONEY)   // at namespace quorrel scope
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorrel {

// Specialised by QUORREL_ENUM_VALUES; the primary template stays empty so undescribed enums are detectable.
template <class E> struct EnumTraits {};

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::Values;
    EnumTraits<E>::NameList;
};

namespace detail {
// Splits "A, B, C" (the stringised enumerator list) into trimmed names.
std::vector<std::string_view> SplitEnumNames(std::string_view list);
} // namespace detail

// Every value of E in declaration order.
template <DescribedEnum E> constexpr std::span<const E> EnumValues() {
    return EnumTraits<E>::Values;
}

// Names parallel to EnumValues<E>().
template <DescribedEnum E> const std::vector<std::string_view>& EnumNames() {
    static const std::vector<std::string_view> names = detail::SplitEnumNames(EnumTraits<E>::NameList);
    return names;
}

// The declared name of value, or empty when value is not one of the listed enumerators.
template <DescribedEnum E> std::string_view EnumName(E value) {
    auto values = EnumValues<E>();
    const auto& names = EnumNames<E>();
    for (size_t i = 0; i < values.size() && i < names.size(); ++i)
        if (values[i] == value)
            return names[i];
    return {};
}

// Exact, case-sensitive match of a declared name.
template <DescribedEnum E> bool TryParseEnum(std::string_view name, E& out) {
    auto values = EnumValues<E>();
    const auto& names = EnumNames<E>();
    for (size_t i = 0; i < values.size() && i < names.size(); ++i)
        if (names[i] == name) {
            out = values[i];
            return true;
        }
    return false;
}

} // namespace quorrel

#define QUORREL_ENUM_VALUES(E, ...)                                                                                    \
    template <> struct EnumTraits<E> {                                                                                 \
        using enum E;                                                                                                  \
        static constexpr E Values[] = {__VA_ARGS__};                                                                   \
        static constexpr std::string_view NameList = #__VA_ARGS__;                                                     \
    };
