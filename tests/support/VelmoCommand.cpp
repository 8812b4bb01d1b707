/*
 * Runs velmo as a child process. The test prepares an environment, start launches the process in
 * it, and finish waits for the end and turns exit status and output into a CommandRun. A test that
 * has to act while velmo runs calls start and finish itself; run chains them for the rest.
 */
#include "VelmoCommand.h"

#include <QDir>

#include <gtest/gtest.h>

QProcessEnvironment VelmoCommand::environmentIn(const QString& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMO_REGISTRY"), QDir(folder).filePath(QStringLiteral("registry.sqlite3")));
    environment.insert(QStringLiteral("VELMO_LOG"), QDir(folder).filePath(QStringLiteral("velmo.log")));
    return environment;
}

std::unique_ptr<QProcess> VelmoCommand::start(const QStringList& arguments, const QProcessEnvironment& environment,
                                              const QString& workingFolder, const QString& outputFile)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) process->setWorkingDirectory(workingFolder);
    // Redirection has to be set before the start. The output then bypasses the pipe, so finish
    // collects an empty output for such a process.
    if (!outputFile.isEmpty()) process->setStandardOutputFile(outputFile);
    process->start(QStringLiteral(VELMO_APP_PATH), arguments);
    EXPECT_TRUE(process->waitForStarted()) << "velmo " << arguments.join(u' ').toStdString() << " did not start";
    return process;
}

CommandRun VelmoCommand::finish(QProcess& process, int limitMs)
{
    CommandRun run;
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        // kill only requests the end; this second wait lets the exit status and the last output
        // arrive before they are read below.
        process.waitForFinished();
        ADD_FAILURE() << "velmo " << process.arguments().join(u' ').toStdString() << " did not finish";
    }
    // The exit code means something only after a normal exit, so a crash or the kill above gives
    // -1.
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.error = QString::fromUtf8(process.readAllStandardError());
    return run;
}

CommandRun VelmoCommand::run(const QStringList& arguments, const QProcessEnvironment& environment,
                             const QString& workingFolder, int limitMs)
{
    const std::unique_ptr<QProcess> process = start(arguments, environment, workingFolder);
    return finish(*process, limitMs);
}
