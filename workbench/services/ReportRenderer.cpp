/*
 * Turns a report's tables into HTML, plain text or PDF. ReportMarkup parses each table's source,
 * and a table that does not parse is shown as its raw text instead of being left out. HTML takes
 * the column widths as percentages, while plain text turns them into character counts and pads the
 * cells. The PDF is the HTML laid out by QTextDocument, so a change to the HTML changes the PDF
 * too.
 */
#include "workbench/services/ReportRenderer.h"

#include "workbench/services/ReportDocument.h"
#include "workbench/services/ReportMarkup.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>

namespace workbench {

namespace {

using Markup = ReportMarkup;

QString alignmentName(Markup::Alignment alignment)
{
    switch (alignment) {
    case Markup::Alignment::Right: return QStringLiteral("right");
    case Markup::Alignment::Centre: return QStringLiteral("center");
    case Markup::Alignment::Left: break;
    }
    return QStringLiteral("left");
}

QString rawText(const ReportDocument::Table& table)
{
    return table.specification + u'\n' + table.header + u'\n' + table.rows;
}

QString cellHtml(const Markup::Cell& cell)
{
    QString html;
    for (const Markup::Run& run : cell.runs) {
        // Escaping has to come before the tags are added: the text's own angle brackets then show
        // as characters, while the bold and italic tags still work as markup.
        QString piece = run.text.toHtmlEscaped();
        if (run.bold) piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
        if (run.italic) piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
        html += piece;
    }
    return html;
}

QString percent(double value)
{
    return QString::number(value, 'f', 2) + u'%';
}

void appendLinesHtml(QString& html, const Markup::Table& table, const std::vector<Markup::Line>& lines, int total)
{
    for (const Markup::Line& line : lines) {
        html += QStringLiteral("<tr>");
        // Going by the columns and not by the cells gives every row the same number of cells: a
        // short line is filled up with empty ones, and cells beyond the last column are left out.
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            const Markup::Column& spec = table.columns[column];
            html += QStringLiteral("<td align=\"%1\"").arg(alignmentName(spec.alignment));
            // Each column gets its part of the table's width: 1440 and 2880 make 33.33% and
            // 66.67%. A total of zero must not reach the division.
            if (total > 0 && spec.width > 0) html += QStringLiteral(" width=\"%1\"").arg(percent(100.0 * spec.width / total));
            html += u'>';
            if (column < line.cells.size()) html += cellHtml(line.cells[column]);
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
}

QString tableHtml(const ReportDocument::Table& source, int pageWidth)
{
    const auto table = Markup::parseTable(source.specification, source.header, source.rows);
    if (!table) return QStringLiteral("<pre class=\"raw\">") + rawText(source).toHtmlEscaped() + QStringLiteral("</pre>\n");

    int total = 0;
    for (const Markup::Column& column : table->columns) total += column.width;
    // The table takes as much of the page as its columns add up to, but at most all of it: 4320 on
    // a page of 8640 gives 50%. Without a page width it takes the full width.
    const double share = pageWidth > 0 ? std::min(100.0, 100.0 * total / pageWidth) : 100.0;
    QString html = QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"2\">\n").arg(percent(share));
    // QTextDocument repeats the rows of a table head on each page that the table runs over, so the
    // header lines are kept apart from the body.
    if (!table->header.empty()) {
        html += QStringLiteral("<thead>\n");
        appendLinesHtml(html, *table, table->header, total);
        html += QStringLiteral("</thead>\n");
    }
    html += QStringLiteral("<tbody>\n");
    appendLinesHtml(html, *table, table->rows, total);
    html += QStringLiteral("</tbody>\n</table>\n<p></p>\n");
    return html;
}

QString padded(const QString& text, int width, Markup::Alignment alignment)
{
    // Text longer than the width is kept whole, with no padding.
    const int space = std::max(0, width - static_cast<int>(text.size()));
    switch (alignment) {
    case Markup::Alignment::Right: return QString(space, u' ') + text;
    // An odd space goes to the right: 5 spaces become 2 before the text and 3 after it.
    case Markup::Alignment::Centre: return QString(space / 2, u' ') + text + QString(space - space / 2, u' ');
    case Markup::Alignment::Left: break;
    }
    return text + QString(space, u' ');
}

QString trimmedRight(QString line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == u' ') --end;
    line.truncate(end);
    return line;
}

// Rounds each column's twips to the nearest whole character, with at least one, then widens the
// column to its longest cell in the header or the rows. No cell is therefore wider than its
// column, which keeps the columns aligned.
std::vector<int> characterWidths(const Markup::Table& table)
{
    std::vector<int> widths;
    for (const Markup::Column& column : table.columns)
        widths.push_back(std::max(1, (column.width + ReportRenderer::twipsPerCharacter / 2) /
                                         ReportRenderer::twipsPerCharacter));
    const auto widen = [&](const std::vector<Markup::Line>& lines) {
        for (const Markup::Line& line : lines)
            for (std::size_t i = 0; i < line.cells.size() && i < widths.size(); ++i)
                widths[i] = std::max(widths[i], static_cast<int>(line.cells[i].plainText().size()));
    };
    widen(table.header);
    widen(table.rows);
    return widths;
}

void appendLinesText(QStringList& out, const Markup::Table& table, const std::vector<Markup::Line>& lines,
                     const std::vector<int>& widths)
{
    for (const Markup::Line& line : lines) {
        QStringList cells;
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            const QString text = column < line.cells.size() ? line.cells[column].plainText() : QString();
            cells.append(padded(text, widths[column], table.columns[column].alignment));
        }
        out.append(trimmedRight(cells.join(u' ')));
    }
}

