/*
 * Turns the tables of a report into HTML, plain text or PDF. The HTML and text paths both parse
 * each table's mark-up first, and a table that does not parse is output as its raw source texts.
 * Both then ask placeCells which columns each cell covers, so the two outputs agree on which texts
 * run on over empty neighbours. The PDF path has no layout of its own: it prints the page made by
 * toHtml. The functions keep no state between calls.
 */
#include "workbench/services/report/ReportRenderer.h"

#include "workbench/services/report/ReportDocument.h"
#include "workbench/services/report/ReportMarkup.h"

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

// The text comes back unescaped; tableHtml escapes it before putting it into its pre element, and
// tableText uses it as it is.
QString rawText(const ReportDocument::Table& table)
{
    return table.specification + u'\n' + table.header + u'\n' + table.rows;
}

// Each run is escaped before its tags are added, so mark-up characters in a text show as text
// while the tags stay tags. A run that is both bold and italic becomes i around b.
QString cellHtml(const Markup::Cell& cell)
{
    QString html;
    for (const Markup::Run& run : cell.runs) {
        QString piece = run.text.toHtmlEscaped();
        if (run.bold) piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
        if (run.italic) piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
        html += piece;
    }
    return html;
}

// QString::number formats in the C locale, so the decimal sign is a point whatever the user's
// language, as HTML needs.
QString percent(double value)
{
    return QString::number(value, 'f', 2) + u'%';
}

// Where a cell of a line goes: a left-aligned text runs on over the empty cells to its right, as
// it would on paper, so that a caption or sentence in a narrow column is not wrapped needlessly.
struct Placement {
    // The cell pointer refers into the line that was placed, so a placement must not outlive its
    // table.
    std::size_t column;
    std::size_t span;
    const Markup::Cell* cell; // null: no cell in this line
};

// Covers every column of the specification exactly once, from left to right, also when the line
// has fewer cells. With five left-aligned columns and the cells "A", "", "B", the result is A at
// column 0 with span 2 and B at column 2 with span 3. An empty cell, or one in a right-aligned or
// centred column, keeps span 1.
std::vector<Placement> placeCells(const Markup::Table& table, const Markup::Line& line)
{
    const auto cellAt = [&](std::size_t i) { return i < line.cells.size() ? &line.cells[i] : nullptr; };
    // A missing cell and one with no text count alike, so a text can run on past the end of a
    // short line.
    const auto isEmpty = [&](std::size_t i) { return !cellAt(i) || cellAt(i)->plainText().isEmpty(); };
    std::vector<Placement> placements;
    for (std::size_t column = 0; column < table.columns.size();) {
        std::size_t span = 1;
        if (!isEmpty(column) && table.columns[column].alignment == Markup::Alignment::Left)
            while (column + span < table.columns.size() && isEmpty(column + span)) ++span;
        placements.push_back({column, span, cellAt(column)});
        // Skips the columns just covered, which keeps placements from overlapping.
        column += span;
    }
    return placements;
}

int spannedWidth(const Markup::Table& table, const Placement& placement)
{
    int width = 0;
    for (std::size_t i = placement.column; i < placement.column + placement.span; ++i) width += table.columns[i].width;
    return width;
}

