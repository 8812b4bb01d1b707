// The outputs of one run, chosen from its options, each told every event in turn (RunOutput):
//     results file            always (--results, else a file of its own in the runs folder)
//     results history         always, unless the run has none (RunJob makes it)
//     the report's contents   when a report (--report) is asked for, shared by the three after it;
//                             after the history, whose stored run its record is made from
//     PDF report              --report FILE.pdf; first of the report files, so that it is drawn on
//                             its thread while the others are written
//     progress lines          always, on standard output, with the history's warnings
//     HTML report             --report FILE.html
//     JUnit file              --junit FILE
//     pictures of the report's pages   --pictures DIR with a report
//     the caller's listener   last, when given (RunJob::run); not owned
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/run/HistoryOutput.h"
#include "workbench/run/Procedure.h"
#include "workbench/run/RunOptions.h"
#include "workbench/run/RunOutput.h"

#include <QTextStream>

#include <memory>
#include <vector>

namespace workbench {

class RunOutputs {
public:
    RunOutputs(const RunOptions& options, const Procedure& procedure, ComPtr<ITestSetup> setup, QTextStream& output,
               QTextStream& error, std::unique_ptr<HistoryOutput> history = {}, RunOutput* listener = nullptr);

    // False as soon as an output refuses the start; those after it are not told.
    bool started(const RunRecord& record);
    void elementDone(const RunRecord& record, const RunStep& step);
    // Tells every output that the run ended, then waits for each to complete; whether every file
    // was written.
    bool ended(const RunRecord& record);

private:
    std::vector<std::unique_ptr<RunOutput>> m_owned;
    // Every output in the order it hears the events: those owned, then the listener.
    std::vector<RunOutput*> m_outputs;
};

} // namespace workbench
