// The line settings of a serial port, parsed from their text form "9600,O,8,1": baud rate, parity
// (N none, O odd, E even, M mark, S space; either case), data bits (5 to 8) and stop bits (1, 1.5
// or 2), separated by "," with no blanks.
#pragma once

#include <QSerialPort>
#include <QString>
#include <QStringView>

#include <stdexcept>

namespace workbench {

// A settings text that cannot be parsed; what() names the text and what is wrong with it.
class LineSettingsError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct LineSettings {
    // The highest baud rate accepted; a longer number is a typing mistake, not a line.
    static constexpr qint32 maxBaudRate = 4000000;

    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    // Throws LineSettingsError for a malformed text.
    static LineSettings parse(QStringView text);

    // The text form, "9600,O,8,1".
    QString toString() const;

    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

} // namespace workbench
