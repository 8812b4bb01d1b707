// The tables of the results history and the steps that bring a database to the current version.
// The version is the one row of schema_version; a database of a version newer than kVersion was
// written by a newer velmo and is refused, never changed.
#pragma once

#include <QStringList>

#include <vector>

namespace workbench::history {

class ResultsSchema {
public:
    static constexpr int kVersion = 2;

    // Version 2 adds the testers (serial number, model, calibration due date) and, for each run,
    // the model and calibration due date the register held of its tester when the run met it, so
    // that a record printed again later shows what the run saw, and who operated it.
    // devices.last_tested is the start of the device's latest complete run, kept by every write of
    // a complete run, so that the due dates of every device are one read of the devices.
    // The statements that take a database of version `from` (0: empty) to `from + 1`. The same SQL
    // serves SQLite and PostgreSQL: texts, integers, times as ISO 8601 UTC texts (which sort).
    static QStringList step(int from);
};

} // namespace workbench::history
