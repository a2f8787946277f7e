/*
 * Holds the seeded random generator to repeatable behaviour: equal seeds give equal sequences, a
 * saved state resumes at the same draw, and ranges stay within their ends. The seeds are fixed, so
 * a failure shows again on the next run. Only the last test touches the shared generators; the
 * others build their own.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/random.h"

namespace quorrel {

TEST(VxRandomSource, SameSeedSameSequenceAndStateResumesExactly) {
    VxRandom a(42), b(42), c(43);
    std::vector<uint32_t> fromA, fromB, fromC;
    for (int i = 0; i < 8; ++i) {
        fromA.push_back(a.NextUInt());
        fromB.push_back(b.NextUInt());
        fromC.push_back(c.NextUInt());
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);

    VxRandom::State saved = a.GetState();
    std::vector<int> first;
    for (int i = 0; i < 8; ++i)
        first.push_back(a.Range(0, 1000));
    // Seed 1 differs from 42 on purpose: SetState alone has to make the next eight draws match
    // those made after the save.
    VxRandom resumed(1);
    resumed.SetState(saved);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(resumed.Range(0, 1000), first[i]);

    a.Seed(42);
    EXPECT_EQ(a.NextUInt(), fromB[0]);
}

TEST(VxRandomSource, MatchesThePcg32ReferenceSequence) {
    // First outputs of the PCG32 reference generator seeded with (42, 54); a change here changes every seeded game.
    VxRandom random(42, 54);
    std::vector<uint32_t> values;
    for (int i = 0; i < 6; ++i)
        values.push_back(random.NextUInt());
    EXPECT_EQ(values, (std::vector<uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e}));
}

TEST(VxRandomSource, RangesRespectTheirEnds) {
    VxRandom random(99);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper end, so 3 must not appear, while the float range
        // below may return 2.5 itself.
        int v = random.Range(-2, 3);
        ASSERT_TRUE(v >= -2 && v < 3) << v;
        seen.insert(v);
        float f = random.Range(1.5f, 2.5f);
        ASSERT_TRUE(f >= 1.5f && f <= 2.5f) << f;
        float u = random.Value();
        ASSERT_TRUE(u >= 0.0f && u <= 1.0f) << u;
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 1), 5);
    EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
    // This span is 2^32 - 1, which does not fit a signed int, so the width must not be computed as
    // one.
    int wide = random.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(VxRandomSource, CosmeticDrawsLeaveTheGameSequenceAlone) {
    VxRandom::State before = VxRandom::Game().GetState();
    for (int i = 0; i < 10; ++i)
        VxRandom::Cosmetic().Value();
    EXPECT_EQ(VxRandom::Game().GetState(), before);
    EXPECT_NE(&VxRandom::Game(), &VxRandom::Cosmetic());
}

} // namespace quorrel
