/*
 * Launches the simulator as a child process and takes the terminal path from its first output
 * line; on failure the path stays empty and m_error holds the reason.
 */
#include "SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QFile>

SimulatorProcess::SimulatorProcess(const QStringList& arguments)
{
    QStringList all{QStringLiteral("--pty"), QStringLiteral("--log"), m_folder.filePath(QStringLiteral("sim.log"))};
    all += arguments;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(VORN_SIM_PATH), all);
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("vorn-sim did not start: ") + m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(5000);
    // Output can arrive in pieces, so the loop waits for a whole line; its rounds share one
    // deadline of 5 seconds instead of getting 5 seconds each.
    while (!m_process.canReadLine() && !deadline.hasExpired())
        if (!m_process.waitForReadyRead(int(deadline.remainingTime()))) break;
    if (!m_process.canReadLine()) {
        m_error = QStringLiteral("vorn-sim printed no path: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        return;
    }
    m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

SimulatorProcess::~SimulatorProcess() { stop(); }

QString SimulatorProcess::log() const
{
    QFile file(m_folder.filePath(QStringLiteral("sim.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

void SimulatorProcess::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop.
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
