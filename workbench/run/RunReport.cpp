/*
 * Turns a run's information, rows and summary into HTML, and that HTML into numbered pages on a
 * paint device. The text is made in pieces, which are either joined into one document or split
 * into a main part and a details part that each start on a new page. PDF and images share the same
 * path: the parts are laid out for the target device, their pages counted, and then everything is
 * painted with a footer. Layout and painting must be given the same device metrics and the same
 * area, or the page breaks and the footers no longer fit each other.
 */
#include "workbench/run/RunReport.h"

#include "workbench/run/RunTexts.h"
#include "workbench/services/report/ReportRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace workbench {

namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// An empty value is shown as a dash, so that a missing detail is visible as missing.
QString shownValue(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString headerRow(const char* key, const QString& value)
{
    // Both values go into one arg call, which replaces the markers in a single pass. With two
    // chained calls, a value that itself contains %2 would be filled in by the second one.
    return QStringLiteral("<tr><td class=\"caption\" width=\"28%\"><b>%1</b></td><td>%2</td></tr>\n")
        .arg(escaped(RunTexts::text(key)), escaped(shownValue(value)));
}

} // namespace

QString RunReport::operatorText(const QString& mode)
{
    // Anything other than an empty mode or "auto" is taken as the name of a script and shown as it
    // is.
    if (mode.isEmpty()) return RunTexts::text("30033::a person at the window");
    if (mode == u"auto") return RunTexts::text("30031::unattended (auto)");
    return RunTexts::text("30032::script %%1", {mode});
}

// Details without tables become an empty string, which is what toHtml and pages test to leave out
// the heading as well.
RunReport::RunReport(RunInfo info, std::vector<ResultRow> rows, RunSummary summary, ReportDocument details)
    : RunReport(std::move(info), std::move(rows), std::move(summary),
                details.tables().empty() ? QString() : ReportRenderer::tablesHtml(details))
{
}

RunReport::RunReport(RunInfo info, std::vector<ResultRow> rows, RunSummary summary, QString detailsHtml)
    : m_info(std::move(info)), m_rows(std::move(rows)), m_summary(std::move(summary)), m_details(std::move(detailsHtml))
{
}

QString RunReport::statusColour(Outcome outcome)
{
    // There is no default case, so a compiler can warn when a new outcome has no colour. Outcomes
    // without a judgement leave the switch and get the grey below.
    switch (outcome) {
    case Outcome::Passed: return QStringLiteral("#c8e6c9");
    case Outcome::Failed: return QStringLiteral("#ef9a9a");
    case Outcome::Recorded: return QStringLiteral("#b3e5fc");
    case Outcome::NotApplicable:
    case Outcome::CannotMeasure:
    case Outcome::Skipped: return QStringLiteral("#fff59d");
    case Outcome::Aborted: return QStringLiteral("#e1bee7");
    case Outcome::NotJudged:
    case Outcome::NotRun: break;
    }
    return QStringLiteral("#e0e0e0");
}

QString RunReport::headerHtml() const
{
    const QString when = RunTexts::shownTime(m_info.started);
    QString html = QStringLiteral("<h1>%1</h1>\n").arg(escaped(RunTexts::text("30010::Test report")));
    html += QStringLiteral("<table class=\"header\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\n");
    html += headerRow("30011::Procedure", m_info.procedure);
    html += headerRow("30012::Device under test", m_info.device.identification);
    html += headerRow("30013::Date and time", when);
    html += headerRow("30014::Operator", operatorText(m_info.operatorMode));
    html += headerRow("30015::Standards", m_info.standards.join(QStringLiteral(", ")));
    html += headerRow("30016::Tester type", m_info.testerType);
    html += headerRow("30017::Serial number", m_info.serialNumber);
    html += headerRow("30018::Firmware", m_info.firmware);
    // The unit is added only to a value that exists; an empty one stays empty, so that the row
    // shows the dash and not a lone unit.
    html += headerRow("30019::Lead calibration",
                      m_info.calibration.isEmpty() ? QString() : RunTexts::shownNumber(m_info.calibration) + QStringLiteral(" mOhm"));
    html += QStringLiteral("</table>\n");
    return html;
}

