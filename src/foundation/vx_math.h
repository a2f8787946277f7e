#pragma once
// Rounding and absolute values with the game's rules: exact halves round to the even neighbour.
#include <cmath>
#include <cstdint>

namespace quorrel {

class VxMath {
public:
    // The most negative int has no positive counterpart and comes back unchanged.
    static int Abs(int v) { return v < 0 ? static_cast<int>(0u - static_cast<unsigned>(v)) : v; }
    static float Abs(float v) { return std::fabs(v); }
    static double Abs(double v) { return std::fabs(v); }

    static int Round(double v) {
        double below = std::floor(v);
        double diff = v - below;
        double r = below;
        if (diff > 0.5 || (diff == 0.5 && std::fmod(below, 2.0) != 0.0))
            r = below + 1;
        return ToInt(r);
    }
    static int Round(float v) { return Round(static_cast<double>(v)); }

    static int Ceiling(double v) { return ToInt(std::ceil(v)); }

    // A whole double as int, saturating at the int range (NaN gives 0) instead of overflowing.
    static int ToInt(double whole) {
        if (!(whole == whole))
            return 0;
        if (whole >= 2147483647.0)
            return INT32_MAX;
        if (whole <= -2147483648.0)
            return INT32_MIN;
        return static_cast<int>(whole);
    }
};

} // namespace quorrel
