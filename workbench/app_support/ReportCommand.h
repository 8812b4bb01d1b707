// The "report" command of the velmo application:
//     velmo report render FILE --html OUT | --pdf OUT | --text
// renders a saved report (ReportDocument's saved form) as an HTML file, a PDF file or plain text on
// standard output.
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

    // `arguments` are those after "report": "render", FILE, then exactly one output choice. PDF needs
    // a QGuiApplication. Messages go to `error`.
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);

    static QString usageText();
};

} // namespace workbench
