/*
 * Turns the comma-separated text of serial line settings into a LineSettings value and back. parse
 * splits the text into four fields and hands them in order to one helper each, so the first bad
 * field decides the error. The helpers also receive the whole text, because fail quotes it in the
 * exception it throws. toString writes one fixed form, so "9600,o,8,1" comes back as "9600,O,8,1".
 */
#include "workbench/services/comms/LineSettings.h"

#include <QList>

namespace workbench {

namespace {

// Does not return, which lets the helpers that return a value end in a call to it.
[[noreturn]] void fail(QStringView text, const QString& reason)
{
    // Both texts go into a single arg call, which fills the places in one pass: a "%2" inside the
    // user's text stays as typed.
    throw LineSettingsError(QStringLiteral("malformed line settings \"%1\": %2")
                                .arg(text.toString(), reason)
                                .toStdString());
}

bool allDigits(QStringView field)
{
    if (field.isEmpty()) return false;
    for (QChar c : field)
        if (c < u'0' || c > u'9') return false;
    return true;
}

qint32 parseBaudRate(QStringView text, QStringView field)
{
    // Digits only: toInt would also take blanks and a sign.
    bool ok = false;
    // The limit of ten digits keeps the number well inside qlonglong. A field that is refused here
    // leaves ok false, and so does an empty one. Leading zeros pass: "0009600" gives 9600.
    const qlonglong baud = allDigits(field) && field.size() <= 10 ? field.toLongLong(&ok) : 0;
    if (!ok || baud < 1 || baud > LineSettings::maxBaudRate)
        fail(text, QStringLiteral("baud rate \"%1\" is not a whole number from 1 to %2")
                       .arg(field.toString())
                       .arg(LineSettings::maxBaudRate));
    return static_cast<qint32>(baud);
}

QSerialPort::Parity parseParity(QStringView text, QStringView field)
{
    if (field.size() == 1) {
        switch (field.front().toUpper().unicode()) {
        case u'N': return QSerialPort::NoParity;
        case u'O': return QSerialPort::OddParity;
        case u'E': return QSerialPort::EvenParity;
        case u'M': return QSerialPort::MarkParity;
        case u'S': return QSerialPort::SpaceParity;
        default: break;
        }
    }
    fail(text, QStringLiteral("parity \"%1\" is not one of N, O, E, M, S").arg(field.toString()));
}

QSerialPort::DataBits parseDataBits(QStringView text, QStringView field)
{
    // The text is compared, not a number, so "08" or " 8" is refused.
    if (field == u"5") return QSerialPort::Data5;
    if (field == u"6") return QSerialPort::Data6;
    if (field == u"7") return QSerialPort::Data7;
    if (field == u"8") return QSerialPort::Data8;
    fail(text, QStringLiteral("data bits \"%1\" are not one of 5, 6, 7, 8").arg(field.toString()));
}

QSerialPort::StopBits parseStopBits(QStringView text, QStringView field)
{
    if (field == u"1") return QSerialPort::OneStop;
    if (field == u"1.5") return QSerialPort::OneAndHalfStop;
    if (field == u"2") return QSerialPort::TwoStop;
    fail(text, QStringLiteral("stop bits \"%1\" are not one of 1, 1.5, 2").arg(field.toString()));
}

QChar parityLetter(QSerialPort::Parity parity)
{
    switch (parity) {
    case QSerialPort::OddParity: return u'O';
    case QSerialPort::EvenParity: return u'E';
    case QSerialPort::MarkParity: return u'M';
    case QSerialPort::SpaceParity: return u'S';
    default: return u'N';
    }
}

QString stopBitsText(QSerialPort::StopBits stopBits)
{
    switch (stopBits) {
    case QSerialPort::OneAndHalfStop: return QStringLiteral("1.5");
    case QSerialPort::TwoStop: return QStringLiteral("2");
    default: return QStringLiteral("1");
    }
}

} // namespace

LineSettings LineSettings::parse(QStringView text)
{
    // split keeps empty parts: "9600,,8,1" still has four fields and fails at the parity, while
    // "9600,O,8" has three and fails the count.
    const QList<QStringView> fields = text.split(u',');
    if (fields.size() != 4)
        fail(text, QStringLiteral("expected baud,parity,data bits,stop bits, like \"9600,O,8,1\""));
    LineSettings settings;
    settings.baudRate = parseBaudRate(text, fields[0]);
    settings.parity = parseParity(text, fields[1]);
    settings.dataBits = parseDataBits(text, fields[2]);
    settings.stopBits = parseStopBits(text, fields[3]);
    return settings;
}

QString LineSettings::toString() const
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(baudRate)
        .arg(parityLetter(parity))
        .arg(static_cast<int>(dataBits))
        .arg(stopBitsText(stopBits));
}

} // namespace workbench
