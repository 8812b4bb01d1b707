// A vorn-sim on a pseudo-terminal for one test: started with --pty and a log in a temporary
// folder, stopped when the object goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SimulatorProcess {
public:
    // Starts vorn-sim --pty --log <temp> plus `arguments` and reads the slave path from its first
    // line of output; started() says whether that worked, error() why not.
    explicit SimulatorProcess(const QStringList& arguments = {});
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool started() const { return !m_path.isEmpty(); }
    const QString& error() const { return m_error; }
    // The slave side of the pseudo-terminal, e.g. /dev/pts/4.
    const QString& path() const { return m_path; }
    // The simulator's log so far.
    QString log() const;
    // Stops the simulator with SIGTERM and waits for it.
    void stop();
    bool running() const { return m_process.state() != QProcess::NotRunning; }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_path;
    QString m_error;
};