QString RunReport::resultsTable()
{
    return QStringLiteral("<table class=\"results\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\">\n");
}

QString RunReport::resultsStart()
{
    QString html = QStringLiteral("<p></p>\n<h3>%1</h3>\n").arg(escaped(RunTexts::text("30020::Results")));
    // The table and its body are left open for the rows and must be closed with tableClose.
    // Because the titles are in a thead, Qt repeats them where the table breaks across pages.
    html += resultsTable() + QStringLiteral("<thead><tr bgcolor=\"#eeeeee\">");
    for (const char* key : {"30021::No.", "30022::Test", "30023::Value", "30024::Unit", "30025::Limits", "30026::Status"})
        html += QStringLiteral("<th align=\"left\">%1</th>").arg(escaped(RunTexts::text(key)));
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    return html;
}

QString RunReport::rowHtml(const ResultRow& row)
{
    // Four spaces for each level, so depth 2 gives eight. They show only because the cell is
    // styled pre-wrap; HTML would otherwise fold them into one.
    const QString indent = QString(4 * row.depth, u' ');
    // Escaped at this point because markup is put around and after it. Escaping the finished cell
    // instead would print the tags as text.
    QString name = row.sequence ? QStringLiteral("<b>%1</b>").arg(escaped(row.name)) : escaped(row.name);
    // Why a result is no pass, under the name, where the table has room for it.
    const QString why = row.outcome == Outcome::Recorded
                            ? RunTexts::text("30063::no limit in %%1", {row.standards.join(QStringLiteral(", "))})
                            : row.outcome == Outcome::Passed ? QString() : row.causeText();
    if (!why.isEmpty()) name += QStringLiteral("<br>%1<i>%2</i>").arg(indent, escaped(why));
    return QStringLiteral("<tr><td>%1</td><td style=\"white-space: pre-wrap\">%2%3</td><td align=\"right\">%4</td>"
                          "<td>%5</td><td>%6</td><td bgcolor=\"%7\" class=\"status\">%8</td></tr>\n")
        .arg(row.sequence ? QString() : QString::number(row.number), indent, name, escaped(RunTexts::shownNumber(row.value)),
             escaped(row.unit), escaped(RunTexts::shownLimits(row.limits)), statusColour(row.outcome),
             escaped(outcomeWord(row.outcome)));
}

QString RunReport::summaryHtml() const
{
    // Without sequences the third column keeps its cells but leaves them blank, so the colspan of
    // the overall result fits either way.
    const bool sequences = m_summary.sequences() > 0;
    QString html = QStringLiteral("<p></p>\n<h3>%1</h3>\n<table class=\"summary\" cellspacing=\"0\" cellpadding=\"3\">\n")
                       .arg(escaped(RunTexts::text("30027::Summary")));
    html += QStringLiteral("<tr><td><b>%1</b></td><td bgcolor=\"%2\" colspan=\"2\"><b>%3</b></td></tr>\n")
                .arg(escaped(RunTexts::text("30037::Overall result")), statusColour(m_summary.overallOutcome()),
                     escaped(m_summary.overallText()));
    html += QStringLiteral("<tr><td></td><td align=\"right\"><i>%1</i></td><td align=\"right\"><i>%2</i></td></tr>\n")
                .arg(escaped(RunTexts::text("30064::Tests")), sequences ? escaped(RunTexts::text("30065::Sequences")) : QString());
    for (const Outcome outcome : RunSummary::outcomes()) {
        const int tests = m_summary.count(outcome);
        const int inSequences = m_summary.sequenceCount(outcome);
        // Outcomes that did not occur are left out, except passed and failed, whose zero is worth
        // stating. A run of 5 passed and 1 skipped test lists passed 5, failed 0 and skipped 1.
        if (tests == 0 && inSequences == 0 && outcome != Outcome::Passed && outcome != Outcome::Failed) continue;
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td><td align=\"right\">%3</td></tr>\n")
                    .arg(escaped(RunSummary::countWord(outcome)), QString::number(tests),
                         sequences ? QString::number(inSequences) : QString());
    }
    html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td><td></td></tr>\n")
                .arg(escaped(RunTexts::text("30028::Time taken")), escaped(RunSummary::durationText(m_summary.seconds)));
    html += QStringLiteral("</table>\n");
    if (m_summary.aborted) html += QStringLiteral("<p><b>%1</b></p>\n").arg(escaped(RunTexts::text("30034::The procedure was aborted.")));
    if (m_summary.interrupted)
        html += QStringLiteral("<p><b>%1</b></p>\n").arg(escaped(RunTexts::text("30035::The run was interrupted.")));
    if (m_summary.count(Outcome::NotRun) > 0)
        html += QStringLiteral("<p>%1</p>\n").arg(escaped(RunTexts::text(
            "30036::%%1 test(s) were not run; the results say why.",
            {QString::number(m_summary.count(Outcome::NotRun))})));
    return html;
}

