/*
 * Writes the record's HTML as UTF-8 when the run ended; a null record writes nothing and leaves
 * complete() true.
 */
#include "workbench/run/HtmlReportOutput.h"

#include "workbench/run/OutputFile.h"

namespace workbench {

HtmlReportOutput::HtmlReportOutput(const ReportContents& contents, QString path, QTextStream& error)
    : m_contents(contents), m_path(std::move(path)), m_error(error)
{
}

void HtmlReportOutput::ended(const RunRecord&)
{
    if (const RecordReport* report = m_contents.record())
        m_failed = !OutputFile::write(m_path, report->toHtml().toUtf8(), m_error);
}

} // namespace workbench
