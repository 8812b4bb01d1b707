// One line of a run's results: a test or a sequence of the procedure as it stands now, read through
// the host interfaces (name, result status and measurement, the limits of the selected standards),
// with the causes of a result that is no pass.
//
// The outcome: status 1 is "passed" only with a limit of a chosen standard, else "recorded"; a
// sequence that the plug-in passed while a test inside it has no verdict is "not judged"; status 0
// with a reading is "not judged", without one "not run"; status 3 with the plug-in's cause that the
// tester cannot measure the test is "cannot measure", else the operator's "not applicable".
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/inspection/Checklist.h"
#include "workbench/run/RunCauses.h"
#include "workbench/run/RunTexts.h"

#include <QString>

#include <optional>
#include <vector>

namespace workbench {

struct ResultRow {
    // The test's number among the procedure's tests, from 1; 0 for a sequence.
    int number = 0;
    int depth = 0;
    bool sequence = false;
    // The element's test identifier (the tester's test number for a test, the catalogue's for a
    // group); 0 when it tells none.
    long testId = 0;
    QString name;
    // Empty without a measurement.
    QString value;
    // The measurement as the number it is, when it is one (`value` is its text).
    std::optional<double> reading;
    QString unit;
    // "EN 62353: <= 300 mOhm"; one entry per selected standard that sets a limit for the element.
    QStringList limits;
    // The same limits as numbers, one for each entry of `limits`.
    struct Bound {
        QString standard;
        std::optional<double> low;
        std::optional<double> high;
        QString unit;
    };
    std::vector<Bound> bounds;
    // The names of the chosen standards.
    QStringList standards;
    Outcome outcome = Outcome::NotRun;
    // Those the plug-in reported, else, for a result that is no pass, the workbench's own.
    std::vector<Cause> causes;
    // How long the run spent on it: set for a test that is a top-level element, else 0.
    double seconds = 0;
    // The items of an inspection with their answers (InspectionElement); empty for any other
    // element. An inspection is judged by its items: status 1 is "passed", and each failed item
    // is a cause.
    std::vector<CheckItem> checks;
    bool inspection = false;

    // What the run knows of a top-level element beside its results.
    struct Run {
        // Performed, or given up: a row left without a result then gets a cause.
        bool performed = false;
        // The operator skipped it (its result is gone).
        bool skipped = false;
        // Its performance was aborted.
        bool aborted = false;
        // The cause of a row left without a result: "not reached: the run was aborted", ...; empty:
        // the test ended without one.
        QString leftOut;
    };

    // The rows of `element` and, for a sequence, of everything inside it, depth first, with the
    // causes of `causes` (none when null). Test numbers continue from `nextNumber`, which is
    // advanced.
    static std::vector<ResultRow> rowsOf(ITestElement* element, IStandardCollection* selected, const RunCauses* causes,
                                         const Run& run, int& nextNumber);
    // The children of a sequence, in order; none for a test.
    static std::vector<ComPtr<ITestElement>> childrenOf(ITestElement* element);

    // As the outputs show it: "passed", "recorded, no limit in VDE 0701-0702", "not run: the
    // tester did not answer ...".
    QString statusText() const;
    // The causes as one text, "; " between them.
    QString causeText() const;
    // The entries of `limits` whose bounds the reading, in the same unit, lies outside of: the
    // standards that fail it.
    QStringList exceeded() const;
    // The tester gave a reading for it (passed, failed, recorded or not judged).
    bool measured() const;
    // The number of tests (not sequences) in `element`, itself included.
    static int testCount(ITestElement* element);
    // The measured value as text: up to four decimals, trailing zeros dropped.
    static QString valueText(double value);
};

} // namespace workbench
