/*
 * Holds an integer or double with check data beside it: a random mask, the value XORed with that
 * mask, and a checksum over value and mask. A holder has two such slots, the value and its
 * default. Construction seals both through Repair; reading opens both through Check and, on a
 * mismatch, reseals the holder with the values it settled on before returning. JSON conversion
 * moves the raw fields without checking them, so a mismatch in loaded data comes to light at the
 * first read.
 */
#include "foundation/protected_value.h"

#include <atomic>
#include <bit>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "foundation/text_form.h"
#include "foundation/vx.h"
#include "foundation/vx_math.h"

namespace quorrel {

namespace detail {

namespace {

// The same input gives the same output, which Checksum relies on, and different inputs give
// different outputs because each step is reversible.
uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Masks come from a counter of their own, so making holders never moves any game or cosmetic random sequence.
uint64_t NextMask() {
    // Relaxed order is enough: threads need distinct counter values, not any ordering of other
    // memory.
    static std::atomic<uint64_t> counter{0x6a09e667f3bcc909ULL};
    return SplitMix(counter.fetch_add(0x9e3779b97f4a7c15ULL, std::memory_order_relaxed));
}

// Checksums are saved with the holders, so changing this key or the mixing makes existing saves
// fail their check, and both slots would then read as 0.
constexpr uint64_t ChecksumKey = 0x3c6ef372fe94f82bULL;

template <class S> S Checksum(S value, S rand) {
    using U = std::make_unsigned_t<S>;
    // Going through the unsigned type avoids sign extension: a 32-bit -1 enters as 0xFFFFFFFF, not
    // as 64 set bits. The second round ties the result to the mask, so a checksum fits one value
    // and mask pair.
    uint64_t mixed = SplitMix(static_cast<uint64_t>(static_cast<U>(value)) ^ ChecksumKey);
    mixed = SplitMix(mixed ^ static_cast<uint64_t>(static_cast<U>(rand)));
    return static_cast<S>(static_cast<U>(mixed));
}

} // namespace

template <class S> void SealProtected(S value, S& comp, S& rand, S& checksum) {
    using U = std::make_unsigned_t<S>;
    U mask = static_cast<U>(NextMask());
    // The lower 32 bits of a nonzero 64-bit number can still be zero, and a zero mask would leave
    // comp equal to the plain value.
    if (mask == 0)
        mask = 1;
    rand = static_cast<S>(mask);
    comp = static_cast<S>(static_cast<U>(value) ^ mask);
    checksum = Checksum(value, rand);
}

// Accepts the plain value if comp and checksum both agree, else tries the value rebuilt from comp.
// With value 5 and mask 3, comp is 6; if the value field then reads 9, 9^3 is 10 and not 6, but
// 6^3 gives 5, which the checksum confirms. On false, out is left unset and the caller must supply
// a value.
template <class S> bool OpenProtected(S value, S comp, S rand, S checksum, S& out) {
    using U = std::make_unsigned_t<S>;
    if (static_cast<S>(static_cast<U>(value) ^ static_cast<U>(rand)) == comp && Checksum(value, rand) == checksum) {
        out = value;
        return true;
    }
    auto vouched = static_cast<S>(static_cast<U>(comp) ^ static_cast<U>(rand));
    if (Checksum(vouched, rand) == checksum) {
        out = vouched;
        return true;
    }
    return false;
}

// The template bodies live in this file, so only these two widths can be linked from elsewhere.
template void SealProtected<int32_t>(int32_t, int32_t&, int32_t&, int32_t&);
template void SealProtected<int64_t>(int64_t, int64_t&, int64_t&, int64_t&);
template bool OpenProtected<int32_t>(int32_t, int32_t, int32_t, int32_t, int32_t&);
template bool OpenProtected<int64_t>(int64_t, int64_t, int64_t, int64_t, int64_t&);

} // namespace detail

namespace {

// Verifies both slots of a holder; when either disagrees with its check data, logs once and hands back the value
// and fallback to rewrite the holder with.
template <class S> struct Verdict {
    S Value;
    S Fallback;
    bool Intact;
};

// The fallback is settled first because a lost value takes it over: with a sound default of 7 the
// value reads 7, and with both lost it reads 0.
template <class H, class S, class T> Verdict<S> Check(const H& h, const char* typeName, T toText) {
    S value, fallback;
    bool valueOk = detail::OpenProtected(h.m_value, h.m_value_comp, h.m_value_rand, h.m_value_checksum, value);
    bool fallbackOk = detail::OpenProtected(h.m_default_value, h.m_default_value_comp, h.m_default_value_rand,
                                            h.m_default_value_checksum, fallback);
    if (!fallbackOk)
        fallback = 0;
    if (!valueOk)
        value = fallback;
    // Opening can succeed with a rebuilt value, so the stored fields are compared too; otherwise
    // such a holder would pass as intact and not be rewritten.
    bool intact = valueOk && fallbackOk && value == h.m_value && fallback == h.m_default_value;
    if (!intact)
        Vx::LogWarning("% holding % did not match its check data and now reads as %", typeName, toText(h.m_value),
                       toText(value));
    return {value, fallback, intact};
}

std::string IntText(int32_t v) {
    return std::to_string(v);
}
// Doubles are held as their 64-bit patterns, which would be unreadable in the log as integers.
std::string BitsText(int64_t bits) {
    return DoubleToText(std::bit_cast<double>(bits));
}

template <class J> std::string JsonTypeName(const J& j) {
    return j.type_name();
}

// A missing member keeps the field's present value. For 32 bits, 2147483647 fits and 2147483648
// throws; 3.0 throws as well, being a floating-point number in JSON.
template <class S, class J> void ReadMember(const J& j, const char* typeName, const char* name, S& field) {
    auto it = j.find(name);
    if (it == j.end())
        return;
    bool fits = false;
    if (it->is_number_integer()) {
        // Unsigned numbers are compared as such, since one above the int64_t maximum would change
        // its value if read as signed.
        if (it->is_number_unsigned())
            fits = it->template get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<S>::max());
        else {
            auto v = it->template get<int64_t>();
            fits = v >= std::numeric_limits<S>::min() && v <= std::numeric_limits<S>::max();
        }
    }
    if (!fits)
        throw std::invalid_argument(std::string(typeName) + " member \"" + name + "\" must be an integer that fits " +
                                    std::to_string(sizeof(S) * 8) + " bits, found " +
                                    (it->is_number() ? it->dump() : JsonTypeName(*it)));
    field = static_cast<S>(it->template get<int64_t>());
}

// Strict about type: 0 or 1 in place of a boolean throws.
template <class J> void ReadFlag(const J& j, const char* typeName, const char* name, bool& field) {
    auto it = j.find(name);
    if (it == j.end())
        return;
    if (!it->is_boolean())
        throw std::invalid_argument(std::string(typeName) + " member \"" + name + "\" must be a boolean, found " +
                                    JsonTypeName(*it));
    field = it->template get<bool>();
}

// Saved member names, in saved order, for each holder type.
constexpr const char* IntNames[9] = {
    "__m_value",         "__m_value_comp",         "__m_value_rand",         "__m_value_checksum",
    "__m_default_value", "__m_default_value_comp", "__m_default_value_rand", "__m_default_value_checksum",
    "__m_compromised"};
// Positions matter, as the writer and reader index both tables alike: 0 to 3 are the value slot, 4
// to 7 the default slot, 8 the flag.
constexpr const char* DoubleNames[9] = {
    "m_value",         "m_value_comp",         "m_value_rand",         "m_value_checksum",
    "m_default_value", "m_default_value_comp", "m_default_value_rand", "m_default_value_checksum",
    "m_compromised"};

template <class J, class H> void WriteHolder(J& j, const H& h, const char* const (&names)[9]) {
    // An ordered_json keeps this insertion order, while a plain json sorts members by name.
    j = J::object();
    j[names[0]] = h.m_value;
    j[names[1]] = h.m_value_comp;
    j[names[2]] = h.m_value_rand;
    j[names[3]] = h.m_value_checksum;
    j[names[4]] = h.m_default_value;
    j[names[5]] = h.m_default_value_comp;
    j[names[6]] = h.m_default_value_rand;
    j[names[7]] = h.m_default_value_checksum;
    j[names[8]] = h.m_compromised;
}

// Members absent from the JSON keep their old contents, so the result can be a mix. Loading only
// "__m_value": 9 over a holder of 5 leaves the check data for 5, and the next Value() warns and
// returns 5.
template <class J, class H> void ReadHolder(const J& j, H& h, const char* typeName, const char* const (&names)[9]) {
    if (!j.is_object())
        throw std::invalid_argument(std::string(typeName) + " must be a JSON object, found " + JsonTypeName(j));
    // Read into a copy first so a bad member leaves the holder as it was.
    H copy = h;
    ReadMember(j, typeName, names[0], copy.m_value);
    ReadMember(j, typeName, names[1], copy.m_value_comp);
    ReadMember(j, typeName, names[2], copy.m_value_rand);
    ReadMember(j, typeName, names[3], copy.m_value_checksum);
    ReadMember(j, typeName, names[4], copy.m_default_value);
    ReadMember(j, typeName, names[5], copy.m_default_value_comp);
    ReadMember(j, typeName, names[6], copy.m_default_value_rand);
    ReadMember(j, typeName, names[7], copy.m_default_value_checksum);
    ReadFlag(j, typeName, names[8], copy.m_compromised);
    h = copy;
}

} // namespace

