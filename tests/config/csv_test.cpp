/*
 * Tests the CSV reader from the bottom up: text into lines, a line into raw values, values into
 * typed fields, and rows into lists or dictionaries. A bad cell arrives as a SheetError that
 * carries the sheet, row and column, with the header as row 1, or is collected in a list when the
 * caller passes one. A column missing from the header is logged as a warning for every row, and
 * its field keeps the default.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/csv.h"
#include "config/game_enums.h"
#include "foundation/log_stream.h"

namespace quorrel {
namespace {

// Has a field for each kind of value under test. Text and Int start at values that are neither
// empty nor zero, so a test can tell a kept default from a field that was cleared.
struct Probe {
    static constexpr std::string_view TypeName = "Probe";
    std::string Text = "default";
    int32_t Int = 7;
    int64_t Long = 0;
    float Float = 0;
    double Double = 0;
    bool Flag = false;
    Stat Kind = Stat::INVALID;

    // Ties each column name to its field. R is deduced, so the same list serves const and mutable
    // records; a field missing here would not be loaded.
    template <class R, class F> static void Columns(R& r, F&& f) {
        f("Text", r.Text);
        f("Int", r.Int);
        f("Long", r.Long);
        f("Float", r.Float);
        f("Double", r.Double);
        f("Flag", r.Flag);
        f("Kind", r.Kind);
    }
};

// A sheet holding only `column`, with `cell` as its single row.
std::string OneCell(const std::string& column, const std::string& cell) {
    return column + "\n" + cell;
}

TEST(CsvLines, SplitsAtEveryLineBreakKeepingEmptyPieces) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A carriage return followed by a line feed is one break, but the reverse order is two, hence
    // the empty piece in the last case. Text without a break, even empty text, is one piece.
    std::vector<Case> cases = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n", {"a", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n\r\n", {"", "", ""}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSV::GetCsvLines(c.text), c.lines) << c.text;
}

TEST(CsvRowValues, CommasInsideQuotesStayInTheValue) {
    struct Case {
        std::string line;
        std::vector<std::string> values;
    };
    // The quotes are still part of the value at this stage, doubled ones included; the outer ones
    // come off when the value is converted.
    std::vector<Case> cases = {
        {"", {""}},
        {"a,\"b,c\",d", {"a", "\"b,c\"", "d"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"1,000\",x", {"\"1,000\"", "x"}},
        {"\"say \"\"hi, you\"\"\",z", {"\"say \"\"hi, you\"\"\"", "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSV::GetRowValues(c.line), c.values) << c.line;
}

TEST(CsvValues, ConvertEachKind) {
    struct Case {
        std::string column;
        std::string cell;
        std::function<bool(const Probe&)> holds;
    };
    // A quoted empty cell sets Text to empty, unlike a cell with nothing in it, which keeps the
    // default. A written backslash and n become a line break. Names joined by a comma in a Kind
    // cell combine into one number, here 3.
    std::vector<Case> cases = {
        {"Text", "\"b,c\"", [](const Probe& p) { return p.Text == "b,c"; }},
        {"Text", "Line1\\nLine2", [](const Probe& p) { return p.Text == "Line1\nLine2"; }},
        {"Text", "\"\"", [](const Probe& p) { return p.Text.empty(); }},
        {"Text", "\"say \"\"hi\"\"\"", [](const Probe& p) { return p.Text == "say \"\"hi"; }},
        {"Int", " 42 ", [](const Probe& p) { return p.Int == 42; }},
        {"Int", "-5", [](const Probe& p) { return p.Int == -5; }},
        {"Int", "+5", [](const Probe& p) { return p.Int == 5; }},
        {"Long", "9000000000", [](const Probe& p) { return p.Long == 9000000000LL; }},
        {"Float", "1.5e2", [](const Probe& p) { return p.Float == 150.0f; }},
        {"Double", "\"1,000\"", [](const Probe& p) { return p.Double == 1000.0; }},
        {"Double", " -0.25 ", [](const Probe& p) { return p.Double == -0.25; }},
        {"Flag", "TRUE", [](const Probe& p) { return p.Flag; }},
        {"Flag", " False ", [](const Probe& p) { return !p.Flag; }},
        {"Kind", "DAMAGE", [](const Probe& p) { return p.Kind == Stat::DAMAGE; }},
        {"Kind", " 3 ", [](const Probe& p) { return p.Kind == Stat::ENEMY_HEALTH; }},
        {"Kind", "\"DAMAGE,MONEY\"", [](const Probe& p) { return static_cast<int>(p.Kind) == 3; }},
    };
    for (const auto& c : cases) {
        auto rows = CSV::LoadSheet<Probe>(OneCell(c.column, c.cell));
        ASSERT_EQ(rows.size(), 1u) << c.cell;
        EXPECT_TRUE(c.holds(rows[0])) << c.column << " <- " << c.cell;
    }
}

TEST(CsvValues, AQuotedThousandsSeparatorReadsAsOneThousandInEveryNumberColumn) {
    for (std::string column : {"Int", "Long", "Float", "Double"}) {
        auto rows = CSV::LoadSheet<Probe>(OneCell(column, "\"1,000\""));
        ASSERT_EQ(rows.size(), 1u) << column;
        const Probe& p = rows[0];
        double read = column == "Int" ? p.Int : column == "Long" ? p.Long : column == "Float" ? p.Float : p.Double;
        EXPECT_EQ(read, 1000.0) << column;
    }
    EXPECT_EQ(CSV::LoadSheet<Probe>(OneCell("Long", "\"-12,345,678\""))[0].Long, -12345678);
    struct Refused {
        std::string column;
        std::string cell;
    };
    // A comma needs digits on both sides. The last Int case fails for its fraction, since its
    // comma is well placed.
    std::vector<Refused> refused = {
        {"Int", "\"1,,000\""},    {"Int", "\",1000\""},    {"Int", "\"1000,\""},    {"Int", "\"1,000.0\""},
        {"Double", "\"1,,000\""}, {"Double", "\",1000\""}, {"Double", "\"1000,\""},
    };
    for (const auto& r : refused)
        EXPECT_THROW(CSV::LoadSheet<Probe>(OneCell(r.column, r.cell)), SheetError) << r.column << " <- " << r.cell;
}

TEST(CsvValues, EmptyCellKeepsTheDefault) {
    auto rows = CSV::LoadSheet<Probe>("Text,Int,Kind\n,,");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text, "default");
    EXPECT_EQ(rows[0].Int, 7);
    EXPECT_EQ(rows[0].Kind, Stat::INVALID);
}

TEST(CsvValues, ValuesThatDoNotConvertNameSheetRowAndColumn) {
    struct Case {
        std::string column;
        std::string cell;
    };
    // 3000000000 is past the int32_t maximum of 2147483647, and 1e999 is past the float range. The
    // words nan and 0x10 are refused although the C library's strtod accepts them, and enum names
    // must match in case: damage fails where DAMAGE loads.
    std::vector<Case> cases = {
        {"Int", "abc"},     {"Int", "\"\""},     {"Int", "3000000000"},   {"Int", "1.5"},          {"Long", "12x"},
        {"Float", "1e999"}, {"Float", "\",5\""}, {"Double", "\"1.0,5\""}, {"Double", "nan"},       {"Flag", "yes"},
        {"Kind", "damage"}, {"Kind", "99"},      {"Kind", "\"\""},        {"Kind", "\"DAMAGE,\""}, {"Double", "0x10"},
    };
    for (const auto& c : cases) {
        // The first data row leaves the tested cell empty, which is allowed, so the error has to
        // name the second one, row 3.
        std::string text = "Text," + c.column + "\nfirst,\nsecond," + c.cell;
        try {
            CSV::LoadSheet<Probe>(text, "Probes");
            ADD_FAILURE() << c.column << " <- " << c.cell << " loaded";
        } catch (const SheetError& error) {
            EXPECT_EQ(error.Sheet, "Probes");
            EXPECT_EQ(error.Row, 3) << c.cell;
            EXPECT_EQ(error.Column, c.column);
            EXPECT_NE(std::string(error.what()).find("Sheet \"Probes\", row 3, column \"" + c.column + "\""),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(CsvSheet, EmptyTextAndHeaderOnlyYieldNoRecords) {
    for (std::string text : {"", "Text,Int", "Text,Int\n", "Text,Int\r\n"})
        EXPECT_TRUE(CSV::LoadSheet<Probe>(text).empty()) << text;
}

TEST(CsvSheet, ATrailingLineBreakAddsNoRowButABlankLineInsideIsAShortRow) {
    EXPECT_EQ(CSV::LoadSheet<Probe>("Text,Int\na,1\nb,2\n").size(), 2u);
    try {
        // The blank line is row 3 and has one empty value: enough for Text, but none for Int, so
        // Int is the column named.
        CSV::LoadSheet<Probe>("Text,Int\na,1\n\nb,2", "Probes");
        ADD_FAILURE() << "a blank line loaded";
    } catch (const SheetError& error) {
        EXPECT_EQ(error.Row, 3);
        EXPECT_EQ(error.Column, "Int");
    }
}

TEST(CsvSheet, HeaderNamesAreExactOrderIsFreeAndTheLaterDuplicateWins) {
    LogCapture log;
    // Int stands twice in the header; the first row holds 1 and 2 for it and yields 2, from the
    // later column.
    auto rows = CSV::LoadSheet<Probe>("Int,Extra,Text,Int\n1,ignored,a,2\n3,ignored,b,4");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Int, 2);
    EXPECT_EQ(rows[1].Int, 4);
    EXPECT_EQ(rows[1].Text, "b");
    // Long, Float, Double, Flag and Kind are missing: five warnings per row; the extra column says nothing.
    EXPECT_EQ(log.Count(LogLevel::Warning), 10u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Failed to find Kind in the csv for Probe... skipping"));

    LogCapture blanks;
    // The space before Text is part of the header name, so the column does not match and the field
    // keeps its default.
    auto padded = CSV::LoadSheet<Probe>(" Text,Int\nx,1\ny,2");
    EXPECT_EQ(padded[0].Text, "default");
    size_t textWarnings = 0;
    for (const auto& entry : blanks.Entries())
        textWarnings += entry.Text == "Failed to find Text in the csv for Probe... skipping";
    EXPECT_EQ(textWarnings, 2u);
}

TEST(CsvSheet, DictionaryRefusesARepeatedKey) {
    auto map = CSV::LoadSheetDictionary<Probe>(
        "Text,Int\nb,1\na,2", [](const Probe& p) { return p.Text; }, "Probes", "Text");
    ASSERT_EQ(map.size(), 2u);
    // The sheet's order is kept: b comes first although a sorts before it.
    EXPECT_EQ(map.begin()->first, "b");
    try {
        CSV::LoadSheetDictionary<Probe>(
            "Text,Int\na,1\nb,2\na,3", [](const Probe& p) { return p.Text; }, "Probes", "Text");
        ADD_FAILURE() << "a repeated key loaded";
    } catch (const SheetError& error) {
        // Names the row of the repeat, not row 2 where the key first stood.
        EXPECT_EQ(error.Row, 4);
        EXPECT_EQ(error.Column, "Text");
    }
}

TEST(CsvSheet, CollectingRowsSkipsBadRowsAndReportsEach) {
    std::vector<SheetError> errors;
    // With a list for errors the load goes on past bad rows instead of throwing. Rows 3 and 5
    // fail, on x and on a quoted empty cell; c keeps its sheet row 4 although it is second in the
    // result.
    auto rows = CSV::LoadSheetRows<Probe>("Text,Int\na,1\nb,x\nc,3\nd,\"\"", "Probes", &errors);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Row, 4);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].Row, 3);
    EXPECT_EQ(errors[1].Row, 5);
}

} // namespace
} // namespace quorrel
