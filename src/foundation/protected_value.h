#pragma once
// ProtectedInt and ProtectedDouble hold the player's amounts together with check data, so a value edited in
// memory or in a save no longer reads as the edit. They behave like the plain number otherwise: copied by value,
// used in arithmetic and comparisons with each other and with plain numbers, converted to and from plain numbers.
//
// Check data: `_rand` is a random mask, `_comp` the value XOR the mask and `_checksum` a keyed hash of value and
// mask. A read whose value disagrees with its check data reads as the value the check data still vouch for
// (comp XOR mask, when the hash confirms it); failing that, as the fallback value, verified the same way;
// failing that, as 0. Such a read logs a warning once and rewrites the holder with the value it read.
#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "foundation/vx_time.h"

namespace quorrel {

namespace detail {
// Fills comp, rand and checksum for value with a fresh mask.
template <class S> void SealProtected(S value, S& comp, S& rand, S& checksum);
// True with the trusted value in out when the slot's check data vouch for value or for comp XOR rand.
template <class S> bool OpenProtected(S value, S comp, S rand, S checksum, S& out);

template <class T>
concept NumberType = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
// Plain integers that mix with a ProtectedInt into a ProtectedInt.
template <class T>
concept SmallInt = std::is_integral_v<T> && !std::is_same_v<T, bool> && (sizeof(T) < 4 || std::is_same_v<T, int32_t>);
// Wider integers and floating-point values: mixing with a ProtectedInt gives a plain number, as with int.
template <class T>
concept WideNumber = NumberType<T> && !SmallInt<T>;

// Integer arithmetic without undefined behaviour: wrapping, and a defined answer for every divisor.
template <class T> constexpr T WrapAdd(T a, T b) {
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(a) + static_cast<std::make_unsigned_t<T>>(b));
    else
        return a + b;
}
template <class T> constexpr T WrapSub(T a, T b) {
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(a) - static_cast<std::make_unsigned_t<T>>(b));
    else
        return a - b;
}
template <class T> constexpr T WrapMul(T a, T b) {
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(a) * static_cast<std::make_unsigned_t<T>>(b));
    else
        return a * b;
}
// Divisor 0 gives 0; the most negative value over -1 gives itself; floating values divide as IEEE-754 says.
template <class T> constexpr T SafeDiv(T a, T b) {
    if constexpr (std::is_integral_v<T>) {
        if (b == 0)
            return 0;
        if constexpr (std::is_signed_v<T>)
            if (b == -1)
                return WrapSub(T(0), a);
        return a / b;
    } else {
        return a / b;
    }
}
// Divisor 0 gives the dividend; -1 gives 0; floating values take the remainder with the dividend's sign.
template <class T> T SafeMod(T a, T b) {
    if constexpr (std::is_integral_v<T>) {
        if (b == 0)
            return a;
        if constexpr (std::is_signed_v<T>)
            if (b == -1)
                return 0;
        return a % b;
    } else {
        return std::fmod(a, b);
    }
}
// Postfix steps in terms of the holder's prefix ones.
template <class H> struct PostfixSteps {
    H operator++(int) {
        H old = static_cast<H&>(*this);
        ++static_cast<H&>(*this);
        return old;
    }
    H operator--(int) {
        H old = static_cast<H&>(*this);
        --static_cast<H&>(*this);
        return old;
    }
};

// The nine saved members in their saved order. S is the stored word: the int itself, or a double's bit pattern.
template <class S> struct ProtectedFields {
    mutable S m_value = 0;
    mutable S m_value_comp = 0;
    mutable S m_value_rand = 0;
    mutable S m_value_checksum = 0;
    mutable S m_default_value = 0;
    mutable S m_default_value_comp = 0;
    mutable S m_default_value_rand = 0;
    mutable S m_default_value_checksum = 0;
    // Kept for the saved layout; nothing sets it.
    mutable bool m_compromised = false;
};
} // namespace detail

// Saved with two leading underscores on every member name ("__m_value").
class ProtectedInt : public detail::ProtectedFields<int32_t>, public detail::PostfixSteps<ProtectedInt> {
public:
    ProtectedInt() : ProtectedInt(0, 0) {}
    ProtectedInt(int32_t initialValue, int32_t defaultValue = 0);
    // From any other integer: the low 32 bits.
    template <std::integral T>
    requires(!std::is_same_v<T, int32_t> && !std::is_same_v<T, bool>) ProtectedInt(T v)
        : ProtectedInt(static_cast<int32_t>(v)) {}
    template <std::floating_point T> ProtectedInt(T) = delete;
    ProtectedInt(bool) = delete;

