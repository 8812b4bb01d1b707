// The counts of a run's tests and sequences by outcome, its time taken, and its overall result.
//
// Every element with a verdict counts, sequences included: a failed sequence fails the run. The
// overall result, first match:
//     interrupted   the run was interrupted (a signal)
//     aborted       the operator aborted it
//     failed        a test or a sequence failed
//     nothing measured   no test gave a reading (the tester cannot measure them, or none ran)
//     incomplete    a test or a sequence has no verdict (not run, not judged, aborted)
//     recorded      readings were recorded, but no chosen standard gave any of them a limit
//     passed        otherwise
// Only "passed" and "recorded" are a success.
#pragma once

#include "workbench/run/ResultRow.h"

#include <map>
#include <vector>

namespace workbench {

struct RunSummary {
    enum class Overall { Passed, Recorded, Failed, NothingMeasured, Incomplete, Aborted, Interrupted };

    std::map<Outcome, int> counts;
    std::map<Outcome, int> sequenceCounts;
    // Tests that gave a reading.
    int measured = 0;
    double seconds = 0;
    bool aborted = false;
    bool interrupted = false;

    static RunSummary of(const std::vector<ResultRow>& rows);
    // Tests with `outcome`.
    int count(Outcome outcome) const;
    int sequenceCount(Outcome outcome) const;
    int tests() const;
    int sequences() const;
    // Tests and sequences that failed.
    int failures() const;
    Overall overall() const;
    bool succeeded() const;
    // "tests (7): passed 5, failed 1, not applicable 1; sequences (1): failed 1": passed and
    // failed always, the other outcomes when they occur.
    QString countsText() const;
    // "failed", "aborted after 2 of 7 tests, with 1 failed", "nothing measured: the tester cannot
    // measure any of the tests", ...
    QString overallText() const;
    // The outcome whose colour the overall result takes.
    Outcome overallOutcome() const;
    // "12.4 s" or "3 min 05 s"
    static QString durationText(double seconds);
    // The word of an outcome beside its count ("not measurable by the tester 1").
    static QString countWord(Outcome outcome);
    // Every outcome in the order the outputs list them.
    static const std::vector<Outcome>& outcomes();
};

} // namespace workbench
