/*
 * Formats vectors as two-decimal text for log lines and reads hex colours, pairing digits through
 * HexDigit into channels.
 */
#include "foundation/vector_types.h"

#include <cstdio>
#include <cstring>

namespace quorrel {

std::string Vector2::ToString() const {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", static_cast<double>(x), static_cast<double>(y));
    return buffer;
}

std::string Vector3::ToString() const {
    char buffer[120];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    return buffer;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Color::TryParseHex(const char* text, Color& out) {
    if (!text || text[0] != '#')
        return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8)
        return false;
    // Alpha starts at 1, so a six-digit text, which fills just the first three channels, gives an
    // opaque colour.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return false;
        // A pair spans 0 to 255: "80" gives 8 * 16 + 0 = 128, stored as about 0.502.
        channels[i] = float(hi * 16 + lo) / 255.0f;
    }
    // Written after every pair has parsed, so a failure leaves the caller's colour untouched.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

} // namespace quorrel
