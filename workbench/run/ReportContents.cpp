#include "workbench/run/ReportContents.h"

#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "workbench/history/HistoryError.h"
#include "workbench/run/RecordSource.h"
#include "workbench/services/report/Report.h"
#include "workbench/services/report/ReportRenderer.h"

#include <utility>

namespace workbench {

namespace {

// A heading before an element's own tables, so that the reader knows whose they are: the test's
// number and name, or the sequence's name. A paragraph rather than a table of its own: a long run's
// details hold one for every element.
QString headingHtml(const ResultRow& row)
{
    const QString title = row.sequence ? row.name : QStringLiteral("%1  %2").arg(row.number).arg(row.name);
    return QStringLiteral("<p><b>%1</b></p>\n").arg(title.toHtmlEscaped());
}

} // namespace

ReportContents::ReportContents(std::vector<ComPtr<ITestElement>> elements, ComPtr<ITestSetup> setup, const HistoryOutput* history)
    : m_elements(std::move(elements)), m_setup(std::move(setup)), m_tables(m_elements.size()),
      m_history(history)
{
}

void ReportContents::elementDone(const RunRecord& record, const RunStep& step)
{
    if (step.index >= m_elements.size() || step.inside(record)) return;
    // A top-level element that said it is done has its tables already: they are laid out while
    // it ends its session, and printed again when its performance ended only if that changed its
    // results.
    if (step.kind == RunStep::Kind::Finished && !step.changed && m_tables[step.index]) return;
    std::optional<QString> before = std::exchange(m_tables[step.index], tablesAt(step.index, record));
    if (before == m_tables[step.index]) return;
    extend(before.has_value() && step.index < m_contiguous);
}

void ReportContents::ended(const RunRecord& record)
{
    for (std::size_t index = 0; index < m_elements.size(); ++index)
        if (!m_tables[index]) m_tables[index] = tablesAt(index, record);
    extend(false);
    QString tables;
    for (const std::optional<QString>& own : m_tables) tables += own.value_or(QString());
    m_report.emplace(record.info, record.rows, record.summary, m_elements.empty() ? QString() : tables);
    m_record.emplace(recordOf(record, tables));
}

RecordReport ReportContents::recordIfCompleteNow(const RunRecord& record) const
{
    QString tables;
    for (std::size_t index = 0; index < m_elements.size(); ++index)
        tables += m_tables[index] ? *m_tables[index] : tablesAt(index, record);
    TestRecord made = recordOf(record, tables);
    // Stored as running until then; nothing else of the record tells when or how long.
    made.state = QStringLiteral("complete");
    return RecordReport(std::move(made));
}

TestRecord ReportContents::recordOf(const RunRecord& record, const QString& tables) const
{
    const TestingBody body = TestingBody::read();
    std::optional<TestRecord> made;
    if (history::ResultsDatabase* database = m_history ? m_history->database() : nullptr) {
        try {
            made = RecordSource::stored(*database, record.info.id, body);
        } catch (const history::HistoryError&) {
            // The history said so on standard error already; the record is made from the run's own.
            made.reset();
        }
    }
    if (!made) made = RecordSource::ofRun(record, body);
    made->details = m_elements.empty() ? QString() : tables;
    return std::move(*made);
}

QString ReportContents::tablesAt(std::size_t index, const RunRecord& record) const
{
    const bool named = index < record.elements.size() && record.elements[index].rowCount > 0;
    return tablesOf(m_elements[index].get(), named ? &record.rows[record.elements[index].firstRow] : nullptr, m_setup.get());
}

QString ReportContents::tablesOf(ITestElement* element, const ResultRow* row, ITestSetup* setup)
{
    const ComPtr<Report> report = make<Report>();
    ignore_failure(element->PrintReport(report.get(), setup));
    const ReportDocument document = report->document();
    const QString tables = document.tables().empty() ? QString() : ReportRenderer::tablesHtml(document);
    return row ? headingHtml(*row) + tables : tables;
}

void ReportContents::extend(bool anew)
{
    if (anew) {
        m_contiguous = 0;
        ++m_revision;
    }
    while (m_contiguous < m_tables.size() && m_tables[m_contiguous]) ++m_contiguous;
}

} // namespace workbench
