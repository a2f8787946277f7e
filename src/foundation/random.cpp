/*
 * Turns a 64-bit state into repeatable integers and floats. Both Range overloads and Value draw
 * through NextUInt, which advances the state, so the number and order of calls decide every later
 * result. Seed and SetState choose where the sequence starts.
 */
#include "foundation/random.h"

namespace quorrel {

VxRandom::VxRandom(uint64_t seed, uint64_t stream) : stream(stream) {
    Seed(seed);
}

VxRandom& VxRandom::Game() {
    static VxRandom random(DefaultSeed, DefaultStream);
    return random;
}

namespace {
constexpr uint64_t CosmeticSeed = 0x2545f4914f6cdd1dULL;
constexpr uint64_t CosmeticStream = 0x9e3779b97f4a7c15ULL;
} // namespace

VxRandom& VxRandom::Cosmetic() {
    static VxRandom random(CosmeticSeed, CosmeticStream);
    return random;
}

// Assigns into the existing objects, so references already obtained from Game() or Cosmetic() stay
// valid.
void VxRandom::ResetSources() {
    Game() = VxRandom(DefaultSeed, DefaultStream);
    Cosmetic() = VxRandom(CosmeticSeed, CosmeticStream);
}

// The shift drops the stream's top bit, and the final step mixes the seed in before the first
// draw.
void VxRandom::Seed(uint64_t seed) {
    state.Value = 0;
    state.Increment = (stream << 1u) | 1u;
    NextUInt();
    state.Value += seed;
    NextUInt();
}

void VxRandom::SetState(const State& s) {
    state = s;
    state.Increment |= 1u; // the increment must stay odd for a full-period sequence
}

uint32_t VxRandom::NextUInt() {
    uint64_t old = state.Value;
    state.Value = old * 6364136223846793005ULL + state.Increment;
    auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift at 0 instead of an undefined 32 when rot is 0.
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

int VxRandom::Range(int min, int max) {
    // An empty range consumes no draw, unlike the float overload.
    if (max <= min)
        return min;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Lemire's multiply-and-reject: unbiased without a division on the common path.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    auto low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span: for span 6 it is 4, so low values 0 to 3 are redrawn.
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float VxRandom::Value() {
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float VxRandom::Range(float min, float max) {
    float r = min + (max - min) * Value();
    // Rounding in the sum may step one ulp past an end.
    float lo = min < max ? min : max, hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

} // namespace quorrel
