// vorn-sim as a child process of a test or benchmark: on a pseudo-terminal with its frame log, or
// with arguments of the test's choice to see what it prints and how it ends. A simulator still
// running when the object goes is stopped with SIGTERM (SIGKILL after 5 s) and reaped.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class SimulatorProcess {
public:
    struct Finished {
        int exitCode;  // -1 when it did not end in time or died by a signal
        std::string out;
        std::string err;
    };

    // `vorn-sim <arguments>`, exactly these; its standard output and error on pipes. Throws
    // std::runtime_error when it cannot be started.
    explicit SimulatorProcess(const std::vector<std::string>& arguments);
    // `vorn-sim --pty --log <logFile> <options>`, once it has printed its slave path (at most 5 s);
    // what it says on its error output goes to the caller's. Throws std::runtime_error when it
    // does not start or prints no path.
    SimulatorProcess(const QString& logFile, const QStringList& options);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Runs vorn-sim to its end (at most `limit`) and collects what it printed.
    static Finished run(const std::vector<std::string>& arguments,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

    // The pseudo-terminal's slave side (e.g. /dev/pts/4) and the frame log, for a simulator
    // started on a pseudo-terminal.
    const QString& slavePath() const { return m_slavePath; }
    const QString& logFile() const { return m_logFile; }
    pid_t pid() const { return m_pid; }

    // The first line of standard output, or nothing if none came within `limit`.
    std::optional<std::string> firstLine(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // Waits for the simulator to end by itself: its exit code, or nothing while it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // Sends SIGTERM and waits for the end (SIGKILL after 5 s, which gives -1).
    std::optional<int> terminate();
    // Processor time the simulator used so far (user + system), from /proc.
    std::chrono::milliseconds cpuTime() const;

private:
    using Clock = std::chrono::steady_clock;

    SimulatorProcess(const std::vector<std::string>& arguments, bool forwardErrors);
    bool readUntil(Clock::time_point deadline, bool wantLine);
    std::optional<int> reap(Clock::time_point deadline);

    pid_t m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    std::string m_out;
    std::string m_err;
    std::optional<int> m_exitCode;
    QString m_logFile;
    QString m_slavePath;
};
