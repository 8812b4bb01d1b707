// One table of the plug-in in the host's report mark-up: the seven-column specification made from
// the report's width, the header and row lines, and the calls that add the table.
//
//   ReportMarkup table(report);              // asks the width first
//   std::u16string header = ReportMarkup::headerLine({caption});
//   table.print(header, ReportMarkup::indentedRow({sentence}));
//
// Texts go into the lines as they are: the mark-up has no escape that the host is known to
// accept, so a "|" or ";" inside a caption or unit reaches the report builder unchanged.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostServices.h"

#include <initializer_list>
#include <string>
#include <string_view>

class ReportMarkup {
public:
    // The width question of the width query (IReport 11).
    static constexpr LONG WidthQuery = 10;
    // The table settings made before each table.
    static constexpr LONG TableFormat = 7;
    static constexpr SHORT TableBorder = 0;
    static constexpr LONG TableSpacing = 1;
    // The fixed columns: the indent (first and last) and the caption column.
    static constexpr LONG IndentWidth = 560;
    static constexpr LONG CaptionWidth = 2240;

    // Asks report for its width; a report that cannot answer counts as width 0.
    explicit ReportMarkup(IReport* report);

    // The width of each of the four variable columns for a report of width reportWidth:
    // (reportWidth - 3360) / 4, truncated toward zero.
    static LONG variableColumnWidth(LONG reportWidth) noexcept;
    // "<+560|<2240|>+w|>+w|^+w|<+!w|<+560;"
    static std::u16string columnSpecification(LONG reportWidth);
    // "|{\i\b a}|{\i\b b};": an empty first cell, then each caption in italic bold.
    static std::u16string headerLine(std::initializer_list<std::u16string_view> captions);
    // "|      a|b|c;": an empty first cell, six blanks before the first text, cells joined by "|".
    static std::u16string indentedRow(std::initializer_list<std::u16string_view> cells);

    LONG reportWidth() const noexcept { return m_width; }
    const std::u16string& columns() const noexcept { return m_columns; }

    // Adds the table with header and row; an empty row prints nothing. A failing call is passed
    // over and the next one made.
    void print(const std::u16string& header, const std::u16string& row) const;

private:
    ComPtr<IReport> m_report;
    LONG m_width = 0;
    std::u16string m_columns;
};
