#include "workbench/run/ResultsFileOutput.h"

#include "workbench/run/ResultsStore.h"
#include "workbench/run/TerminalText.h"

namespace workbench {

ResultsFileOutput::ResultsFileOutput(const Procedure& procedure, QString path, QTextStream& error)
    : m_procedure(procedure), m_path(std::move(path)), m_error(error)
{
}

bool ResultsFileOutput::started(const RunRecord& record)
{
    return store(record);
}

void ResultsFileOutput::elementDone(const RunRecord& record, const RunStep& step)
{
    // An element that said it was done is stored already, unless it then went back or was
    // aborted, which changes what the results say.
    if (step.kind == RunStep::Kind::Done || step.changed) store(record);
}

void ResultsFileOutput::ended(const RunRecord& record)
{
    store(record);
}

bool ResultsFileOutput::store(const RunRecord& record)
{
    QString problem;
    if (ResultsStore(m_path).write(m_procedure.resultsXml(record), problem)) return true;
    m_failed = true;
    m_error << "velmo run: the results could not be stored: " << TerminalText::shown(problem) << Qt::endl;
    return false;
}

} // namespace workbench
