/*
 * Turns sheet text into typed values in stages: text is cut into lines, lines into raw values that
 * keep their quotes, and a raw value is cleaned before it is converted. The numeric setters and
 * the TryParse functions share two parsers, which remove grouping commas and a leading plus and
 * then demand that std::from_chars use up everything left. A failed conversion travels as
 * CsvValueError: the TryParse functions turn it into false, while the setters let it through to
 * the sheet loader, which adds the row and column. Fields are assigned after a conversion has
 * succeeded, so a refused value leaves them unchanged.
 */
#include "config/csv.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "foundation/log_stream.h"

namespace quorrel {

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

[[noreturn]] void ThrowNotA(std::string_view cleaned, std::string_view kind) {
    throw CsvValueError(Quoted(cleaned) + " is not " + std::string(kind));
}

// Commas may group the digits of the whole part ("1,000", "12,345,678"): each one needs a digit on both sides and
// must come before any decimal point or exponent. They are dropped; anything else is refused.
std::string DropDigitGroupCommas(std::string_view cleaned, std::string_view kind) {
    // Blanks are trimmed here for every number, but the error quotes the untrimmed text.
    std::string_view trimmed = TrimBlanks(cleaned);
    std::string text;
    text.reserve(trimmed.size());
    bool inWholePart = true;
    for (size_t i = 0; i < trimmed.size(); ++i) {
        char c = trimmed[i];
        // Once cleared, the flag stays cleared, so "1.5,000" and "1e1,0" are refused at the comma.
        if (c == '.' || c == 'e' || c == 'E')
            inWholePart = false;
        if (c == ',') {
            // Looks at the output built so far, in which earlier commas are already gone. "1,,000"
            // fails at its first comma because no digit follows. The length of a group is not
            // checked: "1,5" is read as 15.
            bool digitBefore = !text.empty() && std::isdigit(static_cast<unsigned char>(text.back()));
            bool digitAfter = i + 1 < trimmed.size() && std::isdigit(static_cast<unsigned char>(trimmed[i + 1]));
            if (!inWholePart || !digitBefore || !digitAfter)
                ThrowNotA(cleaned, kind);
            continue;
        }
        text.push_back(c);
    }
    return text;
}

std::string_view DropLeadingPlus(std::string_view number) {
    // std::from_chars accepts a minus but no plus. The plus of "+-5" is kept on purpose so that
    // from_chars refuses it instead of reading -5; a lone "+" is refused in the same way.
    if (!number.empty() && number.front() == '+' && number.size() > 1 && number[1] != '-')
        number.remove_prefix(1);
    return number;
}

template <class I> I ParseInteger(std::string_view cleaned, std::string_view kind) {
    // This string owns the characters that `text` views, so it must live until parsing is done.
    std::string digits = DropDigitGroupCommas(cleaned, kind);
    std::string_view text = DropLeadingPlus(digits);
    I value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars succeeds on a valid beginning, so the end must be compared as well: "12abc"
    // and "3.5" stop early and are refused. A number out of range sets the error: "3,000,000,000"
    // fits 64 bits but not 32.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        ThrowNotA(cleaned, kind);
    return value;
}

// Digits with "." as decimal point and an optional exponent.
template <class F> F ParseReal(std::string_view cleaned, std::string_view kind) {
    std::string digits = DropDigitGroupCommas(cleaned, kind);
    std::string_view number = DropLeadingPlus(digits);
    F value{};
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // std::from_chars also reads "inf" and "nan" as numbers; the last test refuses them.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        ThrowNotA(cleaned, kind);
    return value;
}

} // namespace

// Row and column appear in the message only when given, as in: Sheet "Items", row 3, column "Id":
// problem. The base class is initialised first, so the message is built before the strings are
// moved into the members.
SheetError::SheetError(std::string sheet, int row, std::string column, std::string problem)
    : std::runtime_error("Sheet \"" + sheet + "\"" + (row > 0 ? ", row " + std::to_string(row) : std::string()) +
                         (column.empty() ? std::string() : ", column \"" + column + "\"") + ": " + problem),
      Sheet(std::move(sheet)), Row(row), Column(std::move(column)), Problem(std::move(problem)) {}

std::vector<std::string> CSV::GetCsvLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Added even when empty, so the result has at least one line and LoadSheetRows can read
    // lines[0] for an empty text.
    lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> CSV::GetRowValues(std::string_view line) {
    // A comma separates only when an even number of quotes follows it on the line.
    size_t quotesAfter = 0;
    // Counting all quotes first lets the loop below count down instead of rescanning at each
    // comma. In a,"b,c",d the commas have 2, 1 and 0 quotes after them, so the middle one does not
    // separate.
    for (char c : line)
        quotesAfter += c == '"';
    std::vector<std::string> values;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotesAfter;
        } else if (line[i] == ',' && quotesAfter % 2 == 0) {
            values.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    values.emplace_back(line.substr(start));
    return values;
}

std::map<std::string, int, std::less<>> CSV::GetHeaderMappingsForCSV(std::string_view headerLine) {
    std::map<std::string, int, std::less<>> header;
    int position = 0;
    // Repeated and empty names advance the position too, so it stays an index into a row's values:
    // "a,b,a" gives b 1 and a 2.
    for (std::string& name : Split(headerLine, ','))
        header[std::move(name)] = position++;
    return header;
}

std::vector<std::string> CSV::Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        // Without a further separator, `at` is npos and substr cuts the length to what is left.
        // After a trailing separator `start` equals the size, which substr allows, so "a:" gives
        // "a" and an empty piece.
        parts.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

std::string CSV::CleanValue(std::string_view value) {
    // Takes off every quote at an end, not just one pair; quotes inside the value stay.
    while (!value.empty() && value.front() == '"')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == '"')
        value.remove_suffix(1);
    std::string cleaned;
    cleaned.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            cleaned.push_back('\n');
            ++i;
        } else {
            cleaned.push_back(value[i]);
        }
    }
    return cleaned;
}

void CSV::SetValueFromString(std::string& field, std::string_view value) {
    // The test is on the raw value: a cell holding just two quotes is not empty, so it sets a
    // string to empty text and makes a number fail.
    if (!value.empty())
        field = CleanValue(value);
}

void CSV::SetValueFromString(int32_t& field, std::string_view value) {
    if (!value.empty())
        field = ParseInteger<int32_t>(CleanValue(value), "a 32-bit integer");
}

void CSV::SetValueFromString(int64_t& field, std::string_view value) {
    if (!value.empty())
        field = ParseInteger<int64_t>(CleanValue(value), "a 64-bit integer");
}

void CSV::SetValueFromString(float& field, std::string_view value) {
    if (!value.empty())
        field = ParseReal<float>(CleanValue(value), "a 32-bit number");
}

void CSV::SetValueFromString(double& field, std::string_view value) {
    if (!value.empty())
        field = ParseReal<double>(CleanValue(value), "a 64-bit number");
}

void CSV::SetValueFromString(bool& field, std::string_view value) {
    if (value.empty())
        return;
    std::string cleaned = CleanValue(value);
    std::string_view text = TrimBlanks(cleaned);
    if (EqualsIgnoreCase(text, "true"))
        field = true;
    else if (EqualsIgnoreCase(text, "false"))
        field = false;
    else
        ThrowNotA(cleaned, "true or false");
}

namespace {
// `out` is written after `parse` returns, so a refused text leaves it alone. The text is not
// passed through CleanValue, so a quoted number gives false.
template <class N, class P> bool TryParse(std::string_view text, N& out, P parse) {
    try {
        out = parse(std::string(text));
        return true;
    } catch (const CsvValueError&) {
        return false;
    }
}
} // namespace

bool CSV::TryParseInt32(std::string_view text, int32_t& out) {
    return TryParse(text, out, [](const std::string& t) { return ParseInteger<int32_t>(t, "a 32-bit integer"); });
}
bool CSV::TryParseInt64(std::string_view text, int64_t& out) {
    return TryParse(text, out, [](const std::string& t) { return ParseInteger<int64_t>(t, "a 64-bit integer"); });
}
bool CSV::TryParseFloat(std::string_view text, float& out) {
    return TryParse(text, out, [](const std::string& t) { return ParseReal<float>(t, "a 32-bit number"); });
}
bool CSV::TryParseDouble(std::string_view text, double& out) {
    return TryParse(text, out, [](const std::string& t) { return ParseReal<double>(t, "a 64-bit number"); });
}

void CSV::WarnMissingColumn(std::string_view field, std::string_view typeName) {
    // The data check recognises this warning by its opening words "Failed to find "; changing them
    // here alone would make it miss absent columns.
    LogStream::Get().Write(LogLevel::Warning, "Failed to find " + std::string(field) + " in the csv for " +
                                                  std::string(typeName) + "... skipping");
}

void CSV::ThrowEnumError(std::string_view cleaned, std::string_view enumName) {
    ThrowNotA(cleaned, "a member of " + std::string(enumName));
}

} // namespace quorrel
