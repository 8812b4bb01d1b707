#include "workbench/run/ReportContents.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "workbench/services/report/Report.h"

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
    : m_elements(std::move(elements)), m_setup(std::move(setup))
{
}

void ReportContents::ended(const RunRecord& record)
{
    m_report.emplace(record.info, record.rows, record.summary, details(record));
}

ReportDocument ReportContents::details(const RunRecord& record) const
{
    const ComPtr<Report> report = make<Report>();
    for (std::size_t index = 0; index < m_elements.size() && index < record.elements.size(); ++index) {
        if (record.elements[index].rowCount > 0) printHeading(report.get(), record.rows[record.elements[index].firstRow]);
        ignore_failure(m_elements[index]->PrintReport(report.get(), m_setup.get()));
    }
    return report->document();
}

} // namespace workbench
