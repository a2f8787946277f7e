/*
 * Exercises ProtectedInt and ProtectedDouble as replacements for int32_t and double in arithmetic,
 * comparison and conversion, with fixed results where plain int arithmetic would be undefined. It
 * then follows them through JSON: the saved form, the refusal of malformed members, and what a
 * load yields after saved fields were edited. A holder carries a value and a fallback, each stored
 * beside its own check fields. A damaged value is recovered if the remaining fields allow it,
 * otherwise the fallback is read, and 0 if that is broken too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "foundation/log_stream.h"
#include "foundation/protected_value.h"

namespace quorrel {

using nlohmann::ordered_json;

// Turns the availability of To<T> into a compile-time bool, so a refused conversion can be
// asserted without breaking the build. This sees only what overload resolution rejects, so the
// refusal has to be part of the declaration of To, not an assertion inside its body.
template <class T>
concept DoubleConvertsTo = requires(const ProtectedDouble& d) {
    d.template To<T>();
};

TEST(ProtectedIntOps, ArithmeticWrapsAndDivisionNeverFails) {
    const int32_t Min = std::numeric_limits<int32_t>::min(), Max = std::numeric_limits<int32_t>::max();
    struct Case {
        ProtectedInt actual;
        int32_t expected;
    };
    // Overflow wraps modulo 2^32, so Max + 1 is Min and Min / -1 stays Min. Dividing by zero gives
    // 0, while the remainder by zero gives the left operand. Shift counts use their low five bits:
    // 33 acts as 1, so 1 << 33 is 2. Wider input keeps its low 32 bits, and narrower input extends
    // by its own signedness: int16_t -2 stays -2, but char16_t 0xFFFF becomes 65535.
    const std::vector<Case> cases = {
        {ProtectedInt(7) + 3, 10},
        {ProtectedInt(7) - ProtectedInt(10), -3},
        {ProtectedInt(7) * -2, -14},
        {ProtectedInt(Max) + 1, Min},
        {ProtectedInt(Min) - 1, Max},
        {ProtectedInt(7) / 2, 3},
        {ProtectedInt(-7) / 2, -3},
        {ProtectedInt(7) / 0, 0},
        {ProtectedInt(Min) / -1, Min},
        {ProtectedInt(7) % 0, 7},
        {ProtectedInt(-7) % 3, -1},
        {ProtectedInt(Min) % -1, 0},
        {ProtectedInt(6) & 3, 2},
        {ProtectedInt(6) | 3, 7},
        {ProtectedInt(6) ^ ProtectedInt(3), 5},
        {ProtectedInt(1) << 33, 2},
        {ProtectedInt(-8) >> 1, -4},
        {-ProtectedInt(Min), Min},
        {~ProtectedInt(0), -1},
        {10 - ProtectedInt(4), 6},
        {ProtectedInt(int64_t(1) << 32 | 1), 1},
        {ProtectedInt(static_cast<int16_t>(-2)), -2},
        {ProtectedInt(u'\xFFFF'), 65535},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].actual.Value(), cases[i].expected) << "case " << i;
}

TEST(ProtectedIntOps, ResultsKeepTheLeftFallbackAndCompoundFormsWork) {
    ProtectedInt level(3, 9);
    EXPECT_EQ((level + 1).DefaultValue(), 9);
    // The left operand is a plain int with no fallback to pass on, so the result has 0 and not the
    // 9 of the right operand.
    EXPECT_EQ((1 + level).DefaultValue(), 0);
    // Runs to (3 + 2) * 2 - 1 = 9. The compound forms change the holder in place, so its fallback
    // must still be 9 afterwards.
    level += 2;
    level *= ProtectedInt(2);
    level -= 1;
    EXPECT_EQ(level, 9);
    EXPECT_EQ(level.DefaultValue(), 9);
    EXPECT_EQ(level++, 9);
    EXPECT_EQ(++level, 11);
    EXPECT_EQ(--level, 10);
    level <<= 1;
    EXPECT_EQ(level, 20);
    // Mixing with wider or floating-point numbers gives the plain number, as it would for int.
    EXPECT_DOUBLE_EQ(level * 1.5, 30.0);
    EXPECT_EQ(level + int64_t(1) * 5000000000LL, 5000000020LL);
}

TEST(ProtectedIntOps, ComparisonsUseValuesOnly) {
    ProtectedInt a(5), b(5, 77), c(6);
    EXPECT_EQ(a, b);
    // Equal holders still differ in their stored fields, so equality and hashing must go through
    // the value and never compare the fields directly.
    EXPECT_NE(a.m_value_rand, b.m_value_rand);
    EXPECT_LT(a, c);
    EXPECT_GE(c, 6);
    EXPECT_TRUE(4 < a);
    EXPECT_TRUE(a == 5.0);
    EXPECT_TRUE(a > -1);
    EXPECT_TRUE(a < 5u + 1u);
    EXPECT_EQ(std::hash<ProtectedInt>()(a), std::hash<int32_t>()(5));
    // a and b collapse into one entry although their fallbacks differ, which works only while
    // equal holders also hash alike.
    std::unordered_set<ProtectedInt> set = {a, b, c};
    EXPECT_EQ(set.size(), 2u);
}

TEST(ProtectedIntOps, ConversionsToPlainTypes) {
    // Only a positive number counts as true here, unlike the built-in conversion, where -5 would
    // be true.
    EXPECT_FALSE(ProtectedInt(-5).To<bool>());
    EXPECT_FALSE(ProtectedInt(0).To<bool>());
    EXPECT_TRUE(ProtectedInt(1).To<bool>());
    EXPECT_EQ(ProtectedInt(0x1234).To<uint8_t>(), 0x34);
    EXPECT_EQ(ProtectedInt(-1).To<uint16_t>(), 0xFFFF);
    EXPECT_EQ(ProtectedInt(-1).To<int64_t>(), -1);
    EXPECT_EQ(ProtectedInt(-1).To<uint64_t>(), std::numeric_limits<uint64_t>::max());
    // Narrowing keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(ProtectedInt(70000).To<int16_t>(), static_cast<int16_t>(70000 - 65536));
    EXPECT_EQ(static_cast<int64_t>(ProtectedInt(-3)), -3);
    EXPECT_FLOAT_EQ(ProtectedInt(3).To<float>(), 3.0f);
    EXPECT_EQ(ProtectedInt(-42).To<std::string>(), "-42");
    // For dates the integer is a count with ten million units to the second, so this lands one
    // second after the start of year 1.
    EXPECT_EQ(ProtectedInt(10'000'000).To<LocalDateTime>(), (LocalDateTime{1, 1, 1, 0, 0, 1}));
    int32_t plain = ProtectedInt(12);
    EXPECT_EQ(plain, 12);
    static_assert(!std::is_convertible_v<double, ProtectedInt>, "no implicit conversion from double");
}

TEST(ProtectedDoubleOps, IeeeArithmeticAndComparisons) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DOUBLE_EQ((ProtectedDouble(1.5) + 2).Value(), 3.5);
    EXPECT_DOUBLE_EQ((ProtectedDouble(1.5) * ProtectedDouble(4)).Value(), 6.0);
    EXPECT_DOUBLE_EQ((ProtectedDouble(5.5) % 2).Value(), 1.5);
    // The remainder takes the sign of the left operand, as std::fmod does: -5.5 is -2 * 2 - 1.5.
    EXPECT_DOUBLE_EQ((ProtectedDouble(-5.5) % 2).Value(), -1.5);
    // Unlike ProtectedInt, division by zero follows IEEE rules and gives infinity, or NaN for 0 /
    // 0.
    EXPECT_EQ((ProtectedDouble(1) / 0).Value(), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan((ProtectedDouble(0) / 0.0).Value()));
    EXPECT_DOUBLE_EQ((ProtectedDouble(2) + ProtectedInt(3)).Value(), 5.0);
    EXPECT_DOUBLE_EQ((100 - ProtectedDouble(1)).Value(), 99.0);

    ProtectedDouble money(10, 1);
    money += 5;
    money /= 3;
    EXPECT_DOUBLE_EQ(money, 5.0);
    EXPECT_DOUBLE_EQ(money.DefaultValue(), 1.0);
    EXPECT_DOUBLE_EQ((-money).Value(), -5.0);
    EXPECT_DOUBLE_EQ((++money).Value(), 6.0);

    // Both n < 1.0 and n >= 1.0 must be false, so >= cannot be written as the negation of <.
    ProtectedDouble n(nan);
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
    EXPECT_FALSE(n < 1.0);
    EXPECT_FALSE(n >= 1.0);
    EXPECT_TRUE(ProtectedDouble(2) > ProtectedInt(1));
    EXPECT_TRUE(ProtectedDouble(2) == 2);
    EXPECT_TRUE(ProtectedDouble(1e6) < 1e7f);
}

TEST(ProtectedDoubleOps, ConversionsTruncateTowardZero) {
    EXPECT_EQ(static_cast<int64_t>(ProtectedDouble(2.5)), 2);
    EXPECT_EQ(static_cast<int64_t>(ProtectedDouble(-2.5)), -2);
    // A number beyond the int64_t range stops at the limit, whereas the narrow types below drop
    // the fraction and then keep the low bits: 300.7 becomes 300, then 300 - 256 = 44.
    EXPECT_EQ(static_cast<int64_t>(ProtectedDouble(1e300)), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(static_cast<int16_t>(ProtectedDouble(70000.9)), static_cast<int16_t>(70000 - 65536));
    EXPECT_EQ(static_cast<char16_t>(ProtectedDouble(-1.0)), u'\xFFFF');
    EXPECT_EQ(ProtectedDouble(300.7).To<uint8_t>(), 44);
    EXPECT_TRUE(ProtectedDouble(0.1).To<bool>());
    EXPECT_FALSE(ProtectedDouble(-0.1).To<bool>());
    EXPECT_EQ(ProtectedDouble(0.1 + 0.2).To<std::string>(), "0.30000000000000004");
    EXPECT_EQ(ProtectedDouble(12345).To<LocalDateTime>(), LocalDateTime::MinValue());
    // 2^53 + 1 has no exact double and rounds to the even neighbour, 2^53.
    EXPECT_EQ(ProtectedDouble(int64_t(1) << 53 | 1).Value(), 9007199254740992.0);
    static_assert(!DoubleConvertsTo<int32_t> && !DoubleConvertsTo<uint64_t>, "wide integer conversions refused");
    static_assert(DoubleConvertsTo<uint8_t> && DoubleConvertsTo<float>);
    double plain = ProtectedDouble(0.25);
    EXPECT_EQ(plain, 0.25);
}

TEST(ProtectedJson, NineMembersInSavedOrderRoundTrip) {
    ProtectedInt level(7);
    ordered_json j = level;
    std::vector<std::string> names;
    // ordered_json iterates in insertion order, so comparing the name list also fixes the order in
    // which members are written.
    for (auto it = j.begin(); it != j.end(); ++it)
        names.push_back(it.key());
    EXPECT_EQ(names, (std::vector<std::string>{"__m_value", "__m_value_comp", "__m_value_rand", "__m_value_checksum",
                                               "__m_default_value", "__m_default_value_comp", "__m_default_value_rand",
                                               "__m_default_value_checksum", "__m_compromised"}));
    EXPECT_EQ(j["__m_value"], 7);
    EXPECT_EQ(j["__m_default_value"], 0);
    EXPECT_EQ(j["__m_compromised"], false);
    EXPECT_EQ(j.get<ProtectedInt>(), 7);

    ProtectedDouble money(1234.5, 0.5);
    ordered_json d = money;
    EXPECT_EQ(d.begin().key(), "m_value");
    // The double is saved as its 64-bit pattern in an integer, so reading the member as an
    // ordinary number would give a wrong amount.
    EXPECT_EQ(d["m_value"].get<int64_t>(), std::bit_cast<int64_t>(1234.5));
    EXPECT_TRUE(d["m_compromised"].is_boolean());
    ProtectedDouble back = d.get<ProtectedDouble>();
    EXPECT_EQ(back, 1234.5);
    EXPECT_EQ(back.DefaultValue(), 0.5);
    // nlohmann::json sorts its keys, so this load succeeds only if members are looked up by name
    // and not by position.
    nlohmann::json plainJson = money;
    EXPECT_EQ(plainJson.get<ProtectedDouble>(), 1234.5);
}

TEST(ProtectedJson, MissingMembersKeepTheirValuesAndBadMembersAreRefused) {
    ProtectedInt level(7, 2);
    ordered_json j = level;
    j.erase("__m_compromised");
    ProtectedInt target(7, 2);
    // get_to loads into an existing object, which is how a member absent from the JSON can keep
    // what the target already held.
    ordered_json(j).get_to(target);
    EXPECT_EQ(target, 7);

    struct Case {
        ordered_json json;
        std::string message;
    };
    const std::vector<Case> cases = {
        {ordered_json(5), "ProtectedInt must be a JSON object, found number"},
        {ordered_json{{"__m_value", "7"}},
         "ProtectedInt member \"__m_value\" must be an integer that fits 32 bits, found string"},
        {ordered_json{{"__m_value_rand", 1.5}},
         "ProtectedInt member \"__m_value_rand\" must be an integer that fits 32 bits, found 1.5"},
        {ordered_json{{"__m_value", 1LL << 40}},
         "ProtectedInt member \"__m_value\" must be an integer that fits 32 bits, found 1099511627776"},
        {ordered_json{{"__m_compromised", 0}},
         "ProtectedInt member \"__m_compromised\" must be a boolean, found number"},
    };
    for (const auto& c : cases) {
        ProtectedInt kept(11, 4);
        try {
            c.json.get_to(kept);
            ADD_FAILURE() << c.json.dump() << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        // A refused load must leave the target untouched, value and fallback alike, even though
        // the exception comes out of the middle of loading.
        EXPECT_EQ(kept, 11) << c.json.dump();
        EXPECT_EQ(kept.DefaultValue(), 4) << c.json.dump();
    }
}

TEST(ProtectedTamper, HandEditedValuesNoLongerReadAsTheEdit) {
    LogStream::Get().SetEcho(false, true);
    struct Case {
        std::string name;
        std::function<void(ordered_json&)> edit;
        int32_t expected;
    };
    // Saved value 7, fallback 3.
    const std::vector<Case> cases = {
        {"untouched", [](ordered_json&) {}, 7},
        {"value edited", [](ordered_json& j) { j["__m_value"] = 999999; }, 7},
        {"value and its comp edited",
         [](ordered_json& j) {
             j["__m_value"] = 999999;
             j["__m_value_comp"] = 123;
         },
         3},
        {"everything of the value edited",
         [](ordered_json& j) {
             j["__m_value"] = 999999;
             j["__m_value_comp"] = 0;
             j["__m_value_rand"] = 0;
             j["__m_value_checksum"] = 0;
         },
         3},
        {"value and fallback broken",
         [](ordered_json& j) {
             j["__m_value_checksum"] = 1;
             j["__m_default_value_checksum"] = 1;
         },
         0},
    };
    for (const auto& c : cases) {
        ordered_json j = ProtectedInt(7, 3);
        c.edit(j);
        // A fresh capture for each case keeps the warning counts apart.
        LogCapture capture;
        ProtectedInt loaded = j.get<ProtectedInt>();
        EXPECT_EQ(loaded.Value(), c.expected) << c.name;
        EXPECT_EQ(capture.Count(LogLevel::Warning), c.name == "untouched" ? 0u : 1u) << c.name;
        // The holder is rewritten with what it read, so later reads agree and stay quiet.
        EXPECT_EQ(loaded.Value(), c.expected) << c.name;
        EXPECT_EQ(loaded.m_value, c.expected) << c.name;
        EXPECT_LE(capture.Count(LogLevel::Warning), 1u) << c.name;
    }
}

TEST(ProtectedTamper, EditedDoubleFallsBackAndMemoryEditsAreCaught) {
    LogStream::Get().SetEcho(false, true);
    LogCapture capture;
    ordered_json j = ProtectedDouble(250.0, 1.0);
    // The edit uses the saved bit-pattern form. Only this field changes, so the load restores 250
    // and does not resort to the fallback 1.
    j["m_value"] = std::bit_cast<int64_t>(1e30);
    EXPECT_EQ(j.get<ProtectedDouble>().Value(), 250.0);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "ProtectedDouble holding 1E+30 did not match its check data"));

    ProtectedInt gems(40);
    // Writing the field directly skips the check data, and the next read notices the mismatch and
    // returns 40.
    gems.m_value = 40000;
    EXPECT_EQ(gems, 40);
}

} // namespace quorrel
