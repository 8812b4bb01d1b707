// The "doctor" command of the velmo application: what a station needs for a run, checked one
// thing a line, each line "ok" or "no", the thing, and what was found (or what to do):
//     files           installed tree or build tree, and the data folder
//     registry store  its path and whether it opens
//     plug-in         the VORN plug-in's registration and whether its library loads
//     template        whether the template data is installed, and whether it is the shipped one
//     port            the port assigned to "VORN(IN)", its device and whether that is a terminal
//     language        the language code, its folder and file
//     display         the display that windows open on (offscreen without one)
// It changes nothing: a missing registry store is reported, not created. Exit code 0 when every
// line is "ok", 1 otherwise.
#pragma once

#include "workbench/services/common/ExitCode.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench {

class DoctorCommand {
public:
    static constexpr int success = exit_code::kSuccess;
    static constexpr int failure = exit_code::kFailure; // something is not ready
    static constexpr int usage = exit_code::kUsage;

    // `arguments` are those after "doctor".
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench
