#include "foundation/text_form.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quorrel {

namespace {

// Writes the shortest round-trip digits of value the way .NET's general format does: plain notation while the
// decimal point sits within max(digit count, maxDigits) places, else one digit, a point and "E+XX"/"E-XX".
template <class F> std::string ShortestText(F value, int maxDigits) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0)
        return sign + "0";

    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    std::string_view text(buffer, result.ptr - buffer);
    size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    int scale = exponent + 1; // digits are 0.d1d2... x 10^scale
    int count = static_cast<int>(digits.size());

    std::string out = sign;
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
        out += "0.";
        out.append(static_cast<size_t>(-scale), '0');
        out += digits;
    } else if (scale >= count) {
        out += digits;
        out.append(static_cast<size_t>(scale - count), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(scale));
        out += '.';
        out += digits.substr(static_cast<size_t>(scale));
    }
    return out;
}

} // namespace

std::string DoubleToText(double value) { return ShortestText(value, 17); }
std::string FloatToText(float value) { return ShortestText(value, 9); }

} // namespace quorrel
