// A device's readings beside its earlier ones: for every reading the previous value and the
// reference value of the same test and lead, the change against each, and the warnings.
//
// Readings pair across runs by test number and lead (the n-th reading of a test and lead in one
// run with the n-th in another); an element without a test number by its element path. The
// previous value is that of the nearest earlier run that has a number for the pair; the reference
// value that of the device's reference run.
//
// The warnings (TrendSettings gives the thresholds) never change a verdict:
//   - a value above 90 % of a high limit it is within, or below 110 % of a low limit it is within;
//   - a leakage current (a reading in uA or mA) changed from the reference by more than 50 % of
//     the reference or 10 uA, whichever is larger;
//   - a tester (type and serial number), a lead calibration or a measuring method that differs
//     from the reference's: the comparison with the reference has a visible break. A reading
//     without a number (an inspection, a test not run) compares nothing and gets none of these.
#pragma once

#include "workbench/history/Reading.h"
#include "workbench/history/RunRecord.h"
#include "workbench/history/StoredRun.h"
#include "workbench/history/TrendSettings.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace workbench::history {

struct TrendReading {
    Reading reading;
    std::optional<double> value;
    std::optional<double> previous;
    std::optional<double> reference;
    std::optional<double> changeFromPrevious;
    std::optional<double> changeFromReference;
    QStringList warnings;
};

struct TrendRun {
    RunRecord run;
    // This run is the device's reference.
    bool isReference = false;
    // What differs from the reference run as a whole (tester, lead calibration).
    QStringList warnings;
    std::vector<TrendReading> readings;
};

class Trend {
public:
    // The trend of a device's runs, given newest first; `referenceRunId` empty: no reference.
    static std::vector<TrendRun> of(const std::vector<StoredRun>& newestFirst, const QString& referenceRunId,
                                    const TrendSettings& settings);
    // The warnings of `reading` of `run`, compared with the reference run and its reading of the
    // same test and lead (either may be missing).
    static QStringList readingWarnings(const Reading& reading, const RunRecord& run, const RunRecord* reference,
                                       const Reading* referenceReading, const TrendSettings& settings);
    // What of `run` differs from the reference run.
    static QStringList runWarnings(const RunRecord& run, const RunRecord* reference);
    // The key of each reading of a run, in order.
    static std::vector<QString> keysOf(const std::vector<Reading>& readings);
    // The readings of a run by the key that pairs them across runs.
    static std::map<QString, const Reading*> keyed(const std::vector<Reading>& readings);
    // The key of `reading`, the `occurrence`-th (from 0) of its test and lead in its run.
    static QString keyOf(const Reading& reading, int occurrence);
    // Up to four decimals, trailing zeros dropped.
    static QString numberText(double value);
};

} // namespace workbench::history
