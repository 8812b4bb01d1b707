// The velmo application run as a user runs it, in a process of its own, for the tests of its
// commands: started in an environment of the test's making, waited for, and what it printed.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

struct CommandRun {
    int code = -1;  // -1 when velmo died by a signal or had to be killed
    QString output;
    QString error;
};

class VelmoCommand {
public:
    // The caller's environment with the registry store and the error log in folder, so that no
    // command touches the user's own.
    static QProcessEnvironment environmentIn(const QString& folder);
    // velmo <arguments> started in environment, in workingFolder unless that is empty, its standard
    // output written to outputFile unless that is empty (a FIFO of the test, say); fails the test
    // when it does not start.
    static std::unique_ptr<QProcess> start(const QStringList& arguments, const QProcessEnvironment& environment,
                                           const QString& workingFolder = {}, const QString& outputFile = {});
    // Waits (at most limitMs) for a started velmo to end and collects what it printed; a velmo
    // that does not end in time is killed and fails the test.
    static CommandRun finish(QProcess& process, int limitMs = 60000);
    // start, then finish.
    static CommandRun run(const QStringList& arguments, const QProcessEnvironment& environment,
                          const QString& workingFolder = {}, int limitMs = 60000);
};
