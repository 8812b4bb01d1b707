// The simulator's frame log, and the comms trace, which has the same lines:
// "<CLOCK_MONOTONIC seconds, 6 decimals> <kind> <text>" (kind "RX" a frame received, "TX" one sent,
// "START", "HANGUP", "DROP", ...).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct SimulatorLogLine {
    double time = 0;          // seconds
    std::int64_t micros = 0;  // the same time in whole microseconds, for exact comparisons
    QString kind;
    QString text;
};

class SimulatorLog {
public:
    // The lines of a log; none when it cannot be read.
    static std::vector<SimulatorLogLine> read(const QString& logFile);
    // The lines of one kind ("RX" the commands the tester received, "TX" its replies).
    static std::vector<SimulatorLogLine> ofKind(const std::vector<SimulatorLogLine>& lines, const QString& kind);
    static QStringList texts(const std::vector<SimulatorLogLine>& lines);
    // The texts of the lines of one kind in a log, in order.
    static QStringList texts(const QString& logFile, const QString& kind);
    // The commands the tester received, each once: the session sends a frame again, unchanged, when
    // the reply is late (a loaded machine), which the log shows as the same line right after itself.
    // No command is sent twice in a row otherwise, so collapsing such repeats gives the commands the
    // session meant, however many transmissions each took.
    static QStringList commands(const QString& logFile);
    static QStringList withoutRepeats(const QStringList& texts);
};

// CLOCK_MONOTONIC in seconds, the clock of the simulator's log and of the comms trace.
double monotonicSeconds();
