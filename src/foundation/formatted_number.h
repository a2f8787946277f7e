#pragma once
// The shortened text of a number that is shown every frame (money counters): formatted again only when the
// number changes, which is seldom compared with the frames.
#include <bit>
#include <cstdint>
#include <string>

#include "foundation/vx.h"

namespace quorrel {

class FormattedNumber {
public:
    FormattedNumber(int roundAtDigits, int roundToDigits) : roundAt(roundAtDigits), roundTo(roundToDigits) {}

    // Vx::FormatDouble(value, roundAtDigits, roundToDigits, "", false).
    const std::string& Of(double value) {
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        if (!formatted || bits != lastBits) {
            text = Vx::FormatDouble(value, roundAt, roundTo, "", false);
            lastBits = bits;
            formatted = true;
        }
        return text;
    }

private:
    int roundAt, roundTo;
    bool formatted = false;
    uint64_t lastBits = 0;
    std::string text;
};

} // namespace quorrel