// Used twice: written into the HTML document, and set as the default of each laid-out text
// document. The details part carries no style element from here and gets these rules only by the
// second way.
QString RunReport::styleSheet()
{
    return QStringLiteral(
        "body { font-family: Arial, 'Liberation Sans', sans-serif; font-size: 10pt; }\n"
        "h1 { font-size: 16pt; margin-bottom: 0; } h2 { font-size: 12pt; font-weight: normal; }\n"
        "h3 { font-size: 11pt; margin-top: 14pt; }\n"
        // Only the table with borders collapses them: collapsed borders cost the PDF's drawing a
        // third of its time, and a table without borders or spacing looks the same either way.
        "table.results { border-collapse: collapse; }\n"
        "table.results td, table.results th { border: 1px solid #999999; }\n"
        "td { vertical-align: top; }\n");
}

QString RunReport::tableClose()
{
    return QStringLiteral("</tbody>\n</table>\n");
}

QString RunReport::documentClose()
{
    return QStringLiteral("</body>\n</html>\n");
}

RunReport::Head RunReport::head() const
{
    Head head;
    // The start ends inside the open body of the results table. Rows and then tableClose must
    // follow before `end` is added, as Head::html does.
    head.start = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n")
                     .arg(escaped(RunTexts::text("30010::Test report") + QStringLiteral(": ") + m_info.procedure)) +
                 styleSheet() + QStringLiteral("</style>\n</head>\n<body>\n") + headerHtml() + resultsStart();
    head.rows.reserve(m_rows.size());
    for (const ResultRow& row : m_rows) head.rows.push_back(rowHtml(row));
    head.end = summaryHtml();
    head.bodyStart = QStringLiteral("<html><body>");
    head.table = resultsTable();
    return head;
}

QString RunReport::Head::rowsHtml() const
{
    QString html;
    for (const QString& row : rows) html += row;
    return html;
}

QString RunReport::Head::html() const
{
    return start + rowsHtml() + tableClose() + end + documentClose();
}

// Leaves out the summary but still closes the table and the document, so the result is complete
// HTML with the rows alone.
QString RunReport::Head::htmlWithoutEnd() const
{
    return start + rowsHtml() + tableClose() + documentClose();
}

QString RunReport::detailsHeading()
{
    return QStringLiteral("<p></p>\n<h3>%1</h3>\n").arg(escaped(RunTexts::text("30029::Details")));
}

QString RunReport::signatureHtml()
{
    return QStringLiteral("<p>&nbsp;</p>\n<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\"><tr><td width=\"50%\">%1: ______________________</td>"
                          "<td>%2: ______________________</td></tr></table>\n")
        .arg(escaped(RunTexts::text("30038::Signature")), escaped(RunTexts::text("30039::Date")));
}

QString RunReport::toHtml() const
{
    Head parts = head();
    // The details go in unescaped because they are HTML already. Both additions are made before
    // the parts are joined, which gives the order summary, details, signature.
    if (!m_details.isEmpty()) parts.end += detailsHeading() + m_details;
    parts.end += signatureHtml();
    return parts.html();
}