QString tableText(const ReportDocument::Table& source)
{
    const auto table = Markup::parseTable(source.specification, source.header, source.rows);
    if (!table) return rawText(source) + u'\n';

    const std::vector<int> widths = characterWidths(*table);
    QStringList out;
    appendLinesText(out, *table, table->header, widths);
    if (!table->header.empty()) {
        // The rule is as long as a full line, with one space between neighbouring columns: widths
        // of 10 and 5 give 1 + 15 = 16 dashes.
        int total = static_cast<int>(widths.size()) - 1;
        for (int width : widths) total += width;
        out.append(QString(total, u'-'));
    }
    appendLinesText(out, *table, table->rows, widths);
    return out.join(u'\n') + u'\n';
}

} // namespace

QString ReportRenderer::toHtml(const ReportDocument& report)
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Report</title>\n"
        "<style>\ntable { border-collapse: collapse; }\n"
        "td { white-space: pre-wrap; vertical-align: top; }\n"
        "</style>\n</head>\n<body>\n");
    for (const ReportDocument::Table& table : report.tables()) html += tableHtml(table, report.pageWidth());
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

QString ReportRenderer::toText(const ReportDocument& report)
{
    QStringList tables;
    for (const ReportDocument::Table& table : report.tables()) tables.append(tableText(table));
    // Each table's text already ends with a line break, so the one added here leaves a blank line
    // between tables.
    return tables.join(u'\n');
}

QByteArray ReportRenderer::toPdf(const ReportDocument& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Report"));
        writer.setCreator(QStringLiteral("velmo workbench"));
        // Twips to points: 20 twips a point.
        const QSizeF page((report.pageWidth() + 2.0 * pageMargin) / 20.0, pageHeight / 20.0);
        // The page was widened by this margin on both sides, so the space between the margins is
        // as wide as the report's page: 9000 twips make 450 points.
        const double margin = pageMargin / 20.0;
        writer.setPageLayout(QPageLayout(QPageSize(page, QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
        QTextDocument document;
        document.setHtml(toHtml(report));
        document.print(&writer);
    }
    return bytes;
}

} // namespace workbench
