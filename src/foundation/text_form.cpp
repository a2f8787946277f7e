/*
 * Turns floating-point values into their shortest round-trip text. The two public functions differ
 * only in type and digit limit; ShortestText settles NaN, infinities and zero itself, then lays
 * out the digits and decimal scale it gets from ShortestDigits. A float stays a float all the way,
 * because widened to double 0.1f would print as 0.10000000149011612.
 */
#include "foundation/text_form.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quorrel {

namespace detail {

template <class F> void ShortestDigits(F value, std::string& digits, int& scale) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, result.ptr - buffer);
    size_t e = text.find('e');
    digits.clear();
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    // The scientific text has one digit before the point, hence the + 1: 1.25e+02 gives digits 125
    // and scale 3, meaning 0.125 x 10^3.
    scale = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
}

void ShortestDigits(double value, std::string& digits, int& scale) {
    ShortestDigits<double>(value, digits, scale);
}
void ShortestDigits(float value, std::string& digits, int& scale) {
    ShortestDigits<float>(value, digits, scale);
}

} // namespace detail

namespace {

// Writes the shortest round-trip digits of value the way .NET's general format does: plain notation while the
// decimal point sits within max(digit count, maxDigits) places, else one digit, a point and "E+XX"/"E-XX".
template <class F> std::string ShortestText(F value, int maxDigits) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // signbit also sees the sign of negative zero, which prints as "-0".
    std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0)
        return sign + "0";

    std::string digits;
    int scale = 0;
    detail::ShortestDigits(std::fabs(value), digits, scale);
    int count = static_cast<int>(digits.size());

    std::string out = sign;
    // With a limit of 17, 1e16 has scale 17 and stays plain, while 1e17 has scale 18 and takes an
    // exponent. At the small end 0.0001 has scale -3 and stays plain.
    if (scale > std::max(count, maxDigits) || scale < -3) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out += digits.substr(1);
        }
        int shown = scale - 1;
        out += shown < 0 ? "E-" : "E+";
        std::string power = std::to_string(std::abs(shown));
        if (power.size() < 2)
            power.insert(0, 1, '0');
        out += power;
    } else if (scale <= 0) {
        // 0.0125 has digits 125 and scale -1, so one zero goes between the point and the digits.
        out += "0.";
        out.append(static_cast<size_t>(-scale), '0');
        out += digits;
    } else if (scale >= count) {
        out += digits;
        out.append(static_cast<size_t>(scale - count), '0');
    } else {
        // Digits 125 with scale 2 split into 12.5.
        out += digits.substr(0, static_cast<size_t>(scale));
        out += '.';
        out += digits.substr(static_cast<size_t>(scale));
    }
    return out;
}

} // namespace

std::string DoubleToText(double value) {
    return ShortestText(value, 17);
}
std::string FloatToText(float value) {
    return ShortestText(value, 9);
}

} // namespace quorrel
