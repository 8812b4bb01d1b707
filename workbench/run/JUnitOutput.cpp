/*
 * Builds the XML from the finished record and writes it in one go; a failed write makes complete()
 * false.
 */
#include "workbench/run/JUnitOutput.h"

#include "workbench/run/JUnitReport.h"
#include "workbench/run/OutputFile.h"

namespace workbench {

JUnitOutput::JUnitOutput(QString path, QTextStream& error) : m_path(std::move(path)), m_error(error)
{
}

void JUnitOutput::ended(const RunRecord& record)
{
    m_failed = !OutputFile::write(m_path, JUnitReport::toXml(record), m_error);
}

} // namespace workbench
