/*
 * Runs a test procedure from command-line options: RunOptions::parse turns the arguments into
 * options, and RunJob::run performs the job and supplies the exit code.
 */
#include "workbench/app_support/RunCommand.h"

#include "workbench/run/RunJob.h"
#include "workbench/run/RunOptions.h"

namespace workbench {

QString RunCommand::usageText()
{
    return RunOptions::usageText();
}

int RunCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    // Looked for before parsing, so help works at any position, even beside arguments that would
    // not parse.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        output << usageText() << Qt::endl;
        return 0;
    }
    QString problem;
    const std::optional<RunOptions> options = RunOptions::parse(arguments, problem);
    if (!options) {
        error << "velmo run: " << problem << "\n" << usageText() << Qt::endl;
        return usage;
    }
    return RunJob::run(*options, output, error);
}

} // namespace workbench
