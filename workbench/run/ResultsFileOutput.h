// The results file as an output of the run: stored when the run starts (state "running"), after
// every element that is done, and when it ended, each time whole and durably (ResultsStore), from
// the procedure's elements and the run's record (Procedure::resultsXml). Between the start and the
// end only the element that is done is saved again: the others keep their stored form, so that
// the cost of a write grows with the results file, not with the elements it saves.
#pragma once

#include "workbench/run/Procedure.h"
#include "workbench/run/RunOutput.h"

#include <QString>
#include <QTextStream>

namespace workbench {

class ResultsFileOutput final : public RunOutput {
public:
    ResultsFileOutput(const Procedure& procedure, QString path, QTextStream& error);

    bool started(const RunRecord& record) override;
    void elementDone(const RunRecord& record, const RunStep& step) override;
    void ended(const RunRecord& record) override;
    bool complete() override { return !m_failed; }

private:
    bool store(const RunRecord& record);

    const Procedure& m_procedure;
    QString m_path;
    QTextStream& m_error;
    Procedure::SavedElements m_saved;
    bool m_failed = false;
};

} // namespace workbench
