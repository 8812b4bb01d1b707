#include "workbench/run/ReportContents.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "workbench/services/report/Report.h"
#include "workbench/services/report/ReportRenderer.h"

namespace workbench {

namespace {

// A heading before an element's own tables, so that the reader knows whose they are: the test's
// number and name, or the sequence's name.
void printHeading(IReport* report, const ResultRow& row)
{
    LONG width = ReportDocument::standardPageWidth;
    if (FAILED(report->get_Width(ReportDocument::pageWidthQuery, &width))) width = ReportDocument::standardPageWidth;
    const QString title = row.sequence ? row.name : QStringLiteral("%1  %2").arg(row.number).arg(row.name);
    const Bstr columns(QStringLiteral("<%1;").arg(width).toStdU16String());
    const Bstr header((QStringLiteral("{\\b ") + title + QStringLiteral("};")).toStdU16String());
    const Bstr rows(u"");
    BSTR texts[] = {columns.get(), header.get(), rows.get()};
    ignore_failure(report->AddTable(&texts[0], &texts[1], &texts[2], 0, 0, 0));
}

} // namespace

ReportContents::ReportContents(std::vector<ComPtr<ITestElement>> elements, ComPtr<ITestSetup> setup)
    : m_elements(std::move(elements)), m_setup(std::move(setup)), m_tables(m_elements.size())
{
}

void ReportContents::elementDone(const RunRecord& record, const RunStep& step)
{
    if (step.kind != RunStep::Kind::Finished || step.index >= m_elements.size()) return;
    const bool again = m_tables[step.index].has_value();
    print(step.index, record);
    extend(again && step.index < m_contiguous);
}

void ReportContents::ended(const RunRecord& record)
{
    for (std::size_t index = 0; index < m_elements.size(); ++index)
        if (!m_tables[index]) print(index, record);
    extend(false);
    QString tables;
    for (const std::optional<QString>& own : m_tables) tables += own.value_or(QString());
    m_report.emplace(record.info, record.rows, record.summary, m_elements.empty() ? QString() : tables);
}

void ReportContents::print(std::size_t index, const RunRecord& record)
{
    const ComPtr<Report> report = make<Report>();
    if (index < record.elements.size() && record.elements[index].rowCount > 0)
        printHeading(report.get(), record.rows[record.elements[index].firstRow]);
    ignore_failure(m_elements[index]->PrintReport(report.get(), m_setup.get()));
    const ReportDocument document = report->document();
    m_tables[index] = document.tables().empty() ? QString() : ReportRenderer::tablesHtml(document);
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