namespace {

QMarginsF pageMargins()
{
    return QMarginsF(18, 15, 18, 15); // millimetres
}

} // namespace

RunReport::Pages RunReport::pages() const
{
    // The page text is filled with the literal markers %1 and %2, which leaves a template in the
    // user's language. Painting fills it once the number of pages is known, for example to "Page 3
    // of 7".
    Pages pages{RunTexts::text("30010::Test report") + QStringLiteral(": ") + m_info.procedure, head(), {}, {}, {},
                m_info.procedure, RunTexts::text("30030::Page %%1 of %%2", {QStringLiteral("%1"), QStringLiteral("%2")})};
    // The signature belongs at the very end of the text. Without details it follows the summary;
    // with them it closes the details part, which is laid out as a document of its own.
    if (m_details.isEmpty()) {
        pages.head.end += signatureHtml();
    } else {
        pages.details = detailsHeading() + m_details;
        pages.closing = signatureHtml();
    }
    pages.html = pages.head.html();
    return pages;
}

void RunReport::prepare(QTextDocument& document, QPaintDevice& device, const QSize& area)
{
    // The device decides how many dots a point is, so it is set before any text is measured: at
    // 300 dpi the 9.5 point font is about 40 dots high, at 96 dpi about 13.
    document.documentLayout()->setPaintDevice(&device);
    // Nobody undoes a report's edits: a document that grows as the run goes on would keep a copy of
    // every part added to it.
    document.setUndoRedoEnabled(false);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.5);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(styleSheet());
    // The page size first: set after the text, it would lay the whole text out a second time.
    document.setPageSize(QSizeF(area.width(), area.height() - footerHeight(device)));
}

void RunReport::layOut(QTextDocument& document, const QString& html, QPaintDevice& device, const QSize& area)
{
    // Preparing must come first: Qt applies the default style sheet while it parses the HTML, and
    // setting it afterwards would not change text already there.
    prepare(document, device, area);
    document.setHtml(html);
}

double RunReport::footerHeight(const QPaintDevice& device)
{
    // Gives 105 dots at 300 dpi. The layout takes this height off each page and the painting puts
    // the footer into it, so both must use this function or text would run into the footer.
    return device.logicalDpiY() * 0.35; // inch
}

void RunReport::paintParts(const std::vector<QTextDocument*>& parts, const Pages& pages, QPaintDevice& device,
                           const QSize& area, const std::function<QPoint(int)>& beginPage)
{
    // One painter stays active over all pages; `beginPage` turns to the next page of the device
    // while it is painting.
    QPainter painter(&device);
    paintParts(painter, parts, pages, device, area, beginPage, 0);
}

// `firstIndex` moves only the index given to `beginPage`, not the printed numbers. With 10, the
// first page is begun as page 10 but its footer still says 1. The returned count tells the caller
// how many pages were used.
int RunReport::paintParts(QPainter& painter, const std::vector<QTextDocument*>& parts, const Pages& pages,
                          QPaintDevice& device, const QSize& area, const std::function<QPoint(int)>& beginPage,
                          int firstIndex)
{
    // The total is needed before the first footer is drawn, so all parts and figures are counted
    // up front. A part counts as at least one page, and the loop below uses the same minimum.
    int count = figurePages(pages);
    for (QTextDocument* part : parts) count += std::max(1, part->pageCount());
    QFont footerFont(QStringLiteral("Arial"));
    footerFont.setPointSizeF(8);
    int index = 0;
    for (QTextDocument* part : parts) {
        const double body = part->pageSize().height();
        const int own = std::max(1, part->pageCount());
        for (int page = 0; page < own; ++page, ++index) {
            const QPoint origin = beginPage(firstIndex + index);
            painter.save();
            // Moves the document up by the pages already drawn. With a body of 3000 dots, page 1
            // covers 3000 to 6000 of the document, and the shift by -3000 puts its top at the
            // page's origin. The restore then returns to device coordinates, which the footer
            // uses.
            painter.translate(origin.x(), origin.y() - page * body);
            part->drawContents(&painter, QRectF(0, page * body, area.width(), body));
            painter.restore();
            painter.setFont(footerFont);
            const QRectF foot(origin.x(), origin.y() + area.height() - footerHeight(device), area.width(), footerHeight(device));
            painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, pages.procedure);
            painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                             pages.pageNumber.arg(QString::number(index + 1), QString::number(count)));
        }
    }
    // The figures continue after the text: the shifted index finds their place on the device, the
    // plain one continues the printed numbers.
    paintFigures(painter, pages, device, area, beginPage, firstIndex + index, index, count);
    return count;
}

