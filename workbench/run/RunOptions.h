// The options of `velmo run`, read from its command line.
//
//     velmo run PROCEDURE.xml [--standard NAME]... [--standards FILE] [--dut TEXT]
//               [--operator auto|SCRIPT] [--simulate [SCENARIO.scn]] [--sim-log FILE]
//               [--results FILE] [--report FILE.pdf|FILE.html]... [--junit FILE] [--pictures DIR]
//
// Every option may also be written --option=VALUE. `--simulate` takes the next argument as its
// scenario only when that ends in ".scn", so `velmo run --simulate proc.xml` simulates the default
// scenario. Reports are told apart by their suffix (".pdf", ".html" or ".htm"); both may be asked for.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace workbench {

struct RunOptions {
    QString procedure;
    QStringList standards;
    QString standardsFile;
    QString device;
    // "auto", a script file, or empty: a person operates the windows.
    QString operatorMode;
    bool simulate = false;
    // Empty: the default scenario.
    QString scenario;
    QString simulatorLog;
    QString results;
    QString pdfReport;
    QString htmlReport;
    QString junit;
    // A folder for pictures of the guide windows and the report's pages (for documentation).
    QString pictures;

    bool unattended() const { return operatorMode == u"auto"; }

    // The options, or nothing with `problem` set to a one-line message for wrong usage.
    static std::optional<RunOptions> parse(const QStringList& arguments, QString& problem);
    // NAME.results.xml beside the procedure (its suffix ".xml" replaced).
    static QString defaultResultsPath(const QString& procedure);
    static QString usageText();
};

} // namespace workbench
