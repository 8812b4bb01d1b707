// The "report" command of the velmo application:
//     velmo report render FILE --html OUT | --pdf OUT | --text
//     velmo report --run RUN-ID --html OUT | --pdf OUT [--database URL]
//     velmo report --device ID [--since YYYY-MM-DD] --html OUT | --pdf OUT [--database URL]
// render draws a saved report (ReportDocument's saved form) as an HTML file, a PDF file or plain
// text on standard output, or a run's results file as its test record (RecordReport), from the
// results history when the history holds the run, else from the file alone. --run prints the test
// record of a run of the results history as the run printed it; --device prints the records of the
// device's runs (those started on or after --since) one after the other into one file.
#pragma once

#include "workbench/services/common/ExitCode.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench {

class ReportCommand {
public:
    static constexpr int success = exit_code::kSuccess;
    static constexpr int failure = exit_code::kFailure; // the report could not be read or the output not written
    static constexpr int usage = exit_code::kUsage;   // the arguments are wrong

    // `arguments` are those after "report". PDF needs a QGuiApplication. Messages go to `error`.
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);

    static QString usageText();
};

} // namespace workbench