int RunReport::figurePages(const Pages& pages)
{
    // Two figures share a page, rounded up: 3 figures need 2 pages, and none need (0 + 1) / 2 = 0.
    return static_cast<int>((pages.figures.size() + 1) / 2);
}

void RunReport::paintFigures(QPainter& painter, const Pages& pages, QPaintDevice& device, const QSize& area,
                             const std::function<QPoint(int)>& beginPage, int firstIndex, int numberedFrom, int count)
{
    const int own = figurePages(pages);
    const double footHeight = footerHeight(device);
    const double line = device.logicalDpiY() * 0.3; // inch: a title's line
    QFont heading(QStringLiteral("Arial"));
    heading.setPointSizeF(11);
    heading.setBold(true);
    QFont title(QStringLiteral("Arial"));
    title.setPointSizeF(9.5);
    title.setBold(true);
    QFont footerFont(QStringLiteral("Arial"));
    footerFont.setPointSizeF(8);
    for (int page = 0; page < own; ++page) {
        const QPoint origin = beginPage(firstIndex + page);
        double top = origin.y();
        if (page == 0 && !pages.figuresHeading.isEmpty()) {
            painter.setFont(heading);
            painter.drawText(QRectF(origin.x(), top, area.width(), line * 1.3), Qt::AlignLeft | Qt::AlignVCenter, pages.figuresHeading);
            top += line * 1.5;
        }
        // What remains between the top and the footer is halved. With an area 3105 dots high at
        // 300 dpi, the footer takes 105, so a slot is 1500; on the first page a heading takes 135
        // more, which leaves 1432.5.
        const double slot = (origin.y() + area.height() - footHeight - top) / 2;
        for (int place = 0; place < 2; ++place) {
            const std::size_t figure = static_cast<std::size_t>(page * 2 + place);
            // With an odd number of figures the lower half of the last page stays empty. The
            // footer is still drawn, since only the inner loop ends here.
            if (figure >= pages.figures.size()) break;
            double y = top + place * slot;
            double room = slot - line * 0.5;
            if (!pages.figures[figure].title.isEmpty()) {
                painter.setFont(title);
                painter.drawText(QRectF(origin.x(), y, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter, pages.figures[figure].title);
                y += line;
                room -= line;
            }
            QSvgRenderer svg(pages.figures[figure].svg);
            // A drawing that cannot be read leaves its half of the page blank under its title, and
            // the figures after it keep their places.
            if (!svg.isValid()) continue;
            // The drawing keeps its own proportions inside what is left of its half of the page.
            const QSizeF size = QSizeF(svg.defaultSize()).scaled(QSizeF(area.width(), room), Qt::KeepAspectRatio);
            svg.render(&painter, QRectF(QPointF(origin.x(), y), size));
        }
        painter.setFont(footerFont);
        const QRectF foot(origin.x(), origin.y() + area.height() - footerHeight(device), area.width(), footerHeight(device));
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, pages.procedure);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                         pages.pageNumber.arg(QString::number(numberedFrom + page + 1), QString::number(count)));
    }
}

