/*
 * Turns message templates and large numbers into text and raises the two exception types for
 * broken assumptions. A log call reaches Write, which has MakeLogString fill the placeholders
 * before the finished line goes to the shared LogStream. Warnings about a wrong number of
 * replacements go to that stream directly, so they appear ahead of the message they concern.
 * FormatDouble stands apart and works on decimal digits as text.
 */
#include "foundation/vx.h"

#include <cmath>

namespace quorrel {

VxAssertionFailure::VxAssertionFailure(std::string_view message)
    : std::runtime_error("Assertion failure: " + std::string(message)) {}

VxUnhandledCase::VxUnhandledCase(std::string_view valueText)
    : std::runtime_error("Unhandled case: " + std::string(valueText)) {}

namespace {

void ReplaceEscapedPercents(std::string& text) {
    size_t at = 0;
    while ((at = text.find("!%", at)) != std::string::npos) {
        text.erase(at, 1);
        // Steps over the percent sign just kept, so the search resumes behind it.
        ++at;
    }
}

} // namespace

std::string Vx::MakeLogString(std::string_view logObj, const std::vector<std::string>& replaces) {
    std::string result;
    // Without replacements a bare "%" is ordinary text and stays, with no warning.
    if (replaces.empty()) {
        result = logObj;
        ReplaceEscapedPercents(result);
        return result;
    }
    result.reserve(logObj.size() + 16 * replaces.size());
    size_t next = 0;
    bool escaped = false;
    bool ranOut = false;
    for (char c : logObj) {
        if (escaped) {
            // Both characters of an escape are kept in this pass, and the final pass drops the
            // "!". "% of 5!%" with "3" becomes "3 of 5!%" here and "3 of 5%" at the end.
            result += c;
            escaped = false;
        } else if (c == '!') {
            result += c;
            escaped = true;
        } else if (c == '%') {
            if (next < replaces.size()) {
                result += replaces[next++];
            } else {
                result += c;
                ranOut = true;
            }
        } else {
            result += c;
        }
    }
    if (ranOut)
        LogStream::Get().Write(LogLevel::Warning, "You didn't pass enough parameters to replace all instances of '%'.");
    if (next < replaces.size())
        LogStream::Get().Write(LogLevel::Warning,
                               "You passed too many parameters, some will not be included in the log message.");
    ReplaceEscapedPercents(result);
    return result;
}

void Vx::Write(LogLevel level, std::string_view logObj, const std::vector<std::string>& replaces) {
    LogStream::Get().Write(level, MakeLogString(logObj, replaces));
}

void Vx::Assert(bool condition, std::string_view message) {
    if (!condition)
        throw VxAssertionFailure(message);
}

void Vx::ThrowUnhandledCase(const std::string& valueText) {
    throw VxUnhandledCase(valueText);
}

std::string Vx::FormatDouble(double value, int roundAtDigits, int roundToDigits, std::string_view separator,
                             bool forceSign) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";

    // Floors toward minus infinity, so -0.5 is shown as -1 while 0.5 is shown as 0.
    double v = std::floor(value);
    if (v == 0)
        v = 0; // no "-0"
    bool negative = v < 0;

    // The shortest round-trip digits padded with zeros: exact below 2^53, and above it the leading digits come
    // out as a reader would round them (2e90 reads 2.00ZZ, not the 1.99ZZ of its exact binary value).
    std::string s = "0";
    if (v != 0) {
        int scale = 0;
        detail::ShortestDigits(std::fabs(v), s, scale);
        if (scale > static_cast<int>(s.size()))
            s.append(static_cast<size_t>(scale) - s.size(), '0');
    }

    std::string sign = negative ? "-" : (forceSign && v > 0 ? "+" : "");
    // Short numbers are written in full, without suffix or separator: with the default of 4, 999
    // stays "999".
    if (static_cast<int>(s.size()) < roundAtDigits)
        return sign + s;

    int length = static_cast<int>(s.size());
    // Number of whole digit groups to cut off. For 12345 the length is 5, so g is 1, two digits
    // lead and the result is "12.34K".
    int g = (length - 1) / 3;
    std::string suffix;
    if (g < 5)
        suffix = graduations[g];
    else if (g - 5 < 26)
        suffix = std::string(2, static_cast<char>('A' + (g - 5)));
    else
        suffix = "e+" + std::to_string(3 * g);

    int lead = length - 3 * g;
    // Never asks for more decimals than there are digits behind the leading group.
    int d = std::max(0, std::min(roundToDigits, 3 * g));
    std::string text = sign;
    text += s.substr(0, static_cast<size_t>(lead));
    if (d > 0) {
        text += '.';
        text += s.substr(static_cast<size_t>(lead), static_cast<size_t>(d));
    }
    text += separator;
    text += suffix;
    return text;
}

} // namespace quorrel
