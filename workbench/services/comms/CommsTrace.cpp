/*
 * Appends time-stamped text lines to a file for the frames and events handed to it. Frames are
 * escaped so that each stays on one line, while a note is written as given. Both end in write,
 * which does nothing without a file; an unset variable, a failed open or a failed write leads to
 * that state, and callers need not check for it.
 */
#include "workbench/services/comms/CommsTrace.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace workbench {

namespace {

QByteArray monotonicTime()
{
    // steady_clock is CLOCK_MONOTONIC here, the clock the simulator's log uses.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    char text[32];
    // The fraction is padded to six digits: 5000042 microseconds give "5.000042", where unpadded
    // digits would read "5.42".
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(now.count() / 1000000),
                  static_cast<long long>(now.count() % 1000000));
    return text;
}

} // namespace

CommsTrace CommsTrace::fromEnvironment()
{
    const QString file = qEnvironmentVariable("VELMO_COMMS_TRACE");
    if (file.isEmpty()) return {};
    return CommsTrace(file);
}

CommsTrace::CommsTrace(const QString& file) : m_file(std::make_unique<QFile>(file))
{
    // Unbuffered: every line is one write(), seen at once by a reader of the file.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        qWarning("comms trace: cannot open %s: %s", qPrintable(file), qPrintable(m_file->errorString()));
        m_file.reset();
    }
}

void CommsTrace::sent(QByteArrayView frame) { write("TX", escaped(frame)); }

void CommsTrace::received(QByteArrayView frame) { write("RX", escaped(frame)); }

void CommsTrace::note(QByteArrayView text)
{
    // "DROP full 3" becomes the kind "DROP" and the text "full 3"; a single word such as "CUT" is
    // a kind without text.
    const qsizetype blank = text.indexOf(' ');
    if (blank < 0) write(text, {});
    else write(text.first(blank), text.sliced(blank + 1));
}

QByteArray CommsTrace::escaped(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Plain char may be signed; unsigned, the byte 0xFF yields "\xff" and not a negative
        // number.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') out.append("\\\\");
        else if (c == '\r') out.append("\\r");
        else if (c == '\n') out.append("\\n");
        else if (byte >= 0x20 && byte <= 0x7E) out.append(c);
        else out.append("\\x").append(QByteArray::number(byte, 16).rightJustified(2, '0'));
    }
    return out;
}

void CommsTrace::write(QByteArrayView kind, QByteArrayView text)
{
    if (!m_file) return;
    QByteArray line = monotonicTime();
    line.append(' ').append(kind);
    if (!text.isEmpty()) line.append(' ').append(text);
    line.append('\n');
    // A short write counts as a failure too. Dropping the file afterwards limits the warning to
    // one, and its name must be read before that.
    if (m_file->write(line) != line.size()) {
        qWarning("comms trace: cannot write %s: %s", qPrintable(m_file->fileName()),
                 qPrintable(m_file->errorString()));
        m_file.reset();
    }
}

} // namespace workbench
