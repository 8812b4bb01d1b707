// The "tester" command of the velmo application: the register of the workshop's testers and the
// dates their calibration is due, which every run and its record show.
//     velmo tester set SERIAL --calibration-due YYYY-MM-DD [--model MODEL]
//     velmo tester list
// SERIAL is the serial number the tester reports (the record's "Serial number"). set adds the
// tester or changes it, keeping a model that is not given. Each command takes --database URL.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench::history {

class TesterCommand {
public:
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench::history
