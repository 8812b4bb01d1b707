#include "workbench/services/report/ReportMarkup.h"

#include <QStringList>

#include <gtest/gtest.h>

using workbench::ReportMarkup;
using Alignment = ReportMarkup::Alignment;

namespace {

const QString configurationHeader = QStringLiteral("|{\\i\\b Configuration:};");
const QString resultHeader = QStringLiteral("|{\\i\\b Result:}|{\\i\\b Value}|{\\i\\b Unit};");

QStringList cellTexts(const ReportMarkup::Line& line)
{
    QStringList texts;
    for (const auto& cell : line.cells) texts.append(cell.plainText());
    return texts;
}

TEST(ReportMarkup, VariableColumnWidthTruncatesTowardZero)
{
    const struct {
        int pageWidth;
        int width;
    } cases[] = {{9760, 1600}, {3360, 0}, {3363, 0}, {3364, 1}, {3356, -1}, {3357, 0}, {3359, 0}, {9763, 1600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageWidth);
        EXPECT_EQ(ReportMarkup::variableColumnWidth(c.pageWidth), c.width);
    }
}

TEST(ReportMarkup, StandardSevenColumnsParseAndFillThePage)
{
    const QString columnText = ReportMarkup::standardColumns(9760);
    EXPECT_EQ(columnText, "<+560|<2240|>+1600|>+1600|^+1600|<+!1600|<+560;");
    const auto columns = ReportMarkup::parseColumns(columnText);
    ASSERT_TRUE(columns);
    const struct {
        Alignment alignment;
        bool plus;
        bool bang;
        int width;
    } expected[] = {
        {Alignment::Left, true, false, 560},    {Alignment::Left, false, false, 2240},
        {Alignment::Right, true, false, 1600},  {Alignment::Right, true, false, 1600},
        {Alignment::Centre, true, false, 1600}, {Alignment::Left, true, true, 1600},
        {Alignment::Left, true, false, 560},
    };
    ASSERT_EQ(columns->size(), std::size(expected));
    int total = 0;
    for (std::size_t i = 0; i < columns->size(); ++i) {
        SCOPED_TRACE(i);
        const auto& column = (*columns)[i];
        EXPECT_EQ(column.alignment, expected[i].alignment);
        EXPECT_EQ(column.plus, expected[i].plus);
        EXPECT_EQ(column.bang, expected[i].bang);
        EXPECT_EQ(column.width, expected[i].width);
        total += column.width;
    }
    EXPECT_EQ(total, 9760);
    EXPECT_EQ(ReportMarkup::standardColumns(3356), "<+560|<2240|>+-1|>+-1|^+-1|<+!-1|<+560;");
}

TEST(ReportMarkup, ColumnSpecificationErrors)
{
    const char* malformed[] = {
        "",           ";",          "<560",        "<;",         "x560;",        "<!560;", "<+!;",
        "<+560|;",    "<+560;;",    "<5a0;",       "<1234567890;", "<+-1;",       " <560;", "<560; ",
        "<560|>+-1;", "<+560|<2240|>+1600|>+1600|^+1600|<+!1600|<+560",
    };
    for (const char* columnText : malformed) {
        SCOPED_TRACE(columnText);
        EXPECT_FALSE(ReportMarkup::parseColumns(QString::fromUtf8(columnText)));
    }
    const auto single = ReportMarkup::parseColumns(u"^0;");
    ASSERT_TRUE(single);
    ASSERT_EQ(single->size(), 1u);
    EXPECT_EQ(single->front().alignment, Alignment::Centre);
    EXPECT_EQ(single->front().width, 0);
    EXPECT_TRUE(ReportMarkup::parseColumns(u"<123456789;"));
}

TEST(ReportMarkup, HeaderGroupsAreItalicBoldRuns)
{
    const auto configuration = ReportMarkup::parseLines(configurationHeader);
    ASSERT_TRUE(configuration);
    ASSERT_EQ(configuration->size(), 1u);
    const auto& cells = configuration->front().cells;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(cells[0].runs.empty());
    ASSERT_EQ(cells[1].runs.size(), 1u);
    EXPECT_EQ(cells[1].runs[0].text, "Configuration:");
    EXPECT_TRUE(cells[1].runs[0].italic);
    EXPECT_TRUE(cells[1].runs[0].bold);

    const auto result = ReportMarkup::parseLines(resultHeader);
    ASSERT_TRUE(result);
    EXPECT_EQ(cellTexts(result->front()), (QStringList{"", "Result:", "Value", "Unit"}));

    const auto mixed = ReportMarkup::parseLines(u"a{\\b b{\\i c}}d{\\i\ne};");
    ASSERT_TRUE(mixed);
    const auto& runs = mixed->front().cells.front().runs;
    ASSERT_EQ(runs.size(), 5u);
    const struct {
        const char* text;
        bool italic;
        bool bold;
    } expected[] = {{"a", false, false}, {"b", false, true}, {"c", true, true}, {"d", false, false}, {"\ne", true, false}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].text, expected[i].text);
        EXPECT_EQ(runs[i].italic, expected[i].italic);
        EXPECT_EQ(runs[i].bold, expected[i].bold);
    }
}

