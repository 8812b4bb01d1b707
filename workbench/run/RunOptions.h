// The options of `velmo run`, read from its command line.
//
//     velmo run [PROCEDURE.xml] [--device ID] [--dut TEXT] [--technician NAME] [--database URL]
//               [--class I|II|IP] [--applied-part none|B|BF|CF] [--standard NAME]... [--standards FILE] [--operator auto|SCRIPT]
//               [--simulate [SCENARIO.scn]] [--sim-log FILE] [--results FILE]
//               [--report FILE.pdf|FILE.html]... [--junit FILE] [--pictures DIR]
//
// Every option may also be written --option=VALUE. `--simulate` takes the next argument as its
// scenario only when that ends in ".scn", so `velmo run --simulate proc.xml` simulates the default
// scenario. Reports are told apart by their suffix (".pdf", ".html" or ".htm"); both may be asked for.
// The procedure may be left out only with --device: the run performs the device's default procedure.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace workbench {

struct RunOptions {
    // Empty with a device: its default procedure.
    QString procedure;
    QStringList standards;
    QString standardsFile;
    // The free identification of the device under test (--dut).
    QString device;
    // The device's record in the register (--device); empty: none.
    QString deviceId;
    // The device's protection class and applied part as DeviceKind spells them (--class,
    // --applied-part; in any letter case on the command line); empty: not known.
    QString protectionClass;
    QString appliedPart;
    // Who tests; empty: $VELMO_TECHNICIAN, else the account's full name.
    QString technician;
    // The results history's address (--database); empty: $VELMO_RESULTS_DB, else the embedded one.
    QString database;
    // "auto", a script file, or empty: a person operates the windows.
    QString operatorMode;
    bool simulate = false;
    // Empty: the default scenario.
    QString scenario;
    QString simulatorLog;
    // Empty: a file of its own in the runs folder (RunJob).
    QString results;
    QString pdfReport;
    QString htmlReport;
    QString junit;
    // A folder for pictures of the guide windows and the report's pages (for documentation).
    QString pictures;

    bool unattended() const { return operatorMode == u"auto"; }

    // The options, or nothing with `problem` set to a one-line message for wrong usage.
    static std::optional<RunOptions> parse(const QStringList& arguments, QString& problem);
    // The results file of a run given no --results, in `folder` (the runs folder of the data
    // home): a name of its own that holds the date, the device and the run's id, so that no later
    // run overwrites it: "2027-01-02_ESU-0042_5f0c...e1.results.xml". Characters of the device
    // that a file name should not carry become "_".
    static QString defaultResultsPath(const QString& folder, const QDate& date, const QString& device, const QString& runId);
    static QString usageText();
};

} // namespace workbench
