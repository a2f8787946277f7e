#pragma once
// Rounding and absolute values with the game's rules: exact halves round to the even neighbour.
#include <cmath>
#include <cstdint>
#include <limits>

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

    // A double truncated toward zero into I, saturating at I's range (NaN gives 0) instead of overflowing.
    template <class I> static I TruncateSaturated(double v) {
        if (std::isnan(v))
            return 0;
        double t = std::trunc(v);
        if (t >= static_cast<double>(std::numeric_limits<I>::max()))
            return std::numeric_limits<I>::max();
        if (t <= static_cast<double>(std::numeric_limits<I>::min()))
            return std::numeric_limits<I>::min();
        return static_cast<I>(t);
    }
    static int ToInt(double whole) { return TruncateSaturated<int>(whole); }
};

} // namespace quorrel
