// The counts of a run's tests by outcome, and its time taken.
#pragma once

#include "workbench/run/ResultRow.h"

#include <map>
#include <vector>

namespace workbench {

struct RunSummary {
    std::map<Outcome, int> counts;
    double seconds = 0;
    bool aborted = false;
    bool interrupted = false;

    // The tests (not sequences) among `rows`.
    static RunSummary of(const std::vector<ResultRow>& rows);
    int count(Outcome outcome) const;
    int tests() const;
    // True when nothing failed, nothing was aborted and every test was performed or deliberately
    // left out (not applicable, skipped).
    bool succeeded() const;
    // "passed 5, failed 1, not applicable 1, skipped 0, aborted 0, not run 0"
    QString countsText() const;
    // "12.4 s" or "3 min 05 s"
    static QString durationText(double seconds);
};

} // namespace workbench