struct LinesCase {
    const char* name;
    const char16_t* text;
    std::vector<QStringList> lines;
};

TEST(ReportMarkup, LinesKeepEveryCharacterOfUnescapedTexts)
{
    const LinesCase cases[] = {
        {"empty text has no line", u"", {}},
        {"leading bar leaves the first cell empty", u"|a|b;", {{"", "a", "b"}}},
        {"only a terminator", u";", {{""}}},
        {"inner semicolon is text", u"|a;b|c;", {{"", "a;b", "c"}}},
        {"doubled final semicolon keeps one", u"|Ohm;;", {{"", "Ohm;"}}},
        {"lines separated by line breaks", u"|a;\r\n|b;\n|c;", {{"", "a"}, {"", "b"}, {"", "c"}}},
        {"last line may lack its terminator", u"|a|b", {{"", "a", "b"}}},
        {"braces without control word are text", u"{x}|}{;", {{"{x}", "}{"}}},
        {"backslashes outside a group opening are text", u"C:\\dir\\i|{\\b \\i};", {{"C:\\dir\\i", "\\i"}}},
        {"bar and semicolon inside a group are text", u"|{\\i\\b a|b;c};", {{"", "a|b;c"}}},
        {"six spaces of indent stay", u"|      Lead number 1 tested.;", {{"", "      Lead number 1 tested."}}},
        {"closing brace inside a caption", u"|{\\i\\b a}b};", {{"", "ab}"}}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = ReportMarkup::parseLines(QString::fromUtf16(c.text));
        ASSERT_TRUE(lines);
        std::vector<QStringList> texts;
        for (const auto& line : *lines) texts.push_back(cellTexts(line));
        EXPECT_EQ(texts, c.lines);
    }
}

TEST(ReportMarkup, UnclosedGroupOrUnknownControlWordDoesNotParse)
{
    for (const char16_t* text : {u"|{\\i\\b Configuration:;", u"|{\\x Configuration:};", u"{\\i {\\b a};",
                                 u"{\\bold a};"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(ReportMarkup::parseLines(QString::fromUtf16(text)));
        EXPECT_FALSE(ReportMarkup::parseTable(ReportMarkup::standardColumns(9760), text, u"|x;"));
    }
}

struct TableCase {
    const char* name;
    QString header;
    const char16_t* row;
    QStringList cells;
};

TEST(ReportMarkup, SurplusCellsJoinBackIntoTheLastUsedColumn)
{
    const TableCase cases[] = {
        {"result row as written", resultHeader, u"|      Resistance|0.12|Ohm;", {"", "      Resistance", "0.12", "Ohm"}},
        {"bar in the unit stays in the unit column", resultHeader, u"|      Resistance|0.12|O|hm;",
         {"", "      Resistance", "0.12", "O|hm"}},
        {"bars and semicolons in the unit", resultHeader, u"|      R|1|a|b;c|d;;", {"", "      R", "1", "a|b;c|d;"}},
        {"bar in the leads sentence", configurationHeader, u"|      Lead | 1 tested.;", {"", "      Lead | 1 tested."}},
        {"empty header uses all seven columns", "", u"1|2|3|4|5|6|7|8|9;", {"1", "2", "3", "4", "5", "6", "7|8|9"}},
        {"short row is left short", resultHeader, u"|x;", {"", "x"}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = ReportMarkup::parseTable(ReportMarkup::standardColumns(9760), c.header, c.row);
        ASSERT_TRUE(table);
        ASSERT_EQ(table->rows.size(), 1u);
        EXPECT_EQ(cellTexts(table->rows.front()), c.cells);
        // Nothing lost: the cells joined again give the row without its terminator.
        QString row = QString::fromUtf16(c.row);
        row.chop(1);
        EXPECT_EQ(cellTexts(table->rows.front()).join(u'|'), row);
    }
}

TEST(ReportMarkup, UsedColumnsFollowTheHeader)
{
    const QString columnText = ReportMarkup::standardColumns(9760);
    EXPECT_EQ(ReportMarkup::parseTable(columnText, configurationHeader, u"|x;")->usedColumns, 2);
    EXPECT_EQ(ReportMarkup::parseTable(columnText, resultHeader, u"|x;")->usedColumns, 4);
    EXPECT_EQ(ReportMarkup::parseTable(columnText, u"", u"|x;")->usedColumns, 7);
    // A header wider than the column specification is itself joined into the last column.
    const auto wide = ReportMarkup::parseTable(u"<100|<100;", u"a|{\\b b}|c;", u"1|2|3;");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->usedColumns, 2);
    EXPECT_EQ(cellTexts(wide->header.front()), (QStringList{"a", "b|c"}));
    EXPECT_TRUE(wide->header.front().cells[1].runs.front().bold);
    EXPECT_EQ(cellTexts(wide->rows.front()), (QStringList{"1", "2|3"}));
}

} // namespace
