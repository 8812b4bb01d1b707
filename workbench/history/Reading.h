// One judged element of a run as the history keeps it: a test (or sequence) of the procedure with
// what it recorded. `elementPath` names the element within the procedure ("2/1": the first child of
// the second top-level element) and is its key within the run; a reading stored twice is stored
// once. The trend compares readings of the same test and lead (`testId`, `lead`).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace workbench::history {

struct Reading {
    // A limit the reading was judged against: one per chosen standard that sets one.
    struct Limit {
        QString standard;
        std::optional<double> low;
        std::optional<double> high;
        QString unit;
    };

    QString elementPath;
    // The tester's test number (610); 0 for a sequence or an element without one.
    int testId = 0;
    // The lead or measuring position the tester reported; 0 without one.
    int lead = 0;
    QString name;
    // As recorded, e.g. "0.123"; empty without a measurement.
    QString value;
    QString unit;
    std::vector<Limit> limits;
    // The stored result status: 0 not run, 1 passed, 2 failed, 3 not applicable, 4 aborted.
    int status = 0;
    // The run's word for it ("passed", "recorded", "not judged", "cannot measure", ...).
    QString outcome;
    // Why it is no pass, "; " between causes; empty for a pass.
    QString cause;
    // The measuring method ("direct", "alternative", "differential"); empty when not known.
    QString method;
    // The trend's warnings at the time it was stored (velmo run shows them in its progress line).
    QStringList warnings;

    // The recorded value as a number, when it is one.
    std::optional<double> number() const;
};

} // namespace workbench::history