// The returned pointers refer to the caller's two documents, which must therefore outlive the
// painting. `details` is left untouched and out of the list when there are none.
std::vector<QTextDocument*> RunReport::layOutParts(const Pages& pages, QTextDocument& head, QTextDocument& details,
                                                   QPaintDevice& device, const QSize& area)
{
    layOut(head, pages.html, device, area);
    std::vector<QTextDocument*> parts{&head};
    if (!pages.details.isEmpty()) {
        layOut(details, pages.details + pages.closing, device, area);
        parts.push_back(&details);
    }
    return parts;
}

void RunReport::paintPages(const Pages& pages, QPaintDevice& device, const QSize& area,
                           const std::function<QPoint(int)>& beginPage)
{
    QTextDocument head;
    QTextDocument details;
    paintParts(layOutParts(pages, head, details, device, area), pages, device, area, beginPage);
}

QSize RunReport::pdfArea(QPdfWriter& writer)
{
    // The resolution comes before the area is read, because the area is given in dots: A4 less the
    // margins is 174 by 267 mm, about 2055 by 3154 dots at 300 dpi. The text must be laid out
    // after this call.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, pageMargins(), QPageLayout::Millimeter));
    // The painter's origin is the corner of the paintable area already.
    return writer.pageLayout().paintRectPixels(writer.resolution()).size();
}

QByteArray RunReport::toPdf(const Pages& pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(pages.title);
        writer.setCreator(QStringLiteral("velmo"));
        const QSize area = pdfArea(writer);
        paintPages(pages, writer, area, [&](int index) {
            // The writer already stands on its first page, so a new page for index 0 would put a
            // blank sheet in front. The origin is the same on every page.
            if (index > 0) writer.newPage();
            return QPoint(0, 0);
        });
    }
    return bytes;
}

std::vector<QImage> RunReport::pageImages(const Pages& source, int dpi)
{
    // At 96 dpi the 210 mm of A4 become 793.7 and so 794 dots. The left and right margins are
    // added before rounding: 36 mm give 136, which leaves 658 for the text.
    const auto pixels = [dpi](double millimetres) { return static_cast<int>(std::lround(millimetres / 25.4 * dpi)); };
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const QSize page(pixels(a4.width()), pixels(a4.height()));
    const QMarginsF margin = pageMargins();
    // An image has no margins of its own, unlike the PDF's paintable area, so each page's origin
    // is moved in by this corner.
    const QPoint corner(pixels(margin.left()), pixels(margin.top()));
    const QSize area(page.width() - pixels(margin.left() + margin.right()),
                     page.height() - pixels(margin.top() + margin.bottom()));
    const auto sheetOf = [&](int pages) {
        QImage sheet(page.width(), page.height() * pages, QImage::Format_RGB32);
        // Fonts and footer take their size from the image's own resolution, so it is set on the
        // probe and the sheet alike. Otherwise the pages counted on one would not match those
        // drawn on the other.
        const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
        sheet.setDotsPerMeterX(dotsPerMetre);
        sheet.setDotsPerMeterY(dotsPerMetre);
        sheet.fill(Qt::white);
        return sheet;
    };
    // The layout depends on the resolution only: count the pages on one page, then draw them all
    // on one sheet and cut it.
    QImage probe = sheetOf(1);
    QTextDocument document;
    layOut(document, source.html, probe, area);
    // This must add up the same way as paintParts does, since the sheet is made exactly that high.
    // Two pages of text, one of details and three figures give 2 + 1 + 2 = 5.
    int count = std::max(1, document.pageCount());
    if (!source.details.isEmpty()) {
        QTextDocument details;
        layOut(details, source.details + source.closing, probe, area);
        count += std::max(1, details.pageCount());
    }
    count += figurePages(source);
    QImage sheet = sheetOf(count);
    // The pages lie under one another on the sheet, so page 2 begins two page heights down. That
    // lets a single painter draw them all.
    paintPages(source, sheet, area, [&](int index) { return corner + QPoint(0, index * page.height()); });
    std::vector<QImage> images;
    // Each copy has its own pixels, so the images do not depend on the large sheet, which is freed
    // on return.
    for (int index = 0; index < count; ++index) images.push_back(sheet.copy(0, index * page.height(), page.width(), page.height()));
    return images;
}

} // namespace workbench
