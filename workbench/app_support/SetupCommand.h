// The "setup" command of the velmo application:
//     velmo setup FILE [--standards FILE] [--offscreen-png DIR]
// loads the stored test or sequence FILE through its plug-in (ElementLoader) and opens the host's
// element setup window (SetupWindow) with the element's configuration, limits and result dialogs
// docked in it; Save writes the element back to FILE. --standards chooses the standards that the
// limit editor offers: a stored standard collection ("Standards"), or a standards library
// ("StandardsLibrary", examples/standards.xml) of which the family whose "TestIDs" name the
// element's test identifier is taken, with the limits for every device (its "Limit"s: the limits
// by class and applied part are chosen by velmo create and velmo run, StandardLimits). With --offscreen-png it waits for no one:
// it writes a picture of each docked dialog's pane (configuration.png, limits.png, result.png)
// and of the whole window (setup.png) into DIR, creating DIR, and names each file on standard
// output. Without a display (the offscreen platform) the window is not opened without
// --offscreen-png: no one could close it. Messages of the load log go to standard error.
#pragma once

#include "workbench/services/common/ExitCode.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench {

class SetupCommand {
public:
    static constexpr int success = exit_code::kSuccess;
    static constexpr int failure = exit_code::kFailure; // the file cannot be read or holds no element, a picture cannot be written
    static constexpr int usage = exit_code::kUsage;   // the arguments are wrong

    // `arguments` are those after "setup". Needs a QApplication.
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench
