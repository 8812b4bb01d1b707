/*
 * Puts a device's history together once and gives it out in two forms. The constructor draws the
 * trend series from the runs; bodyHtml() makes the header, the device and the table of runs, and
 * leaves the document's start and end and the trend to its callers. toHtml() sets the trend inline
 * as HTML, while pages() hands the same series to addFigures() for the paged form.
 */
#include "workbench/run/HistoryReport.h"

#include "workbench/run/RecordReport.h"
#include "workbench/run/RunTexts.h"

namespace workbench {

namespace {

QString captionOf(const char* key)
{
    return RunTexts::text(key).toHtmlEscaped();
}

} // namespace

HistoryReport::HistoryReport(TestingBody body, history::DeviceRecord device, std::vector<history::TrendRun> runs)
    : m_body(std::move(body)), m_device(std::move(device)), m_runs(std::move(runs))
{
    // Reads m_runs, as the parameter has been moved from by now. A test whose series has no points
    // is dropped, so it never reaches the trend.
    for (const charts::TrendSeries::Test& test : charts::TrendSeries::testsOf(m_runs)) {
        charts::TrendSeries series = charts::TrendSeries::of(m_runs, test.key);
        if (!series.points.empty()) m_trend.push_back(std::move(series));
    }
}

QString HistoryReport::bodyHtml() const
{
    QString html = RecordReport::bodyHeaderHtml(m_body, RunTexts::text("30792::Device history"));
    html += RecordReport::deviceHtml(m_device, m_device.id);
    html += QStringLiteral("<p></p>\n<h3>%1</h3>\n").arg(captionOf("30793::Runs"));
    html += RecordReport::rowsTable() + QStringLiteral("<thead><tr bgcolor=\"#dddddd\">");
    for (const char* key : {"30013::Date and time", "30011::Procedure", "30794::Verdict of the run", "30733::Technician", "30735::Run"})
        html += QStringLiteral("<th align=\"left\">%1</th>").arg(captionOf(key));
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (std::size_t index = 0; index < m_runs.size(); ++index) {
        const history::TrendRun& run = m_runs[index];
        // A run without a verdict shows its state instead.
        const QString verdict = run.run.verdict.isEmpty() ? run.run.state : run.run.verdict;
        const QString reference = run.isReference ? QStringLiteral(" (%1)").arg(RunTexts::text("30753::Reference")) : QString();
        // One arg() call fills all five cells, so a "%1" inside a procedure's or technician's name
        // stays as it is.
        html += RecordReport::rowStart(index) + QStringLiteral("<td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                    .arg(RunTexts::shownTime(run.run.started), run.run.procedureName.toHtmlEscaped(),
                         (verdict + reference).toHtmlEscaped(), run.run.technician.toHtmlEscaped(), run.run.id.toHtmlEscaped());
    }
    return html + QStringLiteral("</tbody>\n</table>\n");
}

QString HistoryReport::toHtml() const
{
    return RecordReport::documentStart(RunTexts::text("30792::Device history") + QStringLiteral(": ") + m_device.id) + bodyHtml() +
           RecordReport::trendHtml(m_trend) + QStringLiteral("</body>\n</html>\n");
}

RunReport::Pages HistoryReport::pages() const
{
    const QString title = RunTexts::text("30792::Device history") + QStringLiteral(": ") + m_device.id;
    RunReport::Pages pages;
    pages.title = title;
    pages.html = RecordReport::documentStart(title) + bodyHtml() + QStringLiteral("</body>\n</html>\n");
    // The runs may differ in procedure, so the device's id takes this field.
    pages.procedure = m_device.id;
    // The placeholders are filled with %1 and %2 themselves, which keeps two places open for the
    // page numbers.
    pages.pageNumber = RunTexts::text("30030::Page %%1 of %%2", {QStringLiteral("%1"), QStringLiteral("%2")});
    RecordReport::addFigures(pages, m_trend);
    return pages;
}

} // namespace workbench
