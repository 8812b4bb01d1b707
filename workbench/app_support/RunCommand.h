// The "run" command of the velmo application: performs a test procedure and reports its results
// (workbench/run/RunJob.h; the options in workbench/run/RunOptions.h).
#pragma once

#include "workbench/services/common/ExitCode.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench {

class RunCommand {
public:
    static constexpr int usage = exit_code::kUsage;

    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench
