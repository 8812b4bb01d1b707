// One line of a run's results: a test or a sequence of the procedure as it stands now, read through
// the host interfaces (name, result status and measurement, the limits of the selected standards).
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/run/RunTexts.h"

#include <QString>

#include <vector>

namespace workbench {

struct ResultRow {
    // The test's number among the procedure's tests, from 1; 0 for a sequence.
    int number = 0;
    int depth = 0;
    bool sequence = false;
    QString name;
    // Empty without a measurement.
    QString value;
    QString unit;
    // "EN 62353: <= 300 mOhm"; one entry per selected standard that sets a limit for the test.
    QStringList limits;
    Outcome outcome = Outcome::NotRun;
    // How long the run spent on it: set for a test that is a top-level element, else 0.
    double seconds = 0;

    // The rows of `element` and, for a sequence, of everything inside it, depth first. `skipped`
    // marks an element that the operator skipped (its result is gone); `aborted` one whose
    // performance was aborted. Test numbers continue from `nextNumber`, which is advanced.
    static std::vector<ResultRow> rowsOf(ITestElement* element, IStandardCollection* selected, bool skipped,
                                         bool aborted, int& nextNumber);
    // The number of tests (not sequences) in `element`, itself included.
    static int testCount(ITestElement* element);
    // The measured value as text: up to four decimals, trailing zeros dropped.
    static QString valueText(double value);
};

} // namespace workbench
