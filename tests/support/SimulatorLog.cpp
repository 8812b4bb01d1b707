/*
 * Turns the simulator's log file into entries of time, kind and text, and offers filters on them.
 * read() does the parsing; the file-based calls chain it with ofKind() and texts(), and commands()
 * also folds repeats. Nothing is cached, so each call sees the file as it is then.
 */
#include "SimulatorLog.h"

#include <QFile>

#include <time.h>

namespace {

// "12.000345" as 12000345; the log always writes six decimals.
std::int64_t microsOf(const QString& stamp)
{
    const qsizetype dot = stamp.indexOf(u'.');
    if (dot < 0) return stamp.toLongLong() * 1000000;
    // The fraction is padded or cut to six digits before it is read as a number: "12.5" gives
    // 12000000 + 500000.
    return stamp.left(dot).toLongLong() * 1000000 + stamp.mid(dot + 1).leftJustified(6, u'0', true).toLongLong();
}

} // namespace

std::vector<SimulatorLogLine> SimulatorLog::read(const QString& logFile)
{
    std::vector<SimulatorLogLine> lines;
    QFile file(logFile);
    // A log that cannot be opened gives the same empty list as an empty one.
    if (!file.open(QIODevice::ReadOnly)) return lines;
    while (!file.atEnd()) {
        QString line = QString::fromLatin1(file.readLine());
        if (line.endsWith(u'\n')) line.chop(1);
        const qsizetype firstBlank = line.indexOf(u' ');
        const qsizetype secondBlank = line.indexOf(u' ', firstBlank + 1);
        if (firstBlank < 0) continue;
        SimulatorLogLine entry;
        entry.time = line.left(firstBlank).toDouble();
        entry.micros = microsOf(line.left(firstBlank));
        // Only the first two blanks separate: "1.000000 DROP control 2" gives the kind DROP and
        // the text "control 2". Without a second blank the rest is the kind and the text stays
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

QStringList SimulatorLog::texts(const QString& logFile, const QString& kind)
{
    return texts(ofKind(read(logFile), kind));
}

QStringList SimulatorLog::commands(const QString& logFile)
{
    return withoutRepeats(texts(logFile, QStringLiteral("RX")));
}

// Folds only neighbours: A, A, B, A becomes A, B, A.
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
