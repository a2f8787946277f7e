/*
 * Pins down the edge cases of the container, slice, rounding, number and vector helpers: empty or
 * null input, missing keys, ties, bad indexes and values out of range. Failed preconditions
 * surface as VxAssertionFailure, and AssertionText turns them into strings so that the exact
 * wording can be compared. Random choices use seeded generators where results are checked, which
 * makes the statistics repeatable.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/collections.h"
#include "foundation/number_extensions.h"
#include "foundation/slice.h"
#include "foundation/vector_extensions.h"
#include "foundation/vx_math.h"

namespace quorrel {

namespace {
struct Enemy {
    Enemy(std::string name, float weight = 0, Vector3 position = {}, bool alive = true)
        : Name(std::move(name)), Weight(weight), Position(position), Alive(alive) {}
    std::string Name;
    float Weight;
    Vector3 Position;
    bool Alive;
};

// Returns the message of the assertion the action raises. The fallback text makes a missing
// assertion show up as a readable mismatch, and exceptions of other types pass through to the test
// framework.
std::string AssertionText(const std::function<void()>& action) {
    try {
        action();
    } catch (const VxAssertionFailure& e) {
        return e.what();
    }
    return "<no assertion>";
}
} // namespace

TEST(CollectionGet, MissingKeyNamesContainerKeyAndAllKeys) {
    std::map<std::string, int> dictionary = {{"a", 1}, {"b", 2}};
    EXPECT_EQ(Get(dictionary, std::string("b"), "dictionary"), 2);
    EXPECT_EQ(Get(dictionary, "a"), 1);
    EXPECT_EQ(AssertionText([&] { Get(dictionary, std::string("c"), "dictionary"); }),
              "Assertion failure: Error getting value from dictionary. Key: c\nAll keys:\na, b");

    // With no keys to list, the message still ends with the heading and its line break.
    std::map<int, std::string> empty;
    EXPECT_EQ(AssertionText([&] { Get(empty, 4, "Levels"); }),
              "Assertion failure: Error getting value from Levels. Key: 4\nAll keys:\n");

    // Key x holds two values but is listed once in the message, so the key list is made of
    // distinct keys.
    std::multimap<std::string, int> groups = {{"x", 1}, {"x", 2}, {"y", 3}};
    EXPECT_EQ(GetGroup(groups, std::string("x"), "groups"), (std::vector<int>{1, 2}));
    EXPECT_EQ(AssertionText([&] { GetGroup(groups, std::string("z"), "groups"); }),
              "Assertion failure: Error getting value from groups. Key: z\nAll keys:\nx, y");
}

TEST(CollectionGet, ListLookupsAndTolerantForms) {
    std::vector<Enemy> enemies = {{"Slime", 1}, {"Bat", 2}, {"Slime", 3}};
    // Two enemies are called Slime; the lookup returns the first, with weight 1, not the one with
    // weight 3.
    EXPECT_EQ(Get(enemies, &Enemy::Name, "Slime").Weight, 1);
    EXPECT_EQ(AssertionText([&] { Get(enemies, &Enemy::Name, "Ogre"); }),
              "Assertion failure: Couldn't find item in list with value: Ogre");
    ASSERT_NE(TryGet(enemies, &Enemy::Name, "Bat"), nullptr);
    EXPECT_EQ(TryGet(enemies, &Enemy::Name, "Bat")->Weight, 2);
    EXPECT_EQ(TryGet(enemies, &Enemy::Name, "Ogre"), nullptr);

    std::unordered_map<int, std::string> names = {{1, "one"}};
    // The old value shows that a failed TryGet resets its output to the default instead of leaving
    // it alone.
    std::string out = "stale";
    EXPECT_TRUE(TryGet(names, 1, out));
    EXPECT_EQ(out, "one");
    EXPECT_FALSE(TryGet(names, 2, out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(TryGet(names, 2), nullptr);

    EXPECT_EQ(GetOrInsertDefault(names, 5, std::string("five")), "five");
    // An existing entry wins over the offered default, so key 5 keeps its first value.
    EXPECT_EQ(GetOrInsertDefault(names, 5, std::string("other")), "five");
    EXPECT_EQ(GetOrInsertDefault(names, 6), "");
    // Keys 1, 5 and 6: the failed lookups of key 2 added nothing.
    EXPECT_EQ(names.size(), 3u);

    std::map<int, int> destination = {{1, 10}, {2, 20}}, source = {{2, 99}, {3, 30}};
    AddAllKVPFrom(destination, source);
    // Key 2 exists on both sides and takes the value of the source.
    EXPECT_EQ(destination, (std::map<int, int>{{1, 10}, {2, 99}, {3, 30}}));
}

TEST(CollectionRandom, ChoicesAssertOnEmptyAndStayInRange) {
    std::vector<int> none;
    std::array<int, 0> noArray{};
    EXPECT_EQ(AssertionText([&] { GetRandom(none); }), "Assertion failure: list had count 0");
    EXPECT_EQ(AssertionText([&] { GetRandom(noArray); }), "Assertion failure: array had length 0");
    EXPECT_EQ(AssertionText([&] { GetWeightedRandom(none, [](int) { return 1.0f; }); }),
              "Assertion failure: list had count 0");
    // Unlike GetRandom, the index form reports an empty container with -1 and does not assert, so
    // callers must check for it.
    EXPECT_EQ(GetRandomIndex(noArray), -1);

    VxRandom random(7);
    std::array<int, 3> items = {4, 5, 6};
    for (int i = 0; i < 200; ++i) {
        int item = GetRandom(items, random);
        EXPECT_TRUE(item >= 4 && item <= 6);
        int index = GetRandomIndex(items, random);
        EXPECT_TRUE(index >= 0 && index < 3);
    }
}

TEST(CollectionRandom, WeightedChoiceFollowsWeightsOnAFixedSeed) {
    std::vector<Enemy> kinds = {{"first", 1}, {"never", 0}, {"third", 3}};
    VxRandom random(12345);
    std::map<std::string, int> counts;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i)
        ++counts[GetWeightedRandom(kinds, &Enemy::Weight, random).Name];
    EXPECT_EQ(counts["never"], 0);
    // The weights 1, 0 and 3 add up to 4, giving shares of 0.25, 0 and 0.75. Over 20000 draws the
    // standard deviation of a share is about 0.003, so 0.02 is a wide margin.
    EXPECT_NEAR(counts["first"] / double(draws), 0.25, 0.02);
    EXPECT_NEAR(counts["third"] / double(draws), 0.75, 0.02);

    std::vector<Enemy> allZero = {{"a", 0}, {"b", 0}};
    // With a total weight of zero no proportional choice exists, and the first item is returned.
    EXPECT_EQ(GetWeightedRandom(allZero, &Enemy::Weight, random).Name, "a");
}

TEST(CollectionSearch, ClosestAndExtremesPreferTheFirstOnTies) {
    std::vector<Enemy> enemies = {
        {"far", 0, {10, 0, 0}}, {"near", 0, {1, 0, 0}, false}, {"tie", 0, {-1, 0, 0}}, {"far2", 0, {0, 0, 9}}};
    // near and tie are both at distance 1, and the earlier one in the list wins.
    EXPECT_EQ(GetClosest(enemies, &Enemy::Position, Vector3{})->Name, "near");
    // The second value of the pair says whether an item may be considered. near is not alive, so
    // the search falls to tie.
    auto alivePosition = [](const Enemy& e) { return std::pair{e.Position, e.Alive}; };
    EXPECT_EQ(GetClosestSkipSome(enemies, alivePosition, Vector3{})->Name, "tie");
    std::vector<Enemy> none;
    EXPECT_EQ(GetClosest(none, &Enemy::Position, Vector3{}), nullptr);

    std::vector<int> keys = {3, 5, 5, 1, 1};
    // Subtracting data() turns the returned pointer into an index. The largest key, 5, sits at 1
    // and 2, and the first is chosen.
    EXPECT_EQ(MaxBy(keys, [](int k) { return k; }) - keys.data(), 1);
    EXPECT_EQ(MinBy(keys, [](int k) { return k; }) - keys.data(), 3);
    // Reversing the comparison turns MaxBy into a search for the smallest key, again the first of
    // the equal ones.
    EXPECT_EQ(MaxBy(
                  keys, [](int k) { return k; }, std::greater<>()) -
                  keys.data(),
              3);
    std::vector<int> empty;
    EXPECT_EQ(MaxBy(empty, [](int k) { return k; }), nullptr);
}

TEST(CollectionText, StringSeparateJoinsWithoutOuterSeparators) {
    struct Case {
        std::vector<int> items;
        std::string expected;
    };
    const std::vector<Case> cases = {{{}, ""}, {{7}, "7"}, {{1, 2, 3}, "1, 2, 3"}};
    for (const auto& c : cases)
        EXPECT_EQ(StringSeparate(c.items), c.expected);
    std::vector<Enemy> enemies = {{"Slime"}, {"Bat"}};
    EXPECT_EQ(StringSeparate(enemies, &Enemy::Name, "|"), "Slime|Bat");
    EXPECT_EQ(StringSeparate(std::vector<double>{0.5, 2}, " "), "0.5 2");
}

TEST(CollectionList, PopHasAndIsNullOrEmpty) {
    std::vector<int> list = {1, 2};
    EXPECT_EQ(Pop(list), 2);
    EXPECT_EQ(list, std::vector<int>{1});
    EXPECT_TRUE(Has(list));
    EXPECT_FALSE(IsNullOrEmpty(list));
    Pop(list);
    // Emptiness and a null list are told apart by their messages, whereas Has and IsNullOrEmpty
    // treat both alike.
    EXPECT_EQ(AssertionText([&] { Pop(list); }), "Assertion failure: List was empty");
    std::vector<int>* missing = nullptr;
    EXPECT_EQ(AssertionText([&] { Pop(missing); }), "Assertion failure: List was null");
    EXPECT_FALSE(Has(list));
    EXPECT_FALSE(Has(missing));
    EXPECT_TRUE(IsNullOrEmpty(list));
    EXPECT_TRUE(IsNullOrEmpty(missing));
}

TEST(SliceView, EnumeratesItsRangeAndAssertsOnBadIndexes) {
    std::vector<std::string> lines = {"header", "row 2", "row 3"};
    // The end index is exclusive, so 1 to 3 covers the last two lines.
    Slice body(lines, 1, static_cast<int>(lines.size()));
    std::vector<std::string> seen;
    while (body.MoveNext())
        seen.push_back(body.Current());
    EXPECT_EQ(seen, (std::vector<std::string>{"row 2", "row 3"}));
    // A slice starts in front of its first item, and Reset goes back there, so MoveNext must be
    // called before Current is read.
    body.Reset();
    ASSERT_TRUE(body.MoveNext());
    EXPECT_EQ(body.Current(), "row 2");

    seen.clear();
    for (const auto& line : SliceMin(lines, 1))
        seen.push_back(line);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(SliceMax(lines, 1).Count(), 1);
    EXPECT_EQ(Slice(lines).Count(), 3);

    // Indexes count from the start of the slice: body[1] is lines[2]. The upper check also rejects
    // an index equal to the count, as body[2] shows.
    EXPECT_EQ(body[1], "row 3");
    EXPECT_EQ(AssertionText([&] { (void)body[-1]; }),
              "Assertion failure: Tried to index with a value that was less than zero: -1");
    EXPECT_EQ(AssertionText([&] { (void)body[2]; }),
              "Assertion failure: Tried to index with a value that was greater than the length of the slice: 2");

    // The range is not checked against the source on construction, so Count gives 5 - 2 = 3
    // although only one item exists. The assertion comes when MoveNext reaches index 3.
    Slice beyond(lines, 2, 5);
    EXPECT_EQ(beyond.Count(), 3);
    ASSERT_TRUE(beyond.MoveNext());
    EXPECT_EQ(AssertionText([&] { beyond.MoveNext(); }),
              "Assertion failure: Slice reached item 3 of a source with 3 items");
}

TEST(VxMathRound, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        int expected;
    };
    // A tie goes to the even number: 2.5 becomes 2 and 3.5 becomes 4. Values beyond the int range
    // stop at its limits instead of wrapping.
    const std::vector<Case> cases = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0},          {1.5, 2},
                                     {2.4, 2}, {2.6, 3}, {-0.4, 0},  {-2.6, -3}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
    for (const auto& c : cases) {
        EXPECT_EQ(VxMath::Round(c.value), c.expected) << c.value;
        if (std::abs(c.value) < 1e6) {
            EXPECT_EQ(VxMath::Round(static_cast<float>(c.value)), c.expected) << c.value;
        }
    }
    EXPECT_EQ(VxMath::Ceiling(2.1), 3);
    EXPECT_EQ(VxMath::Ceiling(-2.9), -2);
    EXPECT_EQ(VxMath::Abs(-3), 3);
    // The positive counterpart of INT32_MIN does not fit in an int, so the value comes back
    // unchanged and callers can still get a negative result.
    EXPECT_EQ(VxMath::Abs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(VxMath::Abs(-1.5f), 1.5f);
}

TEST(NumberExtensionsOps, MapClampAndModMod) {
    EXPECT_DOUBLE_EQ(NumberExtensions::Map(5.0, 0.0, 10.0, 100.0, 200.0), 150.0);
    // Inputs outside the source range are extrapolated, not clamped: 20 is twice the width of 0 to
    // 10, so the result is 100 + 2 * 100 = 300.
    EXPECT_DOUBLE_EQ(NumberExtensions::Map(20.0, 0.0, 10.0, 100.0, 200.0), 300.0);
    // A source range of zero width would divide by zero; the lower end of the target range is
    // returned for whatever input.
    for (double a : {-5.0, 0.0, 3.0, 1e9})
        EXPECT_EQ(NumberExtensions::Map(a, 2.0, 2.0, 7.0, 9.0), 7.0);
    EXPECT_EQ(NumberExtensions::Map(1.0f, 0.0f, 1.0f, 4.0f, 4.0f), 4.0f);
    EXPECT_EQ(NumberExtensions::Clamp(5, 0, 3), 3);
    EXPECT_EQ(NumberExtensions::Clamp(-5, 0, 3), 0);
    // When the bounds are swapped, the upper one wins.
    EXPECT_EQ(NumberExtensions::Clamp(2, 5, 1), 1);
    EXPECT_EQ(NumberExtensions::UpperClamp(9.5, 3.0), 3.0);
    EXPECT_EQ(NumberExtensions::LowerClamp(-1, 0), 0);
    struct Case {
        int x, m, expected;
    };
    // The result lies in 0 to m - 1 even for negative x. For -7 and 3 the C++ remainder is -1, and
    // adding 3 gives 2.
    for (const auto& c : std::vector<Case>{{-1, 5, 4}, {7, 5, 2}, {-10, 5, 0}, {0, 3, 0}, {-7, 3, 2}})
        EXPECT_EQ(NumberExtensions::ModMod(c.x, c.m), c.expected) << c.x << " mod " << c.m;
}

TEST(VectorExtensionsOps, DirectionsDistancesAndEdits) {
    Vector3 a{1, 2, 3}, b{4, 6, 3};
    // The difference is (3, 4, 0) with length 5, which gives 0.6 and 0.8.
    EXPECT_EQ(VectorExtensions::GetDirectionTo(a, b), (Vector3{0.6f, 0.8f, 0}));
    // Two equal points have no direction, and the zero vector is returned instead of a division by
    // zero length.
    EXPECT_EQ(VectorExtensions::GetDirectionTo(a, a), Vector3{});
    EXPECT_EQ(VectorExtensions::GetSqrDistanceTo(a, b), 25);
    EXPECT_EQ(VectorExtensions::GetDistanceTo(a, b), 5);
    EXPECT_EQ(VectorExtensions::XZ(a), (Vector2{1, 3}));
    EXPECT_EQ(VectorExtensions::SetY(a, 9), (Vector3{1, 9, 3}));
    EXPECT_EQ(VectorExtensions::AddZ(a, 1), (Vector3{1, 2, 4}));
    EXPECT_EQ(VectorExtensions::Divide(b, Vector3{2, 3, 1}), (Vector3{2, 2, 3}));
}

} // namespace quorrel
