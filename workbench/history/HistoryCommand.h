// The "history" command of the velmo application: a device's runs, newest first, each with its
// verdict and, per reading, the value, the previous value and the reference value of the same
// test and lead, the change and the warnings (Trend).
//     velmo history ID [--csv | --json] [--reference RUN] [--standards FILE] [--database URL]
// --reference RUN makes that run of the device its reference (kept for later calls). The
// thresholds of the warnings come from the standards file (TrendSettings), the shipped one unless
// --standards names another. --csv gives one row per reading: run_id, started, verdict,
// technician, test_id, element (the element's name), value, unit, status, previous, reference,
// change (the value less the reference value), warnings ("; " between them).
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench::history {

class HistoryCommand {
public:
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench::history
