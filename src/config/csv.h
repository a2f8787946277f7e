#pragma once
// The sheet reader: turns the CSV text of one sheet into definition records. The first line names the columns;
// every further line becomes one record whose `Columns` are filled from the columns of the same names.
//
// Dialect: lines end at CR LF, CR or LF. A comma separates values only when the rest of the line after it holds
// an even number of double quotes, so quoted stretches may hold commas; quotes at both ends of a value are
// dropped and the two characters \n become a line break. Numbers use "." whatever the device's region.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/enum_text.h"
#include "config/ordered_map.h"

namespace quorrel {

// A cell value that does not convert to its field's kind.
class CsvValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A sheet that cannot be loaded; names the sheet, the row (its line number, the header being row 1; 0 when the
// problem is not in one row) and the column (empty when not in one column).
class SheetError : public std::runtime_error {
public:
    SheetError(std::string sheet, int row, std::string column, std::string problem);

    const std::string Sheet;
    const int Row;
    const std::string Column;
    const std::string Problem;
};

// One loaded record with the row it came from.
template <class T> struct SheetRow {
    int Row = 0;
    T Record;
};

class CSV {
public:
    // The text split at every CR LF, CR and LF; empty pieces are kept.
    static std::vector<std::string> GetCsvLines(std::string_view text);
    // The raw values of one line, quotes kept. An empty line yields one empty value.
    static std::vector<std::string> GetRowValues(std::string_view line);
    // Column name -> zero-based position; names are taken exactly as written and a repeated name keeps its
    // later position.
    static std::map<std::string, int, std::less<>> GetHeaderMappingsForCSV(std::string_view headerLine);

    // Converts one raw value into the field. An empty raw value leaves the field as it is; otherwise end quotes
    // are dropped and \n becomes a line break before converting. Throws CsvValueError.
    static void SetValueFromString(std::string& field, std::string_view value);
    static void SetValueFromString(int32_t& field, std::string_view value);
    static void SetValueFromString(int64_t& field, std::string_view value);
    static void SetValueFromString(float& field, std::string_view value);
    static void SetValueFromString(double& field, std::string_view value);
    static void SetValueFromString(bool& field, std::string_view value);
    // A member name (exact letter case) or a member's value; several separated by commas combine bitwise.
    template <DescribedEnum E> static void SetValueFromString(E& field, std::string_view value);

    // The text split at every separator, pieces kept as they are (handler data, lists in settings).
    static std::vector<std::string> Split(std::string_view text, char separator);

    // The value with end quotes dropped and \n turned into line breaks.
    static std::string CleanValue(std::string_view value);

    // Numbers in the sheets' invariant form, blanks around them ignored; false (out untouched) otherwise.
    static bool TryParseInt32(std::string_view text, int32_t& out);
    static bool TryParseInt64(std::string_view text, int64_t& out);
    static bool TryParseFloat(std::string_view text, float& out);
    static bool TryParseDouble(std::string_view text, double& out);

    // One record per row, in row order. A text that ends in a line break has no empty last row. A column that
    // the sheet lacks is warned about for every row and leaves the field at its default. Throws SheetError
    // for a value that does not convert or a row too short for a column; `sheet` names the sheet in it.
    template <class T> static std::vector<T> LoadSheet(std::string_view text, std::string_view sheet = {});
    // As LoadSheet, with each record's row. With `errors` given, a row that fails is recorded there and left
    // out, and loading goes on.
    template <class T>
    static std::vector<SheetRow<T>> LoadSheetRows(std::string_view text, std::string_view sheet,
                                                  std::vector<SheetError>* errors = nullptr);

    // As LoadSheet, keyed by keySelector(record) in row order. A repeated key throws SheetError naming
    // keyColumn.
    template <class T, class KeySelector>
    static auto LoadSheetDictionary(std::string_view text, KeySelector keySelector, std::string_view sheet = {},
                                    std::string_view keyColumn = {});

private:
    static void WarnMissingColumn(std::string_view field, std::string_view typeName);
    [[noreturn]] static void ThrowEnumError(std::string_view cleaned, std::string_view enumName);
};

template <DescribedEnum E> void CSV::SetValueFromString(E& field, std::string_view value) {
    if (value.empty())
        return;
    std::string cleaned = CleanValue(value);
    auto parsed = ParseEnumFlags<E>(cleaned);
    if (!parsed)
        ThrowEnumError(cleaned, EnumTypeName<E>());
    field = *parsed;
}

template <class T>
std::vector<SheetRow<T>> CSV::LoadSheetRows(std::string_view text, std::string_view sheet,
                                            std::vector<SheetError>* errors) {
    std::vector<std::string> lines = GetCsvLines(text);
    std::vector<SheetRow<T>> rows;
    const std::string sheetName(sheet.empty() ? T::TypeName : sheet);
    const auto header = GetHeaderMappingsForCSV(lines[0]);
    size_t lineCount = lines.size();
    if (lineCount > 1 && lines.back().empty())
        --lineCount;
    for (size_t line = 1; line < lineCount; ++line) {
        const std::vector<std::string> values = GetRowValues(lines[line]);
        const int row = static_cast<int>(line) + 1;
        SheetRow<T> loaded{row, T{}};
        try {
            T::Columns(loaded.Record, [&](const char* name, auto& field) {
                auto column = header.find(std::string_view(name));
                if (column == header.end()) {
                    WarnMissingColumn(name, T::TypeName);
                    return;
                }
                const size_t position = static_cast<size_t>(column->second);
                if (position >= values.size())
                    throw SheetError(sheetName, row, name,
                                     "the row has " + std::to_string(values.size()) +
                                         " values but the column is number " + std::to_string(position + 1));
                try {
                    SetValueFromString(field, values[position]);
                } catch (const CsvValueError& error) {
                    throw SheetError(sheetName, row, name, error.what());
                }
            });
        } catch (const SheetError& error) {
            if (!errors)
                throw;
            errors->push_back(error);
            continue;
        }
        rows.push_back(std::move(loaded));
    }
    return rows;
}

template <class T> std::vector<T> CSV::LoadSheet(std::string_view text, std::string_view sheet) {
    std::vector<T> records;
    for (auto& row : LoadSheetRows<T>(text, sheet))
        records.push_back(std::move(row.Record));
    return records;
}

template <class T, class KeySelector>
auto CSV::LoadSheetDictionary(std::string_view text, KeySelector keySelector, std::string_view sheet,
                              std::string_view keyColumn) {
    using Key = std::decay_t<decltype(keySelector(std::declval<const T&>()))>;
    OrderedMap<Key, T> map;
    std::vector<T> records = LoadSheet<T>(text, sheet);
    for (size_t i = 0; i < records.size(); ++i) {
        Key key = keySelector(records[i]);
        if (map.contains(key))
            throw SheetError(std::string(sheet.empty() ? T::TypeName : sheet), static_cast<int>(i) + 2,
                             std::string(keyColumn), "the key \"" + std::string(key) + "\" is used by an earlier row");
        map.emplace(key, std::move(records[i]));
    }
    return map;
}

} // namespace quorrel