ProtectedInt::ProtectedInt(int32_t initialValue, int32_t defaultValue) {
    Repair(initialValue, defaultValue);
}

// Const because reads call it, so even a read may rewrite the fields. Each call draws new masks,
// so sealing the same number twice stores different check data.
void ProtectedInt::Repair(int32_t value, int32_t fallback) const {
    m_value = value;
    detail::SealProtected(value, m_value_comp, m_value_rand, m_value_checksum);
    m_default_value = fallback;
    detail::SealProtected(fallback, m_default_value_comp, m_default_value_rand, m_default_value_checksum);
}

int32_t ProtectedInt::Value() const {
    auto verdict = Check<ProtectedInt, int32_t>(*this, "ProtectedInt", IntText);
    // Once repaired, the holder passes its next check, so one mismatch isn't logged at every read.
    if (!verdict.Intact)
        Repair(verdict.Value, verdict.Fallback);
    return verdict.Value;
}

// Repairs both slots, not just the default it returns.
int32_t ProtectedInt::DefaultValue() const {
    auto verdict = Check<ProtectedInt, int32_t>(*this, "ProtectedInt", IntText);
    if (!verdict.Intact)
        Repair(verdict.Value, verdict.Fallback);
    return verdict.Fallback;
}

std::string ProtectedInt::ToString() const {
    return std::to_string(Value());
}

