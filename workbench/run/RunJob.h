// One `velmo run`: everything from the options to the exit status.
//
// Before anything runs it checks what can be checked (the operator's script, the display a person
// needs, the standards, the procedure, every output path, the tester's port) and refuses with one
// line naming the file or the name (exit 2): a line for each element of the procedure that cannot
// be loaded and for each test and chosen standard whose limit the standards file gives the test's
// family while the test holds none; two of its files that are one (OutputPaths); an output that
// another run holds (OutputLock, held until the outputs are written). The procedure's stored
// results are dropped: a results file performed again starts with every element not run. Then it
// starts the simulated tester if asked, performs the procedure (RunEngine) with the operator if one
// was asked for, and tells its outputs (RunOutputs: the results file, the reports, the JUnit file,
// the pictures, the progress lines) that the run started, of every element that is done and that
// the run ended, each time with the run's record (RunRecorder). The exit status follows the
// overall result (RunSummary): 0 passed or recorded, 1 anything else but an interruption.
//
// SIGINT, SIGTERM or SIGHUP during the run: the operator stops acting, the running test is stopped
// (IVORNTest StopTest, so the session leaves remote mode at the tester's next reply), the open
// windows are closed, the results recorded so far are stored (state "interrupted") with the
// reports, and the exit status is 130 (129 for SIGHUP).
//
// `listener`, when given, hears the run as one more output, after the others (a window that shows
// the run's record at its end); it is the caller's and outlives the call.
//
// While the run goes on, the host's guide controls show the device and each test's place in the
// run (GuideContext).
#pragma once

#include "workbench/run/RunOptions.h"
#include "workbench/run/RunOutput.h"

#include <QTextStream>

namespace workbench {

class RunJob {
public:
    static int run(const RunOptions& options, QTextStream& output, QTextStream& error, RunOutput* listener = nullptr);
};

} // namespace workbench
