// The framing of messages on a serial line: one ASCII line per message, the command word and then
// each parameter, separated by "," and ended by CR LF ("STST,610,1\r\n").
//
// Received bytes are collected until CR LF. A line longer than maxLineLength characters, one that
// holds any byte outside printable ASCII (another control character, a lone CR or LF, a byte above
// 0x7E) and an empty line are dropped whole: a receiver that stripped or cut them would take a
// damaged line for a message. The framer keeps at most maxLineLength bytes of a line, however long
// the peer keeps sending without CR LF.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <stdexcept>
#include <vector>

namespace workbench {

// A message that cannot be put on the line; what() says which part and why.
class FramingError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class LineFramer {
public:
    static constexpr qsizetype maxLineLength = 255;
    // Bytes of a dropped line kept to describe it.
    static constexpr qsizetype dropHeadLength = 32;

    enum class Drop { None, Overlong, Control, Empty, Stale };

    struct Line {
        // The line without CR LF; for a dropped line, its first dropHeadLength bytes.
        QByteArray text;
        // Characters of the line, CR LF not counted.
        qsizetype length = 0;
        Drop drop = Drop::None;

        bool accepted() const { return drop == Drop::None; }
    };

    struct Message {
        QString command;
        QStringList parameters;
    };

    // The lines that the bytes complete, accepted and dropped, in the order they ended. A partial
    // line is kept for the next call.
    std::vector<Line> feed(QByteArrayView bytes);
    // Forgets a partial line (the port was opened anew or the line was cut off).
    void reset();
    // The line being received, if any, is dropped whole when it ends (Drop::Stale): it began
    // before a new command was sent, so it cannot be that command's reply.
    void discardPartialLine();
    bool hasPartialLine() const { return m_length > 0 || m_pendingCr; }

    // "WORD,p1,p2\r\n". Throws FramingError when the command word is empty, or when a text holds
    // ",", a control character or a character outside printable ASCII, or when the line would
    // be longer than maxLineLength: the peer could not read it back as sent.
    static QByteArray frame(QStringView command, const QStringList& parameters);
    // An accepted line split into its command word and parameters ("irem," has one empty one).
    static Message split(const QByteArray& line);

    static const char* dropReason(Drop drop);

private:
    void take(char byte);
    Line endLine();

    QByteArray m_line;
    qsizetype m_length = 0;
    bool m_pendingCr = false;
    bool m_control = false;
    bool m_stale = false;
};

} // namespace workbench
