// Renders a whole report as HTML, PDF or plain text.
//
// Every table is laid out by its column specification: alignment "<" left, ">" right, "^" centred,
// widths in proportion to the page width. A left-aligned text runs on over the empty cells that
// follow it in its line. The flags "+" and "!" are kept by the parser but change nothing here. A table whose mark-up does not parse is shown as its three raw texts (column
// specification, header, rows), one a line.
//
// HTML: one <table> a report table, header lines in <thead>, every text escaped, white space kept.
// PDF: the same HTML laid out by QTextDocument on a page of the report's printable width plus
//      margins of 1073 twips (A4 for the standard width); needs a QGuiApplication.
// Text: columns of width/144 characters (ten characters an inch, at least one), widened until every
//       text fits so that none is cut; one space between columns; under the header a rule of "-"
//       as long as the table's longest line; tables separated by a blank line.
#pragma once

#include <QByteArray>
#include <QString>

namespace workbench {

class ReportDocument;

class ReportRenderer {
public:
    static constexpr int twipsPerCharacter = 144;
    static constexpr int pageMargin = 1073; // twips
    static constexpr int pageHeight = 16838; // twips, A4

    static QString toHtml(const ReportDocument& report);
    // The report's tables as an HTML fragment, for a page that carries more than the report.
    static QString tablesHtml(const ReportDocument& report);
    static QString toText(const ReportDocument& report);
    static QByteArray toPdf(const ReportDocument& report);
};

} // namespace workbench
