// The run's progress in the terminal: one line per test as its element is done, then a summary.
//
//     [ 3/7] Earth leakage - normal condition     0.312 mA   EN 62353: <= 0.5 mA   passed
// Tests inside a sequence are indented below the sequence's own line (which has no number, and a
// reading and limits only when the sequence has its own). A result that is no pass says why after
// its status word ("not run: the tester did not answer ..."), a test without a limit that it was
// not judged ("recorded, no limit in VDE 0701-0702"). The status is coloured (passed green,
// recorded cyan, failed red, not applicable and skipped yellow, aborted magenta, not run and not
// judged grey) only when the output is a terminal and NO_COLOR is not set. The summary gives the
// counts of tests and sequences and the overall result.
#pragma once

#include "workbench/run/ResultRow.h"
#include "workbench/run/RunSummary.h"

#include <QStringList>
#include <QTextStream>

#include <vector>

namespace workbench {

class ProgressPrinter {
public:
    ProgressPrinter(QTextStream& output, int totalTests, bool colour);

    // The lines of `rows`, each followed by a line for each of its warnings (`warnings`: one list
    // per row, or none at all), below its name:
    //     [ 3/7] Earth leakage - normal condition     0.412 mA   EN 62353: <= 0.5 mA   passed
    //            warning: 0.412 mA is above 90 % of the high limit 0.5 mA
    void printRows(const std::vector<ResultRow>& rows, const std::vector<QStringList>& warnings = {});
    void printSummary(const RunSummary& summary);
    // One line of its own: a message of the run (an element left out, a failing Perform).
    void printNote(const QString& note);

    // Whether the standard output is a terminal that should get colours.
    static bool colourWanted();
    QString line(const ResultRow& row) const;

private:
    QString coloured(const QString& text, Outcome outcome) const;

    QTextStream& m_output;
    int m_total;
    bool m_colour;
};

} // namespace workbench