    // The value after the tamper check.
    int32_t Value() const;
    int32_t DefaultValue() const;
    operator int32_t() const { return Value(); }

    // Conversion to a requested primitive type: bool is "greater than 0", integers keep the low bits or extend,
    // std::string is the decimal text, LocalDateTime the moment of that many 100-ns ticks after 0001-01-01.
    template <class T> T To() const {
        int32_t v = Value();
        if constexpr (std::is_same_v<T, bool>)
            return v > 0;
        else if constexpr (std::is_arithmetic_v<T>)
            return static_cast<T>(v);
        else if constexpr (std::is_same_v<T, std::string>)
            return ToString();
        else {
            static_assert(std::is_same_v<T, LocalDateTime>, "no conversion from ProtectedInt to this type");
            return LocalDateTime::FromTicks(v);
        }
    }

    std::string ToString() const;

    // A holder of value keeping this one's fallback.
    ProtectedInt With(int32_t value) const { return ProtectedInt(value, DefaultValue()); }

#define QUORREL_PROTECTED_INT_BINARY(OP, FN)                                                                           \
    friend ProtectedInt operator OP(const ProtectedInt& a, const ProtectedInt& b) {                                    \
        return a.With(FN(a.Value(), b.Value()));                                                                       \
    }                                                                                                                  \
    template <detail::SmallInt T> friend ProtectedInt operator OP(const ProtectedInt& a, T b) {                        \
        return a.With(FN(a.Value(), static_cast<int32_t>(b)));                                                         \
    }                                                                                                                  \
    template <detail::SmallInt T> friend ProtectedInt operator OP(T a, const ProtectedInt& b) {                        \
        return ProtectedInt(FN(static_cast<int32_t>(a), b.Value()));                                                   \
    }                                                                                                                  \
    template <detail::WideNumber T> friend auto operator OP(const ProtectedInt& a, T b) {                              \
        using C = std::common_type_t<int32_t, T>;                                                                      \
        return FN(static_cast<C>(a.Value()), static_cast<C>(b));                                                       \
    }                                                                                                                  \
    template <detail::WideNumber T> friend auto operator OP(T a, const ProtectedInt& b) {                              \
        using C = std::common_type_t<int32_t, T>;                                                                      \
        return FN(static_cast<C>(a), static_cast<C>(b.Value()));                                                       \
    }                                                                                                                  \
    template <class R> ProtectedInt& operator OP##=(const R& b) {                                                      \
        return *this = *this OP b;                                                                                     \
    }

    QUORREL_PROTECTED_INT_BINARY(+, detail::WrapAdd)
    QUORREL_PROTECTED_INT_BINARY(-, detail::WrapSub)
    QUORREL_PROTECTED_INT_BINARY(*, detail::WrapMul)
    QUORREL_PROTECTED_INT_BINARY(/, detail::SafeDiv)
    QUORREL_PROTECTED_INT_BINARY(%, detail::SafeMod)
#undef QUORREL_PROTECTED_INT_BINARY

#define QUORREL_PROTECTED_INT_BITWISE(OP)                                                                              \
    friend ProtectedInt operator OP(const ProtectedInt& a, const ProtectedInt& b) {                                    \
        return a.With(a.Value() OP b.Value());                                                                         \
    }                                                                                                                  \
    template <detail::SmallInt T> friend ProtectedInt operator OP(const ProtectedInt& a, T b) {                        \
        return a.With(a.Value() OP static_cast<int32_t>(b));                                                           \
    }                                                                                                                  \
    template <detail::SmallInt T> friend ProtectedInt operator OP(T a, const ProtectedInt& b) {                        \
        return ProtectedInt(static_cast<int32_t>(a) OP b.Value());                                                     \
    }                                                                                                                  \
    template <class R> ProtectedInt& operator OP##=(const R& b) {                                                      \
        return *this = *this OP b;                                                                                     \
    }

    QUORREL_PROTECTED_INT_BITWISE(&)
    QUORREL_PROTECTED_INT_BITWISE(|)
    QUORREL_PROTECTED_INT_BITWISE(^)
