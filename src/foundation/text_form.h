#pragma once
// The text form of a value as the game prints it in logs and messages: integers plain, floating-point values in
// their shortest round-trip form (exponent form such as 1E+17 or 1E-05 for large and tiny magnitudes, as .NET
// prints them), booleans
// "True"/"False", described enumerations by name, anything with a ToString() member through it.
#include <concepts>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/enum_traits.h"

namespace quorrel {

namespace detail {
// The shortest round-trip digits of a finite positive value, as 0.d1d2... x 10^scale.
void ShortestDigits(double value, std::string& digits, int& scale);
void ShortestDigits(float value, std::string& digits, int& scale);
} // namespace detail

std::string DoubleToText(double value);
std::string FloatToText(float value);

template <class T>
concept HasToStringMember = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
concept Streamable = requires(std::ostream& os, const T& v) {
    os << v;
};

template <class T> std::string ToText(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        if constexpr (std::is_pointer_v<V> || std::is_same_v<V, std::nullptr_t>) {
            if (value == nullptr)
                return {};
        }
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<V, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<V, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<V>) {
        return std::to_string(value);
    } else if constexpr (std::is_same_v<V, float>) {
        return FloatToText(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return DoubleToText(static_cast<double>(value));
    } else if constexpr (DescribedEnum<V>) {
        std::string_view name = EnumName(value);
        return name.empty() ? std::to_string(static_cast<std::underlying_type_t<V>>(value)) : std::string(name);
    } else if constexpr (std::is_enum_v<V>) {
        return std::to_string(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (HasToStringMember<V>) {
        return std::string(value.ToString());
    } else if constexpr (requires {
                             value.has_value();
                             *value;
                         }) {
        return value.has_value() ? ToText(*value) : std::string();
    } else if constexpr (std::is_pointer_v<V>) {
        // An object is shown by its own text where it has one, else by its address.
        using Pointee = std::remove_cv_t<std::remove_pointer_t<V>>;
        if (!value)
            return {};
        if constexpr (std::is_arithmetic_v<Pointee> || std::is_enum_v<Pointee> || HasToStringMember<Pointee> ||
                      Streamable<Pointee>)
            return ToText(*value);
        std::ostringstream os;
        os << static_cast<const void*>(value);
        return os.str();
    } else {
        static_assert(Streamable<V>, "ToText needs a ToString() member or an operator<< for this type");
        std::ostringstream os;
        os << value;
        return os.str();
    }
}

} // namespace quorrel
