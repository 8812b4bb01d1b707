// The optional wire trace of the comms component. When VELMO_COMMS_TRACE names a file, every frame
// sent and received is appended to it as one line, written and flushed at once:
//     <monotonic seconds.micro> TX|RX <frame>
//     12345.678901 TX STST,610,1
// The frame is shown without its CR LF; bytes outside printable ASCII as \r, \n or \xNN and a
// backslash as \\. Besides the frames the trace notes what happened to the line:
//     <time> OPEN <path> <settings>      <time> CLOSE <path> <reason>
//     <time> DROP <overlong|control|empty|stale> <length> <first bytes>
//     <time> DROP full <count>           (lines dropped because the received queue was full)
//     <time> DISCARD <frame>             (a waiting message discarded when a new command was sent)
//     <time> CUT                         (a partial line lost when the line closed)
// The time is the monotonic clock of the machine (CLOCK_MONOTONIC), the clock of vorn-sim's log.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>

namespace workbench {

class CommsTrace {
public:
    // A trace into the file that VELMO_COMMS_TRACE names, or a trace that writes nothing when the
    // variable is unset or empty. A file that cannot be opened is reported once on the console
    // and the trace writes nothing: the trace is a diagnostic, the line works without it.
    static CommsTrace fromEnvironment();
    // A trace into `file` (appended; created when missing).
    explicit CommsTrace(const QString& file);
    CommsTrace() = default;

    bool enabled() const { return m_file != nullptr; }

    void sent(QByteArrayView frame);
    void received(QByteArrayView frame);
    // A line of its own, e.g. "OPEN /dev/pts/3 9600,O,8,1".
    void note(QByteArrayView text);

    // The trace form of raw bytes.
    static QByteArray escaped(QByteArrayView bytes);

private:
    void write(QByteArrayView kind, QByteArrayView text);

    std::unique_ptr<QFile> m_file;
};

} // namespace workbench