#undef QUORREL_PROTECTED_INT_BITWISE

    // Shifts use the count's low five bits; >> is arithmetic.
    template <detail::SmallInt T> friend ProtectedInt operator<<(const ProtectedInt& a, T count) {
        return a.With(static_cast<int32_t>(static_cast<uint32_t>(a.Value()) << (static_cast<int32_t>(count) & 31)));
    }
    template <detail::SmallInt T> friend ProtectedInt operator>>(const ProtectedInt& a, T count) {
        return a.With(a.Value() >> (static_cast<int32_t>(count) & 31));
    }
    template <detail::SmallInt T> ProtectedInt& operator<<=(T count) {
        return *this = *this << count;
    }
    template <detail::SmallInt T> ProtectedInt& operator>>=(T count) {
        return *this = *this >> count;
    }

    ProtectedInt operator-() const {
        return With(detail::WrapSub(0, Value()));
    }
    ProtectedInt operator+() const {
        return *this;
    }
    ProtectedInt operator~() const {
        return With(~Value());
    }
    using detail::PostfixSteps<ProtectedInt>::operator++;
    using detail::PostfixSteps<ProtectedInt>::operator--;
    ProtectedInt& operator++() {
        return *this = With(detail::WrapAdd(Value(), 1));
    }
    ProtectedInt& operator--() {
        return *this = With(detail::WrapSub(Value(), 1));
    }

    // Equal values compare equal whatever their check data.
    friend bool operator==(const ProtectedInt& a, const ProtectedInt& b) {
        return a.Value() == b.Value();
    }
    friend std::strong_ordering operator<=>(const ProtectedInt& a, const ProtectedInt& b) {
        return a.Value() <=> b.Value();
    }
    template <detail::NumberType T> friend bool operator==(const ProtectedInt& a, T b) {
        if constexpr (std::is_integral_v<T>)
            return std::cmp_equal(a.Value(), b);
        else
            return static_cast<T>(a.Value()) == b;
    }
    template <detail::NumberType T> friend auto operator<=>(const ProtectedInt& a, T b) {
        if constexpr (std::is_integral_v<T>)
            return std::cmp_less(a.Value(), b)    ? std::strong_ordering::less
                   : std::cmp_equal(a.Value(), b) ? std::strong_ordering::equal
                                                  : std::strong_ordering::greater;
        else
            return static_cast<T>(a.Value()) <=> b;
    }

private:
    void Repair(int32_t value, int32_t fallback) const;
};

// Value and fallback are stored as the double's IEEE-754 bit pattern.
class ProtectedDouble : public detail::ProtectedFields<int64_t>, public detail::PostfixSteps<ProtectedDouble> {
public:
    ProtectedDouble() : ProtectedDouble(0.0, 0.0) {}
    ProtectedDouble(double initialValue, double defaultValue = 0.0);
    // From any integer: converted to the nearest double.
    template <std::integral T>
    requires(!std::is_same_v<T, bool>) ProtectedDouble(T v) : ProtectedDouble(static_cast<double>(v)) {}
    ProtectedDouble(bool) = delete;

    double Value() const;
    double DefaultValue() const;
    operator double() const { return Value(); }

    // Truncated toward zero (saturating at the target's range, NaN gives 0), then the low 16 bits for the narrow
    // types.
    explicit operator int16_t() const;
    explicit operator char16_t() const;
    explicit operator int64_t() const;

    // Conversion to a requested primitive type: bool is "greater than 0", 8-bit integers keep the low bits of the
    // value truncated to int32, wider integers are refused, std::string is the default double text and
    // LocalDateTime is always the minimum date-time.
    template <class T>
    requires(std::is_same_v<T, bool> || std::is_floating_point_v<T> || std::is_same_v<T, int8_t> ||
             std::is_same_v<T, uint8_t> || std::is_same_v<T, std::string> || std::is_same_v<T, LocalDateTime>) T To()
    const {
        double v = Value();
        if constexpr (std::is_same_v<T, bool>)
            return v > 0.0;
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(v);
        else if constexpr (std::is_integral_v<T>)
            return static_cast<T>(TruncateToInt32(v));
        else if constexpr (std::is_same_v<T, std::string>)
            return ToString();
        else
            return LocalDateTime::MinValue();
    }

    std::string ToString() const;

