#pragma once
// Range mapping, clamping and a true modulo for plain numbers.
#include <concepts>

namespace quorrel {

class NumberExtensions {
public:
    // Linear map of a from [min0, max0] onto [min1, max1], not clamped; min1 when either range is empty.
    template <std::floating_point T> static T Map(T a, T min0, T max0, T min1, T max1) {
        if (min0 == max0 || min1 == max1)
            return min1;
        return (a - min0) * (max1 - min1) / (max0 - min0) + min1;
    }

    // The upper bound is tested first, so an inverted range yields max.
    template <class T> static T Clamp(T a, T min, T max) {
        if (a > max)
            return max;
        if (a < min)
            return min;
        return a;
    }
    template <class T> static T UpperClamp(T a, T max) { return a > max ? max : a; }
    template <class T> static T LowerClamp(T a, T min) { return a < min ? min : a; }

    // A remainder in [0, m) for positive m, also for negative x.
    static int ModMod(int x, int m) { return ((x % m) + m) % m; }
};

} // namespace quorrel
