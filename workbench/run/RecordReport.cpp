/*
 * Writes test records as HTML and as the pages of a PDF. Each section of a record has a method
 * that returns a piece of markup; bodyHtml() joins them for the HTML form and head() for the paged
 * one. toHtml() puts one or several records into a single document with their details and trend
 * charts inline, while toPdf() lays out the pages() of each record of a batch and paints them
 * through one writer. The sections escape the record's plain texts themselves, but the details are
 * inserted as ready markup.
 */
#include "workbench/run/RecordReport.h"

#include "workbench/charts/TrendChart.h"
#include "workbench/run/RunTexts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace workbench {

namespace {

// The trend charts' size: the layout the chart's fonts are sized for.
constexpr int kChartWidth = 720;
constexpr int kChartHeight = 380;

// The logo's height on the page, in the layout's pixels.
constexpr int kLogoHeight = 64;

// Beside the report's styles: the measurements in a smaller type, the warnings in amber, and each
// record of a batch from a page of its own where a browser prints it.
const QString kRecordStyles = QStringLiteral(
    "table.rows td, table.rows th { font-size: 8.5pt; }\n"
    "h3 { margin-top: 0; margin-bottom: 2pt; }\n"
    "p.gap { font-size: 4pt; margin: 0; }\n"
    ".warning { color: #8a4b00; }\n"
    "div.next { page-break-before: always; }\n"
    "div.chart { page-break-inside: avoid; margin-bottom: 12pt; }\n"
    "p.foot { font-size: 8pt; color: #555555; }\n"
    "@page { size: A4; margin: 15mm 18mm; }\n");

// Every other row of a table of rows is shaded.
const QString kShadedRow = QStringLiteral("<tr bgcolor=\"#f2f2f2\">");

// For whatever plain text is put into markup: the characters that HTML reads as its own become
// entities, so that a limit such as "<= 0.5 mA" does not open a tag.
QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// A text with its line breaks kept.
QString lines(const QString& text)
{
    // Escape first, then put in the break tags: the other way round the tags would be escaped too
    // and be shown as text.
    return esc(text).replace(u'\n', QStringLiteral("<br>"));
}

QString orDashed(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString caption(const char* key)
{
    return esc(RunTexts::text(key));
}

// A row of two cells for a table that is already open. Callers may pass an empty value as it is,
// since it is shown as a dash.
QString fieldRow(const char* key, const QString& value)
{
    return QStringLiteral("<tr><td class=\"caption\" width=\"18%\"><b>%1</b></td><td>%2</td></tr>\n").arg(caption(key), lines(orDashed(value)));
}

// Short fields two to a row: caption, value, caption, value.
QString fieldGrid(const std::vector<std::pair<const char*, QString>>& fields)
{
    QString html;
    // Goes in steps of two. An odd last field is followed by two empty cells, so that 3 fields
    // still give two rows of four cells. The widths 18 + 32 + 18 + 32 make 100 per cent.
    for (std::size_t index = 0; index < fields.size(); index += 2) {
        html += QStringLiteral("<tr><td class=\"caption\" width=\"18%\"><b>%1</b></td><td width=\"32%\">%2</td>")
                    .arg(caption(fields[index].first), lines(orDashed(fields[index].second)));
        if (index + 1 < fields.size())
            html += QStringLiteral("<td class=\"caption\" width=\"18%\"><b>%1</b></td><td width=\"32%\">%2</td>")
                        .arg(caption(fields[index + 1].first), lines(orDashed(fields[index + 1].second)));
        else
            html += QStringLiteral("<td></td><td></td>");
        html += QStringLiteral("</tr>\n");
    }
    return html;
}

// Leaves its table open: the caller adds the rows and must close the table before the next
// section.
QString sectionStart(const char* key)
{
    return QStringLiteral("<p class=\"gap\">&nbsp;</p>\n<h3>%1</h3>\n<table class=\"fields\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">\n").arg(caption(key));
}

// A date as the current language writes it.
QString shownDate(const QDate& date)
{
    // An invalid date gives an empty text. testerHtml() and signaturesHtml() check their dates
    // beforehand, because they put something else in the place of a missing one.
    return date.isValid() ? date.toString(RunTexts::text("30706::yyyy-MM-dd")) : QString();
}

// The logo as a picture inside the file: a PNG of the logo's height, so that the HTML file stands
// alone and the PDF draws the same picture. Nothing for a file that is not a picture.
QString logoHtml(const QString& path)
{
    if (path.isEmpty()) return QString();
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) return QString();
    // The picture is scaled to 128 pixels but shown 64 high, which leaves twice the resolution for
    // print. The shown width keeps the proportions: a logo of 300 x 100 becomes 384 x 128 and is
    // shown 384 * 64 / 128 = 192 wide.
    image = image.scaledToHeight(kLogoHeight * 2, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name whose suffix could tell it.
    image.save(&buffer, "PNG");
    return QStringLiteral("<img src=\"data:image/png;base64,%1\" height=\"%2\" width=\"%3\">")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(kLogoHeight)
        .arg(image.width() * kLogoHeight / std::max(1, image.height()));
}

// One limit a line.
QString limitsHtml(const QStringList& limits)
{
    // Each limit goes to shownLimits() as a list of its own and is escaped alone; the break tags
    // are joined in afterwards, so that they stay tags.
    QStringList shown;
    for (const QString& limit : limits) shown.append(esc(RunTexts::shownLimits({limit})));
    return shown.join(QStringLiteral("<br>"));
}

} // namespace

// Takes the record by value and moves it in, so a caller that hands over its record with std::move
// saves the copy.
RecordReport::RecordReport(TestRecord record) : m_record(std::move(record)) {}

QString RecordReport::bodyHeaderHtml() const
{
    return bodyHeaderHtml(m_record.body, RunTexts::text("30700::Test record"));
}

// Needs no record, just a body and a title, so that a document other than a single record can
// carry the same header.
QString RecordReport::bodyHeaderHtml(const TestingBody& body, const QString& title)
{
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>");
    const QString logo = logoHtml(body.logo);
    // The cell asks for 1 per cent of the width, so it shrinks to the picture and leaves the rest
    // to the name and address. Without a usable logo the cell is left out altogether.
    if (!logo.isEmpty()) html += QStringLiteral("<td width=\"1%\" style=\"padding-right: 12px\">%1</td>").arg(logo);
    html += QStringLiteral("<td><b class=\"body\">%1</b><br>%2</td>").arg(lines(body.organisation), lines(body.address));
    html += QStringLiteral("</tr></table>\n");
    html += QStringLiteral("<h1>%1</h1>\n").arg(esc(title));
    return html;
}

QString RecordReport::deviceHtml() const
{
    return deviceHtml(m_record.device, m_record.deviceText);
}

QString RecordReport::deviceHtml(const std::optional<history::DeviceRecord>& registered, const QString& deviceText)
{
    QString html = sectionStart("30701::Device");
    // Without a registered device there is only the text to show: the section is that one row,
    // with a dash if the text is empty too.
    if (!registered) {
        html += fieldRow("30012::Device under test", deviceText);
        return html + QStringLiteral("</table>\n");
    }
    const history::DeviceRecord& device = *registered;
    html += fieldGrid({{"30710::Device ID", device.id},
                       {"30711::Serial number", device.serialNumber},
                       {"30712::Manufacturer", device.manufacturer},
                       {"30713::Model", device.model},
                       {"30714::Type", device.type},
                       {"30715::Location", device.location},
                       {"30716::Owner", device.owner},
                       {"30717::Protection class", device.protectionClass},
                       {"30718::Applied part", device.appliedPart},
                       {"30719::Retest interval", RunTexts::text("30722::%%1 months", {QString::number(device.intervalMonths)})}});
    // The grid has four cells a row and the rows below have two. A second table keeps the long
    // values out of the grid's narrow columns.
    html += QStringLiteral("</table>\n<table class=\"fields\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">\n");
    // The text is told only when it says something other than the ID, which the grid shows
    // already.
    if (!deviceText.isEmpty() && deviceText != device.id) html += fieldRow("30012::Device under test", deviceText);
    html += fieldRow("30720::Default procedure", device.procedure);
    html += fieldRow("30721::Notes", device.notes);
    return html + QStringLiteral("</table>\n");
}

QString RecordReport::testHtml() const
{
    QStringList standards;
    for (const TestRecord::Standard& standard : m_record.standards) standards.append(standard.shown());
    QString html = sectionStart("30730::Test");
    html += fieldGrid({{"30013::Date and time", RunTexts::shownTime(m_record.started)},
                       {"30733::Technician", m_record.technician},
                       {"30014::Operator", RunReport::operatorText(m_record.operatorMode)},
                       {"30734::Station", m_record.station}});
    // A new table again, as in deviceHtml(), because the rows change from four cells to two.
    html += QStringLiteral("</table>\n<table class=\"fields\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">\n");
    html += fieldRow("30011::Procedure", m_record.procedure);
    html += fieldRow("30015::Standards", standards.join(QStringLiteral(", ")));
    html += fieldRow("30735::Run", m_record.runId);
    return html + QStringLiteral("</table>\n");
}

QString RecordReport::testerHtml() const
{
    const TestRecord::Tester& tester = m_record.tester;
    // The due date has three forms: not recorded, the plain date, or the date inside a longer text
    // that calls it overdue. The last one takes the text made here as its argument, so the order
    // of the two lines matters.
    QString due = tester.calibrationDue.isValid() ? shownDate(tester.calibrationDue) : RunTexts::text("30743::not recorded");
    if (m_record.calibrationOverdue()) due = RunTexts::text("30744::%%1, overdue on the day of the test", {due});
    QString html = sectionStart("30740::Tester");
    // The unit is added only to a reading that exists. A lone " mOhm" would not count as empty,
    // and the field would show it instead of a dash.
    html += fieldGrid({{"30713::Model", tester.model},
                       {"30017::Serial number", tester.serial},
                       {"30018::Firmware", tester.firmware},
                       {"30019::Lead calibration",
                        tester.leadCalibration.isEmpty() ? QString() : RunTexts::shownNumber(tester.leadCalibration) + QStringLiteral(" mOhm")}});
    html += QStringLiteral("</table>\n<table class=\"fields\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">\n");
    html += fieldRow("30742::Calibration due", due);
    QStringList warnings;
    // At most one of these two is added, and overdue is checked first. The record's own warnings
    // about the tester come after it, each in a row of its own.
    if (m_record.calibrationOverdue())
        warnings.append(RunTexts::text("30745::the tester's calibration was overdue on the day of the test"));
    else if (m_record.calibrationUnknown())
        warnings.append(RunTexts::text("30746::the tester's calibration due date is not recorded"));
    warnings.append(m_record.testerWarnings);
    for (const QString& warning : warnings)
        html += QStringLiteral("<tr><td class=\"caption\"><b>%1</b></td><td class=\"warning\">%2</td></tr>\n")
                    .arg(caption("30747::Warning"), esc(warning));
    return html + QStringLiteral("</table>\n");
}

QString RecordReport::inspectionHtml() const
{
    // The table that sectionStart() opens is used only when there is no inspection and then holds
    // one line. Otherwise it is closed empty, and each inspection gets a table of its own.
    QString html = sectionStart("30702::Visual inspection and functional check");
    if (m_record.inspections.empty()) {
        html += QStringLiteral("<tr><td>%1</td></tr>\n").arg(caption("30703::The procedure holds no inspection."));
        return html + QStringLiteral("</table>\n");
    }
    html += QStringLiteral("</table>\n");
    const QString heading = RunTexts::text("30702::Visual inspection and functional check");
    for (const TestRecord::Inspection& inspection : m_record.inspections) {
        // An inspection named otherwise than the section (or one of several) says which it is.
        if (inspection.name != heading || m_record.inspections.size() > 1) html += QStringLiteral("<p><b>%1</b></p>\n").arg(esc(inspection.name));
        html += rowsTable() + QStringLiteral("<thead><tr bgcolor=\"#dddddd\"><th align=\"left\" width=\"50%\">%1</th><th align=\"left\" width=\"15%\">%2</th>"
                                             "<th align=\"left\">%3</th></tr></thead>\n<tbody>\n")
                                  .arg(caption("30707::Item"), caption("30704::Answer"), caption("30705::Remark"));
        // The index starts at 0 for each inspection, so every table begins with an unshaded row.
        for (std::size_t index = 0; index < inspection.items.size(); ++index) {
            const TestRecord::Inspection::Item& item = inspection.items[index];
            // Answers borrow the colours of the test outcomes. What is none of the three answers
            // gets the colour of NotRun, while the word in the cell still comes from the answer
            // itself.
            const Outcome shown = item.answer == CheckAnswer::Passed   ? Outcome::Passed
                                  : item.answer == CheckAnswer::Failed ? Outcome::Failed
                                  : item.answer == CheckAnswer::NotApplicable ? Outcome::NotApplicable
                                                                              : Outcome::NotRun;
            html += rowStart(index) + QStringLiteral("<td>%1</td><td bgcolor=\"%2\" class=\"status\">%3</td><td>%4</td></tr>\n")
                                          .arg(esc(item.text), RunReport::statusColour(shown), esc(Checklist::shownWord(item.answer)), lines(item.remark));
        }
        html += QStringLiteral("</tbody>\n</table>\n");
    }
    return html;
}

// The complete table in one text for the HTML form. head() uses the same start and the same rows
// but hands the rows out one by one.
QString RecordReport::measurementsHtml() const
{
    QString html = measurementsStart();
    for (std::size_t index = 0; index < m_record.measurements.size(); ++index) html += measurementHtml(m_record.measurements[index], index);
    return html + RunReport::tableClose();
}

// Ends inside the open table body: rows must follow, and after them RunReport::tableClose().
QString RecordReport::measurementsStart()
{
    QString html = QStringLiteral("<p class=\"gap\">&nbsp;</p>\n<h3>%1</h3>\n").arg(caption("30750::Measurements"));
    html += rowsTable() + QStringLiteral("<thead><tr bgcolor=\"#dddddd\">");
    // Widths in per cent of the table: the test's name and the limits take the room.
    constexpr std::pair<const char*, int> kColumns[] = {
        {"30021::No.", 4},      {"30022::Test", 24},     {"30023::Value", 7},      {"30024::Unit", 7},     {"30025::Limits", 21},
        {"30751::Verdict", 9},  {"30752::Previous", 10}, {"30753::Reference", 10}, {"30754::Change", 8},
    };
    // The widths add up to 100, so a column made wider has to take its room from another. In "%2%"
    // only the first two characters are the place; the last sign stays, as in a width of "24%".
    for (const auto& [key, width] : kColumns)
        html += QStringLiteral("<th align=\"left\" width=\"%2%\">%1</th>").arg(caption(key)).arg(width);
    return html + QStringLiteral("</tr></thead>\n<tbody>\n");
}

QString RecordReport::rowsTable()
{
    // Shared by the inspections and the measurements, so that both get the styles of "table.rows".
    // head() also hands it out by itself as Head::table.
    return QStringLiteral("<table class=\"rows\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\n");
}

QString RecordReport::rowStart(std::size_t index)
{
    // Index 0 is plain, 1 shaded, 2 plain again. It is the row's place in the table and not the
    // test's number, since sequences take part in the shading but show no number.
    return index % 2 == 1 ? kShadedRow : QStringLiteral("<tr>");
}

QString RecordReport::measurementHtml(const TestRecord::Measurement& row, std::size_t index)
{
    // Non-breaking spaces, four a level, because HTML folds ordinary ones together: depth 2 gives
    // 8. The cause and the warnings stand below the name in the same cell and repeat the indent to
    // line up with it.
    const QString indent = QString(4 * row.depth, QChar(0xA0));
    QString name = row.sequence ? QStringLiteral("<b>%1</b>").arg(esc(row.name)) : esc(row.name);
    if (!row.cause.isEmpty()) name += QStringLiteral("<br>%1<i>%2</i>").arg(indent, esc(row.cause));
    for (const QString& warning : row.warnings)
        name += QStringLiteral("<br>%1<span class=\"warning\">%2</span>").arg(indent, esc(RunTexts::text("30755::warning: %%1", {warning})));
    // An arg() call with several texts fills its places in one pass, so a "%1" inside a test's
    // name or a limit is not taken for a place. Chained calls would search the texts already put
    // in.
    return rowStart(index) +
           QStringLiteral("<td>%1</td><td>%2%3</td><td align=\"right\">%4</td><td>%5</td><td>%6</td>"
                          "<td bgcolor=\"%7\" class=\"status\">%8</td><td align=\"right\">%9</td>")
               .arg(row.sequence ? QString() : QString::number(row.number), indent, name, esc(RunTexts::shownNumber(row.value)),
                    esc(row.unit), limitsHtml(row.limits), RunReport::statusColour(row.outcome), esc(outcomeWord(row.outcome)),
                    esc(RunTexts::shownNumber(row.previous))) +
           QStringLiteral("<td align=\"right\">%1</td><td align=\"right\">%2</td></tr>\n")
               .arg(esc(RunTexts::shownNumber(row.reference)), esc(RunTexts::shownNumber(row.change)));
}

QString RecordReport::evaluationHtml() const
{
    const RunSummary& summary = m_record.summary;
    QString html = sectionStart("30760::Evaluation");
    // The overall result's cell in the form of the run's other reports.
    html += QStringLiteral("<tr><td class=\"caption\" width=\"18%\"><b>%1</b></td><td bgcolor=\"%2\" colspan=\"2\"><b>%3</b></td></tr>\n")
                .arg(caption("30037::Overall result"), RunReport::statusColour(summary.overallOutcome()), esc(summary.overallText()));
    html += fieldRow("30064::Tests", summary.countsText());
    // The count decides whether the row appears at all: with 0 tests not run there is none, rather
    // than a row that says 0.
    if (summary.count(Outcome::NotRun) > 0)
        html += fieldRow("30738::Not run", RunTexts::text("30036::%%1 test(s) were not run; the results say why.",
                                                          {QString::number(summary.count(Outcome::NotRun))}));
    // A state of "complete" adds no row. Whatever is neither that nor aborted nor interrupted, an
    // empty state included, is told as a run that did not end.
    if (m_record.state == u"aborted") html += fieldRow("30736::How it ended", RunTexts::text("30034::The procedure was aborted."));
    else if (m_record.state == u"interrupted") html += fieldRow("30736::How it ended", RunTexts::text("30035::The run was interrupted."));
    else if (m_record.state != u"complete") html += fieldRow("30736::How it ended", RunTexts::text("30737::The run did not end."));
    // Any evaluation other than SafeForUse takes the unfavourable side: the colour of a failed
    // test, the words to mark the device, and the row for the risk. A value added to the
    // enumeration would fall on that side too.
    const bool safe = m_record.evaluation() == TestRecord::Evaluation::SafeForUse;
    html += QStringLiteral("<tr><td class=\"caption\"><b>%1</b></td><td bgcolor=\"%2\" class=\"evaluation\" colspan=\"2\"><b>%3</b></td></tr>\n")
                .arg(caption("30761::Result of the evaluation"), RunReport::statusColour(safe ? Outcome::Passed : Outcome::Failed),
                     esc(safe ? RunTexts::text("30762::safe for use") : RunTexts::text("30763::not safe for use: mark the device")));
    // Two blank lines of 60 underscores to write on; the one argument fills both places "%2".
    if (!safe)
        html += QStringLiteral("<tr><td class=\"caption\"><b>%1</b></td><td colspan=\"2\">%2<br>%2</td></tr>\n")
                    .arg(caption("30764::Risk found"), QString(60, u'_'));
    return html + QStringLiteral("</table>\n");
}

QString RecordReport::signaturesHtml() const
{
    const QString line = QString(28, u'_');
    // The first column is dated with the local day on which the run started, which can differ from
    // the day in UTC. Without a start time it gets the blank line, as the second column's date
    // does in every case.
    const QString date = m_record.started.isValid() ? shownDate(m_record.started.toLocalTime().date()) : line;
    // A missing name becomes a blank line to fill in by hand. `when` is put in as it is, so it has
    // to be a date or the line and not free text.
    const auto column = [&](const char* heading, const QString& name, const QString& when) {
        return QStringLiteral("<td width=\"50%\"><b>%1</b><br>%2: %3<br>%4: %5<br><br>%6: %7</td>")
            .arg(caption(heading), caption("30772::Name"), name.isEmpty() ? line : esc(name), caption("30039::Date"), when,
                 caption("30038::Signature"), line);
    };
    return QStringLiteral("<p>&nbsp;</p>\n<table class=\"signatures\" width=\"100%\" cellspacing=\"0\" cellpadding=\"4\"><tr>") +
           column("30770::Tested by", m_record.technician, date) + column("30771::Evaluated by", m_record.body.evaluator, line) +
           QStringLiteral("</tr></table>\n");
}

// The record cut into parts for the paged form. `start` ends inside the open measurements table,
// `rows` holds one text per measurement, and `end` begins with the evaluation. Neither closes the
// table, so whoever joins the parts has to do it after the last row. bodyStart repeats the
// beginning of `start` up to the opened body.
RunReport::Head RecordReport::head(const QString& title) const
{
    RunReport::Head head;
    head.bodyStart = documentStart(title);
    head.start = head.bodyStart + bodyHeaderHtml() + deviceHtml() + testHtml() + testerHtml() + inspectionHtml() + measurementsStart();
    head.rows.reserve(m_record.measurements.size());
    // The rows get the same index as in measurementsHtml(), so the shading is alike in both forms.
    for (std::size_t index = 0; index < m_record.measurements.size(); ++index)
        head.rows.push_back(measurementHtml(m_record.measurements[index], index));
    head.end = evaluationHtml() + signaturesHtml();
    head.table = rowsTable();
    return head;
}

// The sections and their order match those in head(). A section added to one of them must be added
// to the other, or the HTML and the paged form would differ.
QString RecordReport::bodyHtml() const
{
    return bodyHeaderHtml() + deviceHtml() + testHtml() + testerHtml() + inspectionHtml() + measurementsHtml() + evaluationHtml() +
           signaturesHtml();
}

// Device and run together tell the records of a batch apart. The text stands below each record in
// the HTML form and goes into the pages as well.
QString RecordReport::footerText() const
{
    return RunTexts::text("30780::%%1, run %%2", {m_record.deviceName(), m_record.runId});
}

// Opens the document up to its body; toHtml() writes the closing tags. The record's styles follow
// the shared ones because the later of two equally specific CSS rules wins.
QString RecordReport::documentStart(const QString& title)
{
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n").arg(esc(title)) +
           RunReport::styleSheet() + kRecordStyles + QStringLiteral("</style>\n</head>\n<body>\n");
}

QByteArray RecordReport::trendSvg(const charts::TrendSeries& series)
{
    // One fixed size for the inline charts and for the figures of the pages, so both show the same
    // layout.
    return charts::TrendChart(series).svg(QSize(kChartWidth, kChartHeight));
}

QString RecordReport::trendHtml() const
{
    return trendHtml(m_record.trend);
}

QString RecordReport::trendHtml(const std::vector<charts::TrendSeries>& trend)
{
    if (trend.empty()) return QString();
    QString html = QStringLiteral("<p class=\"gap\">&nbsp;</p>\n<h3>%1</h3>\n").arg(caption("30790::Trend"));
    for (const charts::TrendSeries& series : trend) {
        // An XML declaration has no place inside an HTML body. If the root tag stands at the very
        // start or is not found, the text stays as it is.
        QString svg = QString::fromUtf8(trendSvg(series));
        // Inline, the document's own prolog goes.
        if (const qsizetype start = svg.indexOf(QStringLiteral("<svg")); start > 0) svg = svg.mid(start);
        // The chart names its test (and the runs it leaves out) itself.
        html += QStringLiteral("<div class=\"chart\">%1</div>\n").arg(svg);
    }
    return html;
}

RunReport::Pages RecordReport::pages() const
{
    const QString title = RunTexts::text("30700::Test record") + QStringLiteral(": ") + m_record.deviceName();
    RunReport::Pages pages;
    pages.title = title;
    pages.head = head(title);
    pages.html = pages.head.html();
    // The field called procedure carries the footer's text here, the device and the run.
    pages.procedure = footerText();
    // The page numbers are not known yet, so the text's places are filled with the markers "%1"
    // and "%2" themselves. In English this gives "Page %1 of %2", which can be filled for each
    // page later.
    pages.pageNumber = RunTexts::text("30030::Page %%1 of %%2", {QStringLiteral("%1"), QStringLiteral("%2")});
    if (!m_record.details.isEmpty()) pages.details = RunReport::detailsHeading() + m_record.details;
    addFigures(pages, m_record.trend);
    return pages;
}

void RecordReport::addFigures(RunReport::Pages& pages, const std::vector<charts::TrendSeries>& trend)
{
    // The first text of a figure stays empty because the chart names its test itself. Without any
    // series there are no figures, and the heading is not set either.
    for (const charts::TrendSeries& series : trend) pages.figures.push_back({QString(), trendSvg(series)});
    if (!pages.figures.empty()) pages.figuresHeading = RunTexts::text("30790::Trend");
}

QString RecordReport::toHtml() const
{
    // The braces make a vector with a copy of this report, so that a single record takes the same
    // path as a batch.
    return toHtml({*this});
}

QString RecordReport::toHtml(const std::vector<RecordReport>& reports)
{
    // front() below needs at least one report, so an empty batch ends here with an empty text. A
    // single record is titled with its device, several with the general title.
    if (reports.empty()) return QString();
    const QString title = reports.size() == 1 ? reports.front().pages().title : RunTexts::text("30700::Test record");
    QString html = reports.front().documentStart(title);
    for (std::size_t index = 0; index < reports.size(); ++index) {
        const RecordReport& report = reports[index];
        // The class "next" carries the page break before a record. The first one goes without it,
        // or the print could begin with an empty page.
        html += index == 0 ? QStringLiteral("<div class=\"record\">\n") : QStringLiteral("<div class=\"record next\">\n");
        html += report.bodyHtml();
        if (!report.m_record.details.isEmpty()) html += RunReport::detailsHeading() + report.m_record.details;
        html += report.trendHtml();
        html += QStringLiteral("<p class=\"foot\">%1</p>\n</div>\n").arg(esc(report.footerText()));
    }
    return html + QStringLiteral("</body>\n</html>\n");
}

QByteArray RecordReport::toPdf(const std::vector<RecordReport>& reports)
{
    // A single report is left to the form without arguments; the code below is for batches, which
    // get the general title.
    if (reports.size() == 1) return reports.front().toPdf();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer, in the reverse order of their
        // declaration, before `bytes` is returned. The PDF is written out completely only when
        // painting has ended.
        QPdfWriter writer(&buffer);
        writer.setTitle(RunTexts::text("30700::Test record"));
        writer.setCreator(QStringLiteral("velmo"));
        const QSize area = RunReport::pdfArea(writer);
        QPainter painter(&writer);
        int drawn = 0;
        for (const RecordReport& report : reports) {
            const RunReport::Pages pages = report.pages();
            // `parts` holds plain pointers, so the documents and `pages` have to live until
            // paintParts() has returned. Declared inside the loop, they also start empty for each
            // report.
            QTextDocument head;
            QTextDocument details;
            const std::vector<QTextDocument*> parts = RunReport::layOutParts(pages, head, details, writer, area);
            // The writer begins with a page already open, so newPage() is skipped for index 0. The
            // results add up in `drawn`, which goes into the next call, so that each report
            // carries on from the ones before it.
            drawn += RunReport::paintParts(painter, parts, pages, writer, area, [&](int index) {
                if (index > 0) writer.newPage();
                return QPoint(0, 0);
            }, drawn);
        }
    }
    return bytes;
}

} // namespace workbench