    ProtectedDouble With(double value) const { return ProtectedDouble(value, DefaultValue()); }

#define QUORREL_PROTECTED_DOUBLE_BINARY(OP, FN)                                                                        \
    friend ProtectedDouble operator OP(const ProtectedDouble& a, const ProtectedDouble& b) {                           \
        return a.With(FN(a.Value(), b.Value()));                                                                       \
    }                                                                                                                  \
    template <detail::NumberType T> friend ProtectedDouble operator OP(const ProtectedDouble& a, T b) {                \
        return a.With(FN(a.Value(), static_cast<double>(b)));                                                          \
    }                                                                                                                  \
    template <detail::NumberType T> friend ProtectedDouble operator OP(T a, const ProtectedDouble& b) {                \
        return ProtectedDouble(FN(static_cast<double>(a), b.Value()));                                                 \
    }                                                                                                                  \
    friend ProtectedDouble operator OP(const ProtectedDouble& a, const ProtectedInt& b) {                              \
        return a.With(FN(a.Value(), static_cast<double>(b.Value())));                                                  \
    }                                                                                                                  \
    friend ProtectedDouble operator OP(const ProtectedInt& a, const ProtectedDouble& b) {                              \
        return ProtectedDouble(FN(static_cast<double>(a.Value()), b.Value()));                                         \
    }                                                                                                                  \
    template <class R> ProtectedDouble& operator OP##=(const R& b) {                                                   \
        return *this = *this OP b;                                                                                     \
    }

    QUORREL_PROTECTED_DOUBLE_BINARY(+, detail::WrapAdd)
    QUORREL_PROTECTED_DOUBLE_BINARY(-, detail::WrapSub)
    QUORREL_PROTECTED_DOUBLE_BINARY(*, detail::WrapMul)
    QUORREL_PROTECTED_DOUBLE_BINARY(/, detail::SafeDiv)
    QUORREL_PROTECTED_DOUBLE_BINARY(%, detail::SafeMod)
#undef QUORREL_PROTECTED_DOUBLE_BINARY

    ProtectedDouble operator-() const {
        return With(-Value());
    }
    ProtectedDouble operator+() const {
        return *this;
    }
    using detail::PostfixSteps<ProtectedDouble>::operator++;
    using detail::PostfixSteps<ProtectedDouble>::operator--;
    ProtectedDouble& operator++() {
        return *this = With(Value() + 1.0);
    }
    ProtectedDouble& operator--() {
        return *this = With(Value() - 1.0);
    }

    // IEEE-754 comparisons: NaN is unequal to everything, itself included.
    friend bool operator==(const ProtectedDouble& a, const ProtectedDouble& b) {
        return a.Value() == b.Value();
    }
    friend std::partial_ordering operator<=>(const ProtectedDouble& a, const ProtectedDouble& b) {
        return a.Value() <=> b.Value();
    }
    template <detail::NumberType T> friend bool operator==(const ProtectedDouble& a, T b) {
        return a.Value() == static_cast<double>(b);
    }
    template <detail::NumberType T> friend std::partial_ordering operator<=>(const ProtectedDouble& a, T b) {
        return a.Value() <=> static_cast<double>(b);
    }
    friend bool operator==(const ProtectedDouble& a, const ProtectedInt& b) {
        return a.Value() == static_cast<double>(b.Value());
    }
    friend std::partial_ordering operator<=>(const ProtectedDouble& a, const ProtectedInt& b) {
        return a.Value() <=> static_cast<double>(b.Value());
    }

private:
    static int32_t TruncateToInt32(double v);
    void Repair(double value, double fallback) const;
};

// The nine members in their saved order, for nlohmann::json and nlohmann::ordered_json. Reading sets only the
// members present; a member of the wrong type or range raises std::invalid_argument naming it and changes nothing.
template <class Json> void to_json(Json& j, const ProtectedInt& v);
template <class Json> void from_json(const Json& j, ProtectedInt& v);
template <class Json> void to_json(Json& j, const ProtectedDouble& v);
template <class Json> void from_json(const Json& j, ProtectedDouble& v);

} // namespace quorrel

template <> struct std::hash<quorrel::ProtectedInt> {
    size_t operator()(const quorrel::ProtectedInt& v) const noexcept { return std::hash<int32_t>()(v.Value()); }
};
template <> struct std::hash<quorrel::ProtectedDouble> {
    size_t operator()(const quorrel::ProtectedDouble& v) const noexcept { return std::hash<double>()(v.Value()); }
};
