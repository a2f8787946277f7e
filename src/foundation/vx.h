#pragma once
// Vx: the game's static helper for log lines with "%" placeholders, assertions and number texts.
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/enum_traits.h"
#include "foundation/log_stream.h"
#include "foundation/text_form.h"

namespace quorrel {

// Raised by Vx::Assert; aborts the current operation and reaches the log at the exception level.
class VxAssertionFailure : public std::runtime_error {
public:
    explicit VxAssertionFailure(std::string_view message);
};

// Raised by Vx::UnhandledCase for a value no branch was written for.
class VxUnhandledCase : public std::runtime_error {
public:
    explicit VxUnhandledCase(std::string_view valueText);
};

class Vx {
public:
    static constexpr bool DoLogDebug = false;

    // A first argument that is not a text is logged as its text form, without placeholders.
    template <class L, class... A> static void Log(const L& logObj, const A&... replaces) {
        Emit(LogLevel::Info, logObj, replaces...);
    }
    template <class L, class... A> static void LogWarning(const L& logObj, const A&... replaces) {
        Emit(LogLevel::Warning, logObj, replaces...);
    }
    template <class L, class... A> static void LogError(const L& logObj, const A&... replaces) {
        Emit(LogLevel::Error, logObj, replaces...);
    }
    template <class L, class... A> static void LogDebug(const L&, const A&...) {}

    // Fills each unescaped "%" with the next replacement in order; "!%" stands for a literal "%". Logs a warning
    // when there are too few or too many replacements.
    static std::string MakeLogString(std::string_view logObj, const std::vector<std::string>& replaces);

    template <class A0, class... A>
    requires(!std::is_same_v<std::remove_cvref_t<A0>, std::vector<std::string>>) static std::string
        MakeLogString(std::string_view logObj, const A0& first, const A&... rest) {
        return MakeLogString(logObj, std::vector<std::string>{ToText(first), ToText(rest)...});
    }
    static std::string MakeLogString(std::string_view logObj) { return MakeLogString(logObj, {}); }

    static void Assert(bool condition, std::string_view message);

    template <class T> [[noreturn]] static void UnhandledCase(const T& value) { ThrowUnhandledCase(ToText(value)); }

    // Shows large amounts in a few characters: leading digits, up to roundToDigits cut (not rounded) decimals and
    // a suffix per power of a thousand (K, M, B, T, AA..ZZ, then "e+N"). Negative values are written as the
    // formatted magnitude of their floor behind a minus sign.
    static std::string FormatDouble(double value, int roundAtDigits = 4, int roundToDigits = 2,
                                    std::string_view separator = {}, bool forceSign = false);

    // (b - a) * t + a, t not clamped.
    static double DoubleLerp(double a, double b, float t) { return (b - a) * t + a; }
    // (b - a) * t + a with t limited to [0, 1].
    static double Lerp(double a, double b, double t) { return (b - a) * Clamp01(t) + a; }
    static double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
    static float Clamp01(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }

    template <DescribedEnum E> static constexpr std::span<const E> EnumValues() { return quorrel::EnumValues<E>(); }

    // Suffixes for groups of three digits below the doubled letters; index 0 is never shown.
    static constexpr std::string_view graduations[5] = {"", "K", "M", "B", "T"};

private:
    template <class L, class... A> static void Emit(LogLevel level, const L& logObj, const A&... replaces) {
        if constexpr (std::is_convertible_v<const L&, std::string_view> && !std::is_pointer_v<L>)
            Write(level, std::string_view(logObj), {ToText(replaces)...});
        else if constexpr (std::is_convertible_v<const L&, std::string_view>)
            Write(level, logObj ? std::string_view(logObj) : std::string_view(), {ToText(replaces)...});
        else
            LogStream::Get().Write(level, ToText(logObj));
    }
    static void Write(LogLevel level, std::string_view logObj, const std::vector<std::string>& replaces);
    [[noreturn]] static void ThrowUnhandledCase(const std::string& valueText);
};

// The same formatting as Vx::MakeLogString, under the name some callers know it by.
class LogFormatter {
public:
    static std::string Format(std::string_view logObj, const std::vector<std::string>& replaces) {
        return Vx::MakeLogString(logObj, replaces);
    }
    template <class... A> static std::string Format(std::string_view logObj, const A&... replaces) {
        return Vx::MakeLogString(logObj, replaces...);
    }
};

} // namespace quorrel
