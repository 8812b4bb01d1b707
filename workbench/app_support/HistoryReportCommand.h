// The "history" command of the velmo application with its report:
//     velmo history ID --report FILE.pdf|FILE.html [--database URL]
// writes the device's history as a report (HistoryReport: its record, its runs and the trend chart
// of each measured test); every other form is the history's own command (history::HistoryCommand).
#pragma once

#include "workbench/services/common/ExitCode.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench {

class HistoryReportCommand {
public:
    static constexpr int success = exit_code::kSuccess;
    static constexpr int failure = exit_code::kFailure;
    static constexpr int usage = exit_code::kUsage;

    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench
