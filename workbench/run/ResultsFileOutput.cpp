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
    m_saved.clear();
    return store(record);
}

void ResultsFileOutput::elementDone(const RunRecord& record, const RunStep& step)
{
    // An element that said it was done is stored already, unless it then went back or was
    // aborted, which changes what the results say.
    m_saved.changed(step.index);
    if (step.kind == RunStep::Kind::Done || step.changed) store(record);
}

void ResultsFileOutput::ended(const RunRecord& record)
{
    // Every element saved as it stands at the end, whatever happened to it on the way.
    m_saved.clear();
    store(record);
}

bool ResultsFileOutput::store(const RunRecord& record)
{
    QString problem;
    if (ResultsStore(m_path).write(m_procedure.resultsXml(record, &m_saved), problem)) return true;
    m_failed = true;
    m_error << "velmo run: the results could not be stored: " << TerminalText::shown(problem) << Qt::endl;
    return false;
}

} // namespace workbench