ProtectedDouble::ProtectedDouble(double initialValue, double defaultValue) {
    Repair(initialValue, defaultValue);
}

void ProtectedDouble::Repair(double value, double fallback) const {
    // Working on bits keeps -0.0 and NaN exactly, and lets a NaN compare equal to itself in Check.
    m_value = std::bit_cast<int64_t>(value);
    detail::SealProtected(m_value, m_value_comp, m_value_rand, m_value_checksum);
    m_default_value = std::bit_cast<int64_t>(fallback);
    detail::SealProtected(m_default_value, m_default_value_comp, m_default_value_rand, m_default_value_checksum);
}

double ProtectedDouble::Value() const {
    auto verdict = Check<ProtectedDouble, int64_t>(*this, "ProtectedDouble", BitsText);
    if (!verdict.Intact)
        Repair(std::bit_cast<double>(verdict.Value), std::bit_cast<double>(verdict.Fallback));
    return std::bit_cast<double>(verdict.Value);
}

double ProtectedDouble::DefaultValue() const {
    auto verdict = Check<ProtectedDouble, int64_t>(*this, "ProtectedDouble", BitsText);
    if (!verdict.Intact)
        Repair(std::bit_cast<double>(verdict.Value), std::bit_cast<double>(verdict.Fallback));
    return std::bit_cast<double>(verdict.Fallback);
}

int32_t ProtectedDouble::TruncateToInt32(double v) {
    return VxMath::TruncateSaturated<int32_t>(v);
}

// Keeps the low 16 bits of the 32-bit result, so 70000.0 becomes 4464 and 40000.0 becomes -25536.
ProtectedDouble::operator int16_t() const {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(TruncateToInt32(Value()))));
}

ProtectedDouble::operator char16_t() const {
    return static_cast<char16_t>(static_cast<uint32_t>(TruncateToInt32(Value())));
}

// Converts straight to 64 bits, because a detour through TruncateToInt32 would lose amounts above
// 2147483647.
ProtectedDouble::operator int64_t() const {
    return VxMath::TruncateSaturated<int64_t>(Value());
}

std::string ProtectedDouble::ToString() const {
    return DoubleToText(Value());
}

template <class Json> void to_json(Json& j, const ProtectedInt& v) {
    WriteHolder(j, v, IntNames);
}
template <class Json> void from_json(const Json& j, ProtectedInt& v) {
    ReadHolder(j, v, "ProtectedInt", IntNames);
}
template <class Json> void to_json(Json& j, const ProtectedDouble& v) {
    WriteHolder(j, v, DoubleNames);
}
template <class Json> void from_json(const Json& j, ProtectedDouble& v) {
    ReadHolder(j, v, "ProtectedDouble", DoubleNames);
}

// Both JSON kinds are instantiated for each holder; another basic_json type would need its own
// lines here to link.
template void to_json(nlohmann::json&, const ProtectedInt&);
template void to_json(nlohmann::ordered_json&, const ProtectedInt&);
template void from_json(const nlohmann::json&, ProtectedInt&);
template void from_json(const nlohmann::ordered_json&, ProtectedInt&);
template void to_json(nlohmann::json&, const ProtectedDouble&);
template void to_json(nlohmann::ordered_json&, const ProtectedDouble&);
template void from_json(const nlohmann::json&, ProtectedDouble&);
template void from_json(const nlohmann::ordered_json&, ProtectedDouble&);

} // namespace quorrel
