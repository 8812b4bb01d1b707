// The report table mark-up: column widths from the report's width, header and row lines, and the
// calls that add a table.
#include "RecordingReport.h"

#include "platform/automation/Conversions.h"
#include "velmoVORN/testdata/ReportMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string utf8(const std::u16string& text)
{
    return automation::toUtf8(text);
}

struct WidthCase {
    LONG reportWidth;
    LONG columnWidth;
};

// The fixed columns take 560 + 2240 + 560 = 3360 and four columns share the rest: (9760 - 3360) /
// 4 = 1600. Division drops the fraction toward zero, so 3357 gives -3 / 4 = 0 and 3356 gives -1.
// Rounding down would give -1 for both.
constexpr WidthCase width_cases[] = {
    {9760, 1600}, {3360, 0}, {3363, 0}, {3364, 1}, {3357, 0}, {3356, -1}, {0, -840}, {3368, 2},
};

TEST(ReportMarkupTest, VariableColumnsShareWhatTheFixedColumnsLeaveTruncatingTowardZero)
{
    for (const WidthCase& c : width_cases) {
        SCOPED_TRACE(c.reportWidth);
        EXPECT_EQ(ReportMarkup::variableColumnWidth(c.reportWidth), c.columnWidth);
    }
}

TEST(ReportMarkupTest, ColumnSpecificationHasSevenColumnsInFixedOrder)
{
    EXPECT_EQ(utf8(ReportMarkup::columnSpecification(9760)), "<+560|<2240|>+1600|>+1600|^+1600|<+!1600|<+560;");
    // A narrow report is not an error: the negative width goes into the specification as it is,
    // after the column's alignment signs.
    EXPECT_EQ(utf8(ReportMarkup::columnSpecification(3356)), "<+560|<2240|>+-1|>+-1|^+-1|<+!-1|<+560;");
}

// Each line starts with a separator and ends with a semicolon. Header cells are set in italic and
// bold, while a row gets six spaces before its first text. Empty cells keep their separators.
TEST(ReportMarkupTest, HeaderAndRowLinesLeaveTheFirstCellEmpty)
{
    EXPECT_EQ(utf8(ReportMarkup::headerLine({u"Configuration:"})), "|{\\i\\b Configuration:};");
    EXPECT_EQ(utf8(ReportMarkup::headerLine({u"Result:", u"Value", u"Unit"})),
              "|{\\i\\b Result:}|{\\i\\b Value}|{\\i\\b Unit};");
    EXPECT_EQ(utf8(ReportMarkup::indentedRow({u"No leads tested."})), "|      No leads tested.;");
    EXPECT_EQ(utf8(ReportMarkup::indentedRow({u"Mains", u"13", u"V"})), "|      Mains|13|V;");
    EXPECT_EQ(utf8(ReportMarkup::indentedRow({u"", u"", u""})), "|      ||;");
}

TEST(ReportMarkupTest, PrintAsksTheWidthFirstThenMakesTheSettingsAndAddsTheTable)
{
    ComPtr<RecordingReport> report = make<RecordingReport>(3364);
    ReportMarkup table(report.get());
    // The width was already asked for when the table was constructed, so "Width 10" comes first in
    // the list and appears once, although print needs the width again for the columns.
    EXPECT_EQ(table.reportWidth(), 3364);
    table.print(u"|{\\i\\b H};", u"|      R;");
    const std::vector<std::string> expected = {
        "Width 10",
        "TableFormat 7",
        "TableBorder 0",
        "TableSpacing 1",
        "AddTable <+560|<2240|>+1|>+1|^+1|<+!1|<+560; |{\\i\\b H}; |      R; 0 0 0",
    };
    EXPECT_EQ(report->calls(), expected);
}

TEST(ReportMarkupTest, AnEmptyRowPrintsNothingButTheWidthQuery)
{
    ComPtr<RecordingReport> report = make<RecordingReport>();
    ReportMarkup table(report.get());
    table.print(u"|{\\i\\b H};", u"");
    // The one recorded call comes from the constructor. With no row, print must leave out the
    // format settings as well as the table.
    EXPECT_EQ(report->calls(), std::vector<std::string>{"Width 10"});
}

TEST(ReportMarkupTest, AReportThatCannotTellItsWidthCountsAsWidthZero)
{
    ComPtr<RecordingReport> report = make<RecordingReport>();
    report->failWidth();
    ReportMarkup table(report.get());
    // With width 0 the shared columns come to (0 - 3360) / 4 = -840.
    EXPECT_EQ(utf8(table.columns()), "<+560|<2240|>+-840|>+-840|^+-840|<+!-840|<+560;");
    table.print(u"H;", u"R;");
    // The failed query does not stop printing: one width call, three settings and the table make
    // five. The search limited to position 0 tests how the last line begins.
    ASSERT_EQ(report->calls().size(), 5u);
    EXPECT_EQ(report->calls().back().rfind("AddTable <+560|<2240|>+-840", 0), 0u);
}

} // namespace
