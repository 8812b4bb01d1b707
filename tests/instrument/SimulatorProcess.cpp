/*
 * Runs the simulator as a child process and turns its log file into data that tests can compare.
 * The constructor returns only once the child has printed the path of its pseudo-terminal, so a
 * constructed object has a path to connect to. Reading the log is separate from the process: it
 * opens the file anew at each call, splits the lines, and can then filter them by kind and fold
 * immediate repeats.
 */
#include "SimulatorProcess.h"

#include <QFile>

#include <time.h>

#include <stdexcept>

SimulatorProcess::SimulatorProcess(const QString& logFile, const QStringList& options) : m_logFile(logFile)
{
    QStringList arguments{QStringLiteral("--pty"), QStringLiteral("--log"), logFile};
    arguments += options;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(VORN_SIM_PATH), arguments);
    if (!m_process.waitForStarted(5000)) throw std::runtime_error("vorn-sim did not start");
    while (!m_process.canReadLine()) {
        // The 5 s start again with each piece of output that does not yet complete a line. When
        // this throws, the destructor below does not run; QProcess's own destructor kills the
        // child.
        if (!m_process.waitForReadyRead(5000)) throw std::runtime_error("vorn-sim printed no slave path");
    }
    m_slavePath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

SimulatorProcess::~SimulatorProcess()
{
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::optional<int> SimulatorProcess::waitForExit(int limitMs)
{
    // waitForFinished returns false for a process that has already ended, so the state is asked
    // first.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(limitMs)) return std::nullopt;
    return m_process.exitCode();
}

std::vector<SimulatorLogLine> SimulatorLog::read(const QString& logFile)
{
    std::vector<SimulatorLogLine> lines;
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly)) return lines;
    while (!file.atEnd()) {
        QString line = QString::fromLatin1(file.readLine());
        if (line.endsWith(u'\n')) line.chop(1);
        const qsizetype firstBlank = line.indexOf(u' ');
        const qsizetype secondBlank = line.indexOf(u' ', firstBlank + 1);
        if (firstBlank < 0) continue;
        SimulatorLogLine entry;
        entry.time = line.left(firstBlank).toDouble();
        // In "12.5 RX IREM" the blanks are at 4 and 7: kind is the 2 characters from 5, text the
        // rest from 8. Without a second blank, kind runs to the end of the line and text stays
        // empty.
        entry.kind = line.mid(firstBlank + 1, secondBlank < 0 ? -1 : secondBlank - firstBlank - 1);
        entry.text = secondBlank < 0 ? QString() : line.mid(secondBlank + 1);
        lines.push_back(entry);
    }
    return lines;
}

std::vector<SimulatorLogLine> SimulatorLog::ofKind(const std::vector<SimulatorLogLine>& lines, const QString& kind)
{
    std::vector<SimulatorLogLine> result;
    for (const SimulatorLogLine& line : lines)
        if (line.kind == kind) result.push_back(line);
    return result;
}

QStringList SimulatorLog::texts(const std::vector<SimulatorLogLine>& lines)
{
    QStringList result;
    for (const SimulatorLogLine& line : lines) result.append(line.text);
    return result;
}

QStringList SimulatorLog::commands(const QString& logFile)
{
    return withoutRepeats(texts(ofKind(read(logFile), QStringLiteral("RX"))));
}

QStringList SimulatorLog::withoutRepeats(const QStringList& texts)
{
    QStringList result;
    for (const QString& text : texts)
        if (result.isEmpty() || result.back() != text) result.append(text);
    return result;
}

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
