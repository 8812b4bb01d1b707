// The "ports" command of the velmo application: the serial ports of the machine and which device
// identifier the comms component assigns to which (see workbench/services/comms/CommPortList.h):
//     velmo ports list                  one line per port, tab-separated: path, description, serial
//                                       number ("-" when unknown) and the devices assigned to it
//                                       ("VORN(IN)=1"); an assigned path that the system does not
//                                       list (a pseudo-terminal, an unplugged adapter) is listed too
//                                       with "(not listed)" or "(missing: <reason>)"
//     velmo ports assign DEVICE PATH [--force]
//                                       gives DEVICE a port number (the one it has, else the lowest
//                                       free one) and PATH as that number's device; PATH must be a
//                                       terminal device (not /dev/null, not /dev/ptmx); --force
//                                       takes a PATH that does not exist yet (an adapter not plugged
//                                       in); a bare name ("ttyUSB0") means /dev/<name>
//     velmo ports unassign DEVICE       removes the device's assignment
#pragma once

#include "workbench/services/common/ExitCode.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench {

class PortsCommand {
public:
    static constexpr int success = exit_code::kSuccess;
    static constexpr int failure = exit_code::kFailure; // a path that cannot serve, a device without a port, a store failure
    static constexpr int usage = exit_code::kUsage;   // the arguments are wrong

    // `arguments` are those after "ports". Messages go to `error`.
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);

    static QString usageText();
};

} // namespace workbench
