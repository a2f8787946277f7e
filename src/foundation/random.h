#pragma once
// VxRandom: a small seedable PCG32 generator of our own, so a seed gives the same game on every platform and
// standard library. Game() is the one source for anything that shapes game state; Cosmetic() serves sprays,
// wiggles and other looks, so drawing from it never shifts the game's sequence.
#include <cstdint>

namespace quorrel {

class VxRandom {
public:
    // Both words of the generator; saved and restored to continue a sequence exactly.
    struct State {
        uint64_t Value = 0;
        uint64_t Increment = 1;
        constexpr bool operator==(const State&) const = default;
    };

    explicit VxRandom(uint64_t seed = DefaultSeed, uint64_t stream = DefaultStream);

    static VxRandom& Game();
    static VxRandom& Cosmetic();
    // Both sources back at their seeds of a fresh start.
    static void ResetSources();

    void Seed(uint64_t seed);

    // Uniform in [min, max); min when max <= min.
    int Range(int min, int max);
    // Uniform in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    float Value();
    // The next raw 32 bits.
    uint32_t NextUInt();

    State GetState() const { return state; }
    void SetState(const State& s);

    static constexpr uint64_t DefaultSeed = 0x853c49e6748fea9bULL;
    static constexpr uint64_t DefaultStream = 0xda3e39cb94b95bdbULL;

private:
    State state;
    uint64_t stream;
};

} // namespace quorrel
