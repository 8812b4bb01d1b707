/*
 * Builds the column, header and row texts of a report table and hands them to the report. The
 * constructor asks for the width once and derives the column text from it, so one object can print
 * several tables with the same columns.
 */
#include "velmoVORN/testdata/ReportMarkup.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"

#include <cstdint>

namespace {

std::u16string decimal(LONG value)
{
    return automation::toUtf16(std::to_string(value));
}

} // namespace

ReportMarkup::ReportMarkup(IReport* report) : m_report(report)
{
    // A failure is ignored here, and the columns are computed from whatever m_width then holds, so
    // the query has to come first.
    if (m_report) ignore_failure(m_report->get_Width(WidthQuery, &m_width));
    m_columns = columnSpecification(m_width);
}

LONG ReportMarkup::variableColumnWidth(LONG reportWidth) noexcept
{
    // 64-bit, so that no width overflows; C++ division truncates toward zero.
    const std::int64_t fixed = 2 * std::int64_t{IndentWidth} + CaptionWidth;
    // A width of 10000 gives (10000 - 3360) / 4 = 1660. For 10003 the result is also 1660, and the
    // 3 units left over go to no column.
    return static_cast<LONG>((std::int64_t{reportWidth} - fixed) / 4);
}

std::u16string ReportMarkup::columnSpecification(LONG reportWidth)
{
    const std::u16string w = decimal(variableColumnWidth(reportWidth));
    return u"<+" + decimal(IndentWidth) + u"|<" + decimal(CaptionWidth) + u"|>+" + w + u"|>+" + w + u"|^+" + w +
           u"|<+!" + w + u"|<+" + decimal(IndentWidth) + u";";
}

std::u16string ReportMarkup::headerLine(std::initializer_list<std::u16string_view> captions)
{
    std::u16string line;
    for (std::u16string_view caption : captions) {
        line += u"|{\\i\\b ";
        line += caption;
        line += u"}";
    }
    return line + u";";
}

std::u16string ReportMarkup::indentedRow(std::initializer_list<std::u16string_view> cells)
{
    std::u16string line = u"|      ";
    bool first = true;
    for (std::u16string_view cell : cells) {
        // The prefix has already opened the first text's cell, so a separator is needed only from
        // the second text on.
        if (!first) line += u"|";
        line += cell;
        first = false;
    }
    return line + u";";
}

void ReportMarkup::print(const std::u16string& header, const std::u16string& row) const
{
    // Only "" counts as no row; indentedRow without cells still gives its prefix and ";", which
    // would be printed.
    if (row.empty() || !m_report) return;
    ignore_failure(m_report->put_TableFormat(TableFormat));
    ignore_failure(m_report->put_TableBorder(TableBorder));
    ignore_failure(m_report->put_TableSpacing(TableSpacing));
    // By reference: the report may replace a text, so each is handed over and taken back.
    BSTR columns = Bstr(m_columns).detach();
    BSTR headerText = Bstr(header).detach();
    BSTR rowText = Bstr(row).detach();
    ignore_failure(m_report->AddTable(&columns, &headerText, &rowText, 0, 0, 0));
    // Takes back whatever string the pointer now holds and frees it at once. The report worked on
    // copies, so m_columns stays intact for the next table.
    Bstr::attach(columns);
    Bstr::attach(headerText);
    Bstr::attach(rowText);
}
