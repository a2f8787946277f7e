/*
 * Keeps one current settings record and one list of overrides, each in a function-local static,
 * and converts records to and from JSON. The field list in GameSettings::Fields drives the
 * conversions and the lookup by name, so a field added there is picked up here with no further
 * code. Overrides go onto a candidate record first, and the candidate becomes current only once
 * each of them has converted.
 */
#include "config/game_settings.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "config/csv.h"

namespace quorrel {

namespace {

GameSettings& Current() {
    static GameSettings settings;
    return settings;
}

// The shortest digits that read back as the same float, so 0.1f is written 0.1.
double FloatForJson(float value) {
    // Widening 0.1f directly would give 0.10000000149011612 in the JSON; going through its
    // shortest text gives the double 0.1 instead.
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = value;
    std::from_chars(buffer, written.ptr, widened);
    return widened;
}

[[noreturn]] void WrongType(const char* member, std::string_view expected, const nlohmann::json& found) {
    throw std::runtime_error("GameSettings member \"" + std::string(member) + "\" should be " + std::string(expected) +
                             " but is " + found.dump());
}

// A missing or null member leaves the field as it was. The type of the field, not of the JSON
// value, picks the branch below.
template <class T> void ReadMember(const nlohmann::json& json, const char* member, T& field) {
    auto at = json.find(member);
    if (at == json.end() || at->is_null())
        return;
    const nlohmann::json& value = *at;
    if (value.is_string() && !std::is_same_v<T, std::string>) {
        // Numbers and switches written as text read as sheet cells do.
        try {
            CSV::SetValueFromString(field, value.get<std::string>());
        } catch (const CsvValueError& error) {
            WrongType(member, error.what(), value);
        }
        return;
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string())
            WrongType(member, "a string", value);
        field = value.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            WrongType(member, "true or false", value);
        field = value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!value.is_number())
            WrongType(member, "a whole number", value);
        double number = value.get<double>();
        if (value.is_number_float() && std::trunc(number) != number)
            WrongType(member, "a whole number", value);
        // Unsigned values are compared as integers, the others as doubles, which hold 32-bit
        // limits exactly. For an int32_t field 5.0 is stored as 5, while 5.5 and 3000000000 are
        // refused.
        if (value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<T>::max())
                                       : (number < static_cast<double>(std::numeric_limits<T>::min()) ||
                                          number > static_cast<double>(std::numeric_limits<T>::max())))
            WrongType(member, "a 32-bit whole number", value);
        field = value.is_number_float() ? static_cast<T>(number) : static_cast<T>(value.get<int64_t>());
    } else {
        if (!value.is_number())
            WrongType(member, "a number", value);
        double number = value.get<double>();
        // Tests the narrowed value: 1e39 is finite as a double but does not fit a float, so it is
        // refused.
        if (!std::isfinite(static_cast<T>(number)))
            WrongType(member, "a finite 32-bit number", value);
        field = static_cast<T>(number);
    }
}

} // namespace

GameSettings& GameSettings::Instance() {
    return Current();
}

namespace {

std::vector<GameSettings::Override>& CurrentOverrides() {
    static std::vector<GameSettings::Override> overrides;
    return overrides;
}

// Applied in list order, so the last of two entries with one name wins. A throw leaves earlier
// entries applied, hence callers pass a record that is not yet current.
void ApplyOverrides(GameSettings& settings, const std::vector<GameSettings::Override>& overrides) {
    for (const auto& o : overrides)
        if (!settings.SetField(o.Name, o.Value))
            throw std::invalid_argument("unknown setting \"" + o.Name + "\"");
}

} // namespace

// Assigns into the same object, so references from Instance() stay valid and see the new values.
void GameSettings::SetInstance(GameSettings settings) {
    ApplyOverrides(settings, CurrentOverrides());
    Current() = std::move(settings);
}

// Starts from the current record, so values set by an earlier list stay until SetInstance brings
// in a new record.
void GameSettings::SetOverrides(std::vector<Override> overrides) {
    GameSettings current = Current();
    ApplyOverrides(current, overrides);
    CurrentOverrides() = std::move(overrides);
    Current() = std::move(current);
}

const std::vector<GameSettings::Override>& GameSettings::Overrides() {
    return CurrentOverrides();
}

bool GameSettings::SetField(std::string_view name, std::string_view rawValue) {
    bool found = false;
    // Fields cannot stop early; `found` makes the remaining visits do nothing.
    Fields(*this, [&](const char* field, auto& value) {
        if (!found && name == field) {
            found = true;
            CSV::SetValueFromString(value, rawValue);
        }
    });
    return found;
}

nlohmann::ordered_json GameSettings::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    Fields(*this, [&json](const char* field, const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>)
            json[field] = FloatForJson(value);
        else
            json[field] = value;
    });
    return json;
}

GameSettings GameSettings::FromJson(const nlohmann::json& json) {
    if (!json.is_object())
        throw std::runtime_error("GameSettings should be a JSON object but is " + json.dump());
    // Starts from the defaults, not from the current record.
    GameSettings settings;
    Fields(settings, [&json](const char* field, auto& value) { ReadMember(json, field, value); });
    return settings;
}

} // namespace quorrel
