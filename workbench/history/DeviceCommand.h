// The "device" command of the velmo application: the register of the devices the workshop tests.
//     velmo device add ID [field options]     a new device (an id that is there is refused)
//     velmo device edit ID [field options]    changes the fields given, keeps the others
//     velmo device list [--csv]               every device, by id
//     velmo device show ID                    one device's fields, its reference and last run
//     velmo device import FILE.csv            adds and changes devices from a CSV file whose header
//                                             names the fields (DeviceRecord); a bad row names its
//                                             line, and then nothing is imported
//     velmo device export --csv FILE          every device as CSV ("-": standard output)
// Field options: --serial --manufacturer --model --type --location --owner --class I|II|IP
// --applied-part none|B|BF|CF --interval MONTHS --procedure FILE --note TEXT. Each command takes
// --database URL (DatabaseAddress).
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench::history {

class DeviceCommand {
public:
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench::history
