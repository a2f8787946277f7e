/*
 * Converts between records and JSON by picking a branch for each field's type at compile time.
 * WriteRecord and ReadRecord are the entry points; Write and Read beneath them call themselves for
 * nested records, list elements, optionals and shared pointers. Read passes down a path that grows
 * with each level and ends up in the error text. Lists, optionals and shared pointers are read
 * into a temporary first, so an error inside one leaves that field as it was.
 */
#pragma once
// Saved records as JSON. A record lists its fields once, in declaration order, through a static
// `Fields(record, visitor)`; the same list writes the members in that order and reads them back tolerantly:
// a missing member keeps the field's value, a member of the wrong type throws RecordFormatError naming the
// record path and the member.
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/protected_value.h"

namespace quorrel {

using RecordJson = nlohmann::ordered_json;

class RecordFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// RecordName alone marks a type as a record. Fields is not checked here, so a record without it
// fails to compile inside Write or Read.
template <class T>
concept SavedRecord = requires(T& record) {
    { T::RecordName } -> std::convertible_to<const char*>;
};

namespace record_json {

std::string TypeName(const nlohmann::json& value);
// Callers put no return after it and rely on it to throw.
[[noreturn]] void Fail(const std::string& path, const std::string& expected, const nlohmann::json& found);
// Shortest text that reads back as the same float, so 0.1f is saved as 0.1 and not 0.10000000149011612.
double FloatForJson(float value);

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T> RecordJson Write(const T& value);
template <class T> void Read(const nlohmann::json& json, T& value, const std::string& path);

template <class T> RecordJson Write(const T& value) {
    if constexpr (SavedRecord<T>) {
        RecordJson out = RecordJson::object();
        // RecordJson keeps insertion order, so members come out in the order in which Fields
        // visits them.
        T::Fields(value, [&out](const char* member, const auto& field) { out[member] = Write(field); });
        return out;
    } else if constexpr (std::is_same_v<T, ProtectedInt> || std::is_same_v<T, ProtectedDouble>) {
        RecordJson out;
        to_json(out, value);
        return out;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Tested before the general number branch because bool counts as an arithmetic type; in
        // Read the same order keeps it away from ReadInteger.
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        // Enums are saved by number, BreachTestGroup::Control as 2 for instance, so renumbering an
        // enumerator changes the meaning of existing saves.
        return static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatForJson(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (IsVector<T>::value) {
        RecordJson out = RecordJson::array();
        for (const auto& element : value) {
            out.push_back(Write(element));
        }
        return out;
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        // Null stands for an empty optional or pointer. Read turns it back into an empty optional,
        // but leaves a pointer unchanged.
        return value ? Write(*value) : RecordJson(nullptr);
    } else {
        // The condition depends on T, so it fires when an unsupported type is used and not when
        // the template is merely parsed.
        static_assert(sizeof(T) == 0, "no JSON form for this field type");
    }
}

template <class T> void ReadInteger(const nlohmann::json& json, T& value, const std::string& path) {
    if (json.is_number_integer()) {
        // Unsigned values are compared as unsigned, because a number above the int64 range would
        // turn negative if fetched as signed. For a 32-bit field, 3000000000 fails here, while -5
        // takes the signed path below.
        if (json.is_number_unsigned()) {
            const auto v = json.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                Fail(path, "an integer in range", json);
            }
            value = static_cast<T>(v);
            return;
        }
        const auto v = json.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            Fail(path, "an integer in range", json);
        }
        value = static_cast<T>(v);
        return;
    }
    if (json.is_number_float()) {
        const double v = json.get<double>();
        // A whole number written with a fraction is accepted: 3.0 reads as 3, while 3.5 falls
        // through to Fail.
        if (std::trunc(v) == v && v >= static_cast<double>(std::numeric_limits<T>::min()) &&
            v <= static_cast<double>(std::numeric_limits<T>::max())) {
            value = static_cast<T>(v);
            return;
        }
    }
    Fail(path, "an integer", json);
}

template <class T> void Read(const nlohmann::json& json, T& value, const std::string& path) {
    if constexpr (SavedRecord<T>) {
        if (json.is_null()) {
            // A null record keeps its current fields, unlike a null text or list, which becomes
            // empty.
            return;
        }
        if (!json.is_object()) {
            Fail(path, "an object", json);
        }
        T::Fields(value, [&json, &path](const char* member, auto& field) {
            // The lookup goes from the record's fields to the JSON, so members that Fields does
            // not name are ignored and are absent from the next write.
            auto it = json.find(member);
            if (it != json.end()) {
                Read(*it, field, path + "." + member);
            }
        });
    } else if constexpr (std::is_same_v<T, ProtectedInt> || std::is_same_v<T, ProtectedDouble>) {
        if (!json.is_object()) {
            Fail(path, "an object", json);
        }
        try {
            from_json(json, value);
        } catch (const std::exception& e) {
            // Rethrown with the path in front, so a damaged protected value can be found like
            // other format errors.
            throw RecordFormatError(path + ": " + e.what());
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            Fail(path, "true or false", json);
        }
        value = json.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        ReadInteger(json, raw, path);
        // Numbers without an enumerator are kept as they are, so code that switches on a loaded
        // enum must expect them.
        value = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(json, value, path);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) {
            Fail(path, "a number", json);
        }
        value = static_cast<T>(json.get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (json.is_null()) {
            value.clear();
        } else if (json.is_string()) {
            value = json.get<std::string>();
        } else {
            Fail(path, "a text", json);
        }
    } else if constexpr (IsVector<T>::value) {
        if (json.is_null()) {
            value.clear();
            return;
        }
        if (!json.is_array()) {
            Fail(path, "a list", json);
        }
        // The list is replaced, not merged: elements start from their defaults, and the old list
        // survives if one of them throws.
        T loaded;
        loaded.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            typename T::value_type element{};
            if constexpr (IsSharedPtr<typename T::value_type>::value) {
                // A null element leaves the pointer as it is, so it needs an object beforehand;
                // otherwise the list would hold a null pointer.
                element = std::make_shared<typename T::value_type::element_type>();
            }
            // Produces paths such as PlayerWorldData.Bonuses[1].Purchased, with the index counted
            // from 0.
            Read(json[i], element, path + "[" + std::to_string(i) + "]");
            loaded.push_back(std::move(element));
        }
        value = std::move(loaded);
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            value.reset();
            return;
        }
        // Starts from the present value, or a default one, so members missing from the JSON keep
        // what they had.
        typename T::value_type loaded = value.value_or(typename T::value_type{});
        Read(json, loaded, path);
        value = std::move(loaded);
    } else if constexpr (IsSharedPtr<T>::value) {
        // Shared entries are never absent: a null keeps the entry as it is.
        if (json.is_null()) {
            return;
        }
        // Reads into a copy and then swaps the pointer. Others that share the old entry keep the
        // old object and do not see the loaded values.
        auto loaded =
            value ? std::make_shared<typename T::element_type>(*value) : std::make_shared<typename T::element_type>();
        Read(json, *loaded, path);
        value = std::move(loaded);
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this field type");
    }
}

} // namespace record_json

template <SavedRecord T> RecordJson WriteRecord(const T& record) {
    return record_json::Write(record);
}

// Overwrites the fields of `record` that `json` names; throws RecordFormatError on a member of the wrong type.
template <SavedRecord T> void ReadRecord(const nlohmann::json& json, T& record) {
    // The record is filled in place: if a later member throws, the fields read before it keep
    // their new values.
    record_json::Read(json, record, T::RecordName);
}

} // namespace quorrel
