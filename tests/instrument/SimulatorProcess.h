// vorn-sim on a pseudo-terminal as a child process of a test or benchmark, with its frame log.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class SimulatorProcess {
public:
    // Starts `vorn-sim --pty --log <logFile> <options>` and waits (at most 5 s) for the slave path.
    // Throws std::runtime_error when the simulator does not start or prints no path.
    SimulatorProcess(const QString& logFile, const QStringList& options);
    // Stops a simulator that is still running (SIGTERM) and reaps it.
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    const QString& slavePath() const { return m_slavePath; }
    const QString& logFile() const { return m_logFile; }
    qint64 pid() const { return m_process.processId(); }
    // The exit code once the simulator ended by itself within limitMs.
    std::optional<int> waitForExit(int limitMs);

private:
    QProcess m_process;
    QString m_logFile;
    QString m_slavePath;
};

// One line of the simulator's log: "<monotonic seconds> <kind> <text>".
struct SimulatorLogLine {
    double time = 0;
    QString kind;
    QString text;
};

class SimulatorLog {
public:
    static std::vector<SimulatorLogLine> read(const QString& logFile);
    // The lines of one kind ("RX" the commands the tester received, "TX" its replies).
    static std::vector<SimulatorLogLine> ofKind(const std::vector<SimulatorLogLine>& lines, const QString& kind);
    static QStringList texts(const std::vector<SimulatorLogLine>& lines);
    // The commands the tester received, each once: the session sends a frame again, unchanged, when
    // the reply is late (a loaded machine), which the log shows as the same line right after itself.
    // No command is sent twice in a row otherwise, so collapsing such repeats gives the commands the
    // session meant, however many transmissions each took.
    static QStringList commands(const QString& logFile);
    static QStringList withoutRepeats(const QStringList& texts);
};

// CLOCK_MONOTONIC in seconds, the clock of the simulator's log and of the comms trace.
double monotonicSeconds();
