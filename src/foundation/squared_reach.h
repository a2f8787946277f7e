#pragma once
// A distance limit checked against squared distances without a square root per check: Within(d) gives exactly
// what `std::sqrt(d) <= limit` gives in single precision for every squared distance d (not negative, or NaN).
// The single-precision root is correctly rounded and never falls as d grows, so the distances within the limit
// are exactly those up to the largest float whose root is within it; that bound is found once per limit.
#include <cmath>
#include <cstring>
#include <limits>

namespace quorrel {

class SquaredReach {
public:
    SquaredReach() { Set(0); }
    explicit SquaredReach(float limit) { Set(limit); }

    bool Within(float squared) const { return squared <= bound; }
    // What `std::sqrt(squared) > limit` gives.
    bool Beyond(float squared) const { return squared > bound; }

    // Cheap when the limit is the one already set (compared bit for bit, so a NaN limit is kept too).
    void Set(float limit) {
        if (std::memcmp(&limit, &this->limit, sizeof limit) == 0 && set)
            return;
        this->limit = limit;
        set = true;
        bound = BoundOf(limit);
    }

    // The largest float whose square root is at most `limit`; below every distance for a negative limit, and NaN
    // (no distance within, none beyond) for a NaN one.
    static float BoundOf(float limit) {
        constexpr float infinity = std::numeric_limits<float>::infinity();
        if (std::isnan(limit))
            return limit;
        if (limit < 0)
            return -infinity;
        float s = limit * limit;
        while (s > 0 && !(std::sqrt(s) <= limit))
            s = std::nextafter(s, -infinity);
        while (s < infinity && std::sqrt(std::nextafter(s, infinity)) <= limit)
            s = std::nextafter(s, infinity);
        return s;
    }

private:
    float limit = 0;
    float bound = 0;
    bool set = false;
};

} // namespace quorrel
