// The "settings" command of the velmo application: the testing body that every test record names
// (TestingBody), kept in the registry store.
//     velmo settings                 every setting with its value
//     velmo settings NAME            the value of one ("-" when it is not set)
//     velmo settings NAME VALUE      sets it
//     velmo settings --unset NAME    removes it
// NAME: organisation, address, logo (a picture file, kept as its absolute path; one that cannot be
// read as a picture is refused), evaluator.
#pragma once

#include "workbench/services/common/ExitCode.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench {

class SettingsCommand {
public:
    static constexpr int success = exit_code::kSuccess;
    static constexpr int failure = exit_code::kFailure;
    static constexpr int usage = exit_code::kUsage;

    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench
