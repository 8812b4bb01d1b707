// Whether the tester a run is about to use is calibrated: the tester this station last identified
// (its plug-in keeps the serial number), looked up in the testers' register of the results history.
// What is found is one line for the run's standard error, saying which case it is and how to record
// the date:
//     the tester SIM00042 was due for calibration on 2026-06-30: ...
//     the tester SIM00042 has no calibration due date in the results history: ...
//     no tester has been identified at this station yet, so its calibration due date is not known: ...
// A run warns with it once the station has met a tester; velmo run --require-calibrated refuses to
// start with any of them.
#pragma once

#include "workbench/history/ResultsDatabase.h"

#include <QDate>
#include <QString>

#include <optional>

namespace workbench {

class CalibrationCheck {
public:
    // The line about the station's tester on `today`; nothing when its calibration is due on or
    // after today. Throws HistoryError when the register cannot be read.
    static std::optional<QString> problem(history::ResultsDatabase& database, const QDate& today);
    // The serial number of the tester this station last identified; empty when none.
    static QString stationTester();
};

} // namespace workbench
