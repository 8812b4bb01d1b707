/*
 * Cuts a received byte stream into lines and builds and splits the lines that carry messages.
 * Bytes pass from feed through take into the current line, and endLine judges it and clears the
 * state for the next. That state outlives a call, so a line may arrive in pieces of whatever size.
 * Sending applies the same character and length limits, so a framed message passes the receiving
 * checks.
 */
#include "workbench/services/comms/LineFramer.h"

namespace workbench {

namespace {

constexpr char cr = '\r';
constexpr char lf = '\n';

bool printable(char16_t c) { return c >= 0x20 && c <= 0x7E; }

void checkText(QStringView text, const QString& what)
{
    for (QChar c : text) {
        if (c == u',') throw FramingError(QStringLiteral("%1 holds \",\"").arg(what).toStdString());
        if (!printable(c.unicode()))
            throw FramingError(QStringLiteral("%1 holds the character U+%2, which is not printable ASCII")
                                   .arg(what)
                                   .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                   .toStdString());
    }
}

} // namespace

std::vector<LineFramer::Line> LineFramer::feed(QByteArrayView bytes)
{
    std::vector<Line> lines;
    for (char byte : bytes) {
        // A CR is held back until the next byte shows its meaning, even across two calls. For CR
        // CR LF the first CR is taken into the line as a control character and the second ends it
        // with the LF, so a line of length 1 is dropped.
        if (m_pendingCr) {
            m_pendingCr = false;
            if (byte == lf) {
                lines.push_back(endLine());
                continue;
            }
            // A CR not followed by LF is a control character inside the line.
            take(cr);
        }
        if (byte == cr) m_pendingCr = true;
        else take(byte);
    }
    return lines;
}

void LineFramer::reset()
{
    m_line.clear();
    m_length = 0;
    m_pendingCr = false;
    m_control = false;
    m_stale = false;
}

void LineFramer::discardPartialLine()
{
    // Marking with nothing received would wrongly drop the next whole line.
    if (hasPartialLine()) m_stale = true;
}

void LineFramer::take(char byte)
{
    // Counting goes on after the buffer is full: a line of 300 characters keeps 255 bytes but
    // reports 300, which is how endLine knows it is overlong.
    ++m_length;
    if (!printable(static_cast<unsigned char>(byte))) m_control = true;
    if (m_line.size() < maxLineLength) m_line.append(byte);
}

LineFramer::Line LineFramer::endLine()
{
    Line line;
    line.length = m_length;
    // The first match names the reason, so an overlong line that also holds a control character is
    // "overlong". Staleness comes first, since even a well-formed line must then be dropped.
    if (m_stale) line.drop = Drop::Stale;
    else if (m_length > maxLineLength) line.drop = Drop::Overlong;
    else if (m_control) line.drop = Drop::Control;
    else if (m_length == 0) line.drop = Drop::Empty;
    // The text must be copied before reset clears the buffer. The reset also removes the stale
    // mark, which therefore costs one line only.
    line.text = line.accepted() ? m_line : m_line.left(dropHeadLength);
    reset();
    return line;
}

QByteArray LineFramer::frame(QStringView command, const QStringList& parameters)
{
    if (command.isEmpty()) throw FramingError("the command word is empty");
    checkText(command, QStringLiteral("the command word"));
    QString line = command.toString();
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        // Parameters are numbered from 0 in the error text.
        checkText(parameters[i], QStringLiteral("parameter %1").arg(i));
        line += u',';
        line += parameters[i];
    }
    // The commas count but CR LF does not, as on the receiving side: 255 characters pass and make
    // 257 bytes.
    if (line.size() > maxLineLength)
        throw FramingError(QStringLiteral("the message is %1 characters long, more than %2")
                               .arg(line.size())
                               .arg(maxLineLength)
                               .toStdString());
    // Nothing is lost in this conversion, as checkText has let only printable ASCII through.
    QByteArray bytes = line.toLatin1();
    bytes.append("\r\n");
    return bytes;
}

LineFramer::Message LineFramer::split(const QByteArray& line)
{
    // Splitting yields at least one part even for an empty text, so taking the first is valid.
    QStringList parts = QString::fromLatin1(line).split(u',');
    Message message;
    message.command = parts.takeFirst();
    message.parameters = std::move(parts);
    return message;
}

const char* LineFramer::dropReason(Drop drop)
{
    switch (drop) {
    case Drop::Overlong: return "overlong";
    case Drop::Control: return "control";
    case Drop::Empty: return "empty";
    case Drop::Stale: return "stale";
    case Drop::None: break;
    }
    return "none";
}

} // namespace workbench
