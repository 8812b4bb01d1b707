#include "workbench/run/PdfReportOutput.h"

#include "workbench/run/OutputFile.h"
#include "workbench/run/TerminalText.h"

namespace workbench {

namespace {

// Far beyond the drawing of any report: a printer thread that takes longer has hung.
constexpr int kPdfLimit = 120000;
// The header, the first rows and the summary use every font that the report does.
constexpr std::size_t kWarmUpRows = 8;

} // namespace

PdfReportOutput::PdfReportOutput(const ReportContents& contents, QString path, QTextStream& error)
    : m_contents(contents), m_path(std::move(path)), m_error(error)
{
}

// The printer's thread draws a small report once, while the first element ends: the fonts of the
// report are loaded in that thread before the report itself is drawn. The tables of a top-level
// element are laid out once it said it is done, while it ends its session; those of an element
// inside it are never printed on their own. Once the last element is done, the report (the run's
// test record, then the details) is drawn while that element ends its session.
void PdfReportOutput::elementDone(const RunRecord& record, const RunStep& step)
{
    const bool last = step.kind == RunStep::Kind::Done && !step.inside(record) && step.index + 1 == record.elements.size();
    if (!step.inside(record)) {
        if (m_contents.revision() != m_revision) {
            m_printer.restartDetails();
            m_revision = m_contents.revision();
            m_sent = 0;
        }
        if (m_contents.contiguous() > m_sent) {
            QString details = m_sent == 0 ? RunReport::detailsHeading() : QString();
            for (; m_sent < m_contents.contiguous(); ++m_sent) details += m_contents.tablesOfElement(m_sent);
            m_printer.appendDetails(std::move(details));
        }
    }
    if (last) {
        m_ahead = m_contents.recordIfCompleteNow(record).pages();
        m_printer.print(*m_ahead);
        return;
    }
    if (m_printer.warmedUp()) return;
    std::vector<ResultRow> first(record.rows.begin(), record.rows.begin() + static_cast<std::ptrdiff_t>(std::min(kWarmUpRows, record.rows.size())));
    m_printer.warmUp(RunReport(record.info, first, RunSummary::of(first), ReportDocument()).pages());
}

void PdfReportOutput::ended(const RunRecord&)
{
    const RecordReport* report = m_contents.record();
    if (!report) return;
    RunReport::Pages pages = report->pages();
    if (!m_ahead || !(*m_ahead == pages)) m_printer.print(std::move(pages));
    m_ahead.reset();
    m_printing = true;
}

bool PdfReportOutput::complete()
{
    if (!m_printing) return true;
    const QByteArray pdf = m_printer.take(kPdfLimit);
    if (!pdf.isEmpty()) return OutputFile::write(m_path, pdf, m_error);
    m_error << "velmo run: the PDF report " << TerminalText::shown(m_path) << " could not be drawn" << Qt::endl;
    return false;
}

} // namespace workbench
