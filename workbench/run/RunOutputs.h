// The outputs of one run, chosen from its options, each told every event in turn (RunOutput):
//     the report's contents   when a report (--report) is asked for, shared by the three after it
//     PDF report              --report FILE.pdf; first of the files, so that it is drawn on its
//                             thread while the others are written
//     results file            always (--results, else a file of its own in the runs folder)
//     results history         always, unless the run has none (RunJob makes it)
//     progress lines          always, on standard output, with the history's warnings
//     HTML report             --report FILE.html
//     JUnit file              --junit FILE
//     pictures of the report's pages   --pictures DIR with a report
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
               QTextStream& error, std::unique_ptr<HistoryOutput> history = {});

    // False as soon as an output refuses the start; those after it are not told.
    bool started(const RunRecord& record);
    void elementDone(const RunRecord& record, const RunStep& step);
    // Tells every output that the run ended, then waits for each to complete; whether every file
    // was written.
    bool ended(const RunRecord& record);

private:
    std::vector<std::unique_ptr<RunOutput>> m_outputs;
};

} // namespace workbench
