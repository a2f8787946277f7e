/*
 * Builds the error texts for records that cannot be read and converts floats for writing, the
 * parts of the record reader and writer that need no template.
 */
#include "progression/record_json.h"

namespace quorrel::record_json {

// Numbers are quoted with their value because an integer can fail on range alone; texts, lists and
// objects are named by kind only.
std::string TypeName(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::array:
        return "a list";
    case nlohmann::json::value_t::string:
        return "a text";
    case nlohmann::json::value_t::boolean:
        return "a truth value";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "the integer " + value.dump();
    case nlohmann::json::value_t::number_float:
        return "the number " + value.dump();
    default:
        return "an unreadable value";
    }
}

void Fail(const std::string& path, const std::string& expected, const nlohmann::json& found) {
    throw RecordFormatError(path + ": expected " + expected + ", found " + TypeName(found));
}

double FloatForJson(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (error != std::errc()) {
        return value;
    }
    // Preset to the plain widening, which stays the result if parsing the text back fails.
    double widened = value;
    std::from_chars(buffer, end, widened);
    return widened;
}

} // namespace quorrel::record_json