void appendLinesHtml(QString& html, const Markup::Table& table, const std::vector<Markup::Line>& lines, int total)
{
    for (const Markup::Line& line : lines) {
        html += QStringLiteral("<tr>");
        for (const Placement& placement : placeCells(table, line)) {
            const Markup::Column& spec = table.columns[placement.column];
            html += QStringLiteral("<td align=\"%1\"").arg(alignmentName(spec.alignment));
            if (placement.span > 1) html += QStringLiteral(" colspan=\"%1\"").arg(placement.span);
            const int width = spannedWidth(table, placement);
            // The percentage is relative to the table, not the page: 2240 of a total of 9760 gives
            // 22.95%. Without the test of total, a table whose widths are all zero would divide by
            // zero.
            if (total > 0 && width > 0) html += QStringLiteral(" width=\"%1\"").arg(percent(100.0 * width / total));
            html += u'>';
            if (placement.cell) html += cellHtml(*placement.cell);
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
    // The table takes its share of the page, at most all of it: columns adding up to 4880 on a
    // page of 9760 give 50.00%. A page width of zero or less cannot be divided by, so the table
    // then takes the full width.
    const double share = pageWidth > 0 ? std::min(100.0, 100.0 * total / pageWidth) : 100.0;
    QString html = QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"2\">\n").arg(percent(share));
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
    // A text longer than the width gets no padding and is returned uncut.
    const int space = std::max(0, width - static_cast<int>(text.size()));
    switch (alignment) {
    case Markup::Alignment::Right: return QString(space, u' ') + text;
    // An odd space goes to the right: "ab" in five characters gets one space before it and two
    // after.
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

// Adds the single spaces that would have stood between the spanned columns, so later cells stay in
// line. Widths of 4, 16 and 11 spanned together give 31 + 2 = 33 characters.
int spannedCharacters(const std::vector<int>& widths, const Placement& placement)
{
    int characters = static_cast<int>(placement.span) - 1;
    for (std::size_t i = placement.column; i < placement.column + placement.span; ++i) characters += widths[i];
    return characters;
}

// Character widths of the columns: the specified width, widened until every text fits. A text that
// spans several columns widens the last of them.
std::vector<int> characterWidths(const Markup::Table& table)
{
    // Half a character is added before the division to round to the nearest: 560 twips give 632 /
    // 144 = 4 characters. A width of 0 still gives 1.
    std::vector<int> widths;
    for (const Markup::Column& column : table.columns)
        widths.push_back(std::max(1, (column.width + ReportRenderer::twipsPerCharacter / 2) /
                                         ReportRenderer::twipsPerCharacter));
    const auto widen = [&](std::size_t pass) {
        for (const auto* lines : {&table.header, &table.rows}) {
            for (const Markup::Line& line : *lines) {
                for (const Placement& placement : placeCells(table, line)) {
                    // Pass 0 handles cells in one column and pass 1 those that span several;
                    // columns without a cell need no room.
                    if (!placement.cell || (placement.span > 1) != (pass == 1)) continue;
                    const int missing =
                        static_cast<int>(placement.cell->plainText().size()) - spannedCharacters(widths, placement);
                    // For widths 4 and 16, a spanning text has 21 characters; one of 25 lacks 4,
                    // and the second column grows to 20.
                    if (missing > 0) widths[placement.column + placement.span - 1] += missing;
                }
            }
        }
    };
    // Single columns must be settled first. Spanning texts are then measured against the widened
    // columns and add only what is still lacking; in the other order columns could grow more than
    // needed.
    widen(0);
    widen(1);
    return widths;
}

void appendLinesText(QStringList& out, const Markup::Table& table, const std::vector<Markup::Line>& lines,
                     const std::vector<int>& widths)
{
    for (const Markup::Line& line : lines) {
        QStringList cells;
        for (const Placement& placement : placeCells(table, line)) {
            const QString text = placement.cell ? placement.cell->plainText() : QString();
            cells.append(padded(text, spannedCharacters(widths, placement), table.columns[placement.column].alignment));
        }
        // The separator is one space, which spannedCharacters counts on. Trimming removes the
        // padding after the last text, so the rule under the header is measured by visible length.
        out.append(trimmedRight(cells.join(u' ')));
    }
}

QString tableText(const ReportDocument::Table& source)
{
    const auto table = Markup::parseTable(source.specification, source.header, source.rows);
    if (!table) return rawText(source) + u'\n';

    const std::vector<int> widths = characterWidths(*table);
    QStringList header;
    QStringList rows;
    appendLinesText(header, *table, table->header, widths);
    appendLinesText(rows, *table, table->rows, widths);
    // The longest line is sought in header and rows together, before the rule itself is appended.
    // A table without header lines gets no rule.
    if (!header.isEmpty()) {
        qsizetype longest = 0;
        for (const QString& line : header + rows) longest = std::max(longest, line.size());
        header.append(QString(longest, u'-'));
    }
    return (header + rows).join(u'\n') + u'\n';
}

} // namespace

QString ReportRenderer::toHtml(const ReportDocument& report)
{
    // The style belongs to the whole page only. A page that embeds the fragment from tablesHtml
    // has to bring its own pre-wrap rule if runs of spaces are to be kept.
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Report</title>\n"
        "<style>\ntable { border-collapse: collapse; }\n"
        "td { white-space: pre-wrap; vertical-align: top; }\n"
        "</style>\n</head>\n<body>\n");
    html += tablesHtml(report);
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

QString ReportRenderer::tablesHtml(const ReportDocument& report)
{
    QString html;
    for (const ReportDocument::Table& table : report.tables()) html += tableHtml(table, report.pageWidth());
    return html;
}

QString ReportRenderer::toText(const ReportDocument& report)
{
    QStringList tables;
    for (const ReportDocument::Table& table : report.tables()) tables.append(tableText(table));
    // Each table text already ends with a line break, so the one added here makes the blank line
    // between tables.
    return tables.join(u'\n');
}

QByteArray ReportRenderer::toPdf(const ReportDocument& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the bytes are returned, so that its output
        // is complete by then.
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Report"));
        writer.setCreator(QStringLiteral("velmo workbench"));
        // Twips to points: 20 twips a point.
        const QSizeF page((report.pageWidth() + 2.0 * pageMargin) / 20.0, pageHeight / 20.0);
        // For a page width of 9760 the page is (9760 + 2146) / 20 = 595.3 points wide; 53.65
        // points off each side leave 488, which is 9760 twips again.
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
