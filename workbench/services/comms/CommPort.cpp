/*
 * Runs one serial line as an automation object. The serial port's signals drive the reading:
 * arriving bytes go through the framer, and accepted lines wait in a bounded queue until Receive
 * takes them, so messages come in only while the event loop runs. Send frames a message, drops
 * replies left over from an earlier exchange and writes the bytes. Closing has two steps:
 * closeLine clears m_open, which silences both signal handlers, and releaseSerialPort closes the
 * device itself. The trace notes what happens in the order it happens.
 */
#include "workbench/services/comms/CommPort.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "workbench/services/comms/CommsText.h"
#include "workbench/services/comms/PortAssignments.h"

#include <QMetaObject>

#include <functional>
#include <utility>

#include <unistd.h>

namespace workbench {

using comms_text::fail;
using comms_text::toBstr;
using comms_text::toQString;
using comms_text::toU16;

namespace {

// Only errors after which the line is of no more use count here; Qt reports ResourceError when a
// device disappears, for example when it is unplugged. Others, such as a timeout, leave the port
// open.
bool closesTheLine(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::ReadError || error == QSerialPort::WriteError ||
           error == QSerialPort::ResourceError;
}

QString arrayElementText(SAFEARRAY* array, VARTYPE vt, LONG index)
{
    if (vt == VT_BSTR) {
        BSTR element = nullptr;
        THROW_IF_FAILED(SafeArrayGetElement(array, &index, &element));
        // The array gives out a copy that the caller must free, so it gets an owner before the
        // conversion, which can throw.
        const Bstr owned = Bstr::attach(element);
        return toQString(owned.get());
    }
    VARIANT element;
    VariantInit(&element);
    THROW_IF_FAILED(SafeArrayGetElement(array, &index, &element));
    const Variant owned = Variant::attach(element);
    std::u16string text;
    if (FAILED(automation::variantToText(*owned.get(), text)))
        fail(E_INVALIDARG, QStringLiteral("parameter %1 is not a text or a number").arg(index));
    return toQString(std::u16string_view(text));
}

// The texts of a parameter list as CreateMessage takes it.
QStringList parameterTexts(const VARIANT* list)
{
    while (list && list->vt == (VT_BYREF | VT_VARIANT)) list = list->pvarVal;
    // No list, an empty variant and an optional argument left out by the caller all mean a message
    // without parameters.
    if (!list || list->vt == VT_EMPTY || (list->vt == VT_ERROR && list->scode == DISP_E_PARAMNOTFOUND)) return {};
    if (!(list->vt & VT_ARRAY)) fail(E_INVALIDARG, QStringLiteral("the parameters are not an array"));
    // The mask takes off the array and by-reference flags and leaves the element type.
    const VARTYPE vt = list->vt & VT_TYPEMASK;
    if (vt != VT_BSTR && vt != VT_VARIANT)
        fail(E_INVALIDARG, QStringLiteral("the parameters are not an array of texts or variants"));
    SAFEARRAY* array = (list->vt & VT_BYREF) ? (list->pparray ? *list->pparray : nullptr) : list->parray;
    if (!array) return {};
    if (SafeArrayGetDim(array) != 1) fail(E_INVALIDARG, QStringLiteral("the parameters are not a one-dimensional array"));
    LONG lower = 0;
    LONG upper = -1;
    THROW_IF_FAILED(SafeArrayGetLBound(array, 1, &lower));
    THROW_IF_FAILED(SafeArrayGetUBound(array, 1, &upper));
    QStringList texts;
    // Both bounds are inclusive and the lower one need not be 0: bounds 1 and 3 give three texts,
    // while 0 and -1, an empty array, give none.
    for (LONG i = lower; i <= upper; ++i) texts.append(arrayElementText(array, vt, i));
    return texts;
}

QByteArray framed(const QString& command, const QStringList& parameters)
{
    try {
        return LineFramer::frame(command, parameters);
    } catch (const FramingError& e) {
        fail(E_INVALIDARG, QStringLiteral("cannot frame the message \"%1\": %2").arg(command, QString::fromUtf8(e.what())));
    }
}

// Reads any ICommMessage through its interface.
LineFramer::Message messageContents(ICommMessage* message)
{
    LineFramer::Message contents;
    Bstr command;
    THROW_IF_FAILED(message->get_Command(command.put()));
    contents.command = toQString(command.get());
    LONG count = 0;
    THROW_IF_FAILED(message->get_ParameterCount(&count));
    // A failing call throws at once, so a message that was only partly read is never sent.
    for (LONG i = 0; i < count; ++i) {
        Bstr parameter;
        THROW_IF_FAILED(message->get_Parameter(i, parameter.put()));
        contents.parameters.append(toQString(parameter.get()));
    }
    return contents;
}

// The frame must hold at least the two bytes of its line end, which are cut off here.
QByteArray withoutLineEnd(const QByteArray& frame) { return frame.chopped(2); }

// A received message as it stood on the line.
QByteArray lineText(CommMessage& message)
{
    QStringList parts{message.command()};
    parts.append(message.parameters());
    return parts.join(u',').toLatin1();
}

} // namespace

ComPtr<CommPort> CommPort::open(const QString& path, const LineSettings& settings)
{
    ComPtr<CommPort> port = make<CommPort>(path);
    // When this throws, the local reference goes and the destructor closes whatever was opened;
    // m_open is set only near the end of openLine.
    port->openLine(settings);
    return port;
}

CommPort::CommPort(QString path) : m_path(std::move(path)) {}

CommPort::~CommPort()
{
    // The release that closeLine queues cannot run any more, because the serial port object it
    // depends on goes with this port. The device is therefore closed directly afterwards.
    closeLine("released");
    releaseSerialPort();
}

void CommPort::openLine(const LineSettings& settings)
{
    const QString cannotOpen = QStringLiteral("cannot open %1: ").arg(m_path);
    if (const std::optional<QString> problem = PortAssignments::pathProblem(m_path)) fail(E_FAIL, cannotOpen + *problem);

    m_serial = std::make_unique<QSerialPort>();
    m_serial->setPortName(m_path);
    if (!m_serial->open(QIODevice::ReadWrite)) fail(E_FAIL, cannotOpen + m_serial->errorString());
    // The first check knew only the path; this one looks at what was really opened.
    if (const std::optional<QString> problem = PortAssignments::descriptorProblem(static_cast<int>(m_serial->handle()))) {
        releaseSerialPort();
        fail(E_FAIL, cannotOpen + *problem);
    }
    // Each setting on its own, so that a refusal names the one the line does not take.
    const QStringList parts = settings.toString().split(u',');
    const std::pair<QString, std::function<bool()>> steps[] = {
        {QStringLiteral("the baud rate %1").arg(parts.value(0)), [&] { return m_serial->setBaudRate(settings.baudRate); }},
        {QStringLiteral("the parity %1").arg(parts.value(1)), [&] { return m_serial->setParity(settings.parity); }},
        {QStringLiteral("the data bits %1").arg(parts.value(2)), [&] { return m_serial->setDataBits(settings.dataBits); }},
        {QStringLiteral("the stop bits %1").arg(parts.value(3)), [&] { return m_serial->setStopBits(settings.stopBits); }},
        {QStringLiteral("no flow control"), [&] { return m_serial->setFlowControl(QSerialPort::NoFlowControl); }},
    };
    for (const auto& [setting, apply] : steps) {
        if (apply()) continue;
        // The reason is read before the port is closed, since closing may replace it.
        const QString reason = m_serial->errorString();
        releaseSerialPort();
        fail(E_FAIL, cannotOpen + QStringLiteral("%1 of \"%2\" is refused: %3").arg(setting, settings.toString(), reason));
    }
    // Replies the peer sent while nobody listened belong to somebody else's exchange.
    m_serial->clear(QSerialPort::Input);
    m_framer.reset();

    // The handlers are connected only after the setup, so a refused setting is reported by
    // openLine and does not come in through lineFailed as well. With the serial port as context,
    // the connections end when it does.
    QObject::connect(m_serial.get(), &QSerialPort::readyRead, m_serial.get(), [this] { readLine(); });
    QObject::connect(m_serial.get(), &QSerialPort::errorOccurred, m_serial.get(),
                     [this](QSerialPort::SerialPortError error) { lineFailed(error); });
    m_open = true;
    m_trace = CommsTrace::fromEnvironment();
    m_trace.note(QStringLiteral("OPEN %1 %2").arg(m_path, settings.toString()).toUtf8());
}

void CommPort::readLine()
{
    if (!m_open) return;
    // The bytes may end in the middle of a line; the framer keeps that part until the rest
    // arrives.
    const QByteArray bytes = m_serial->readAll();
    for (const LineFramer::Line& line : m_framer.feed(bytes)) {
        if (!line.accepted()) {
            m_trace.note(QByteArray("DROP ") + LineFramer::dropReason(line.drop) + ' ' + QByteArray::number(line.length) +
                         ' ' + CommsTrace::escaped(line.text));
            continue;
        }
        // When the queue is full, the newest line is lost and the waiting ones stay. Losses are
        // only counted here: three in a row appear as one "DROP full 3", noted before the next
        // line that finds room.
        if (m_messages.size() >= maxQueuedMessages) {
            ++m_overflowDrops;
            continue;
        }
        noteOverflow();
        m_trace.received(line.text);
        LineFramer::Message message = LineFramer::split(line.text);
        m_messages.push_back(make<CommMessage>(std::move(message.command), std::move(message.parameters)));
    }
}

void CommPort::discardWaiting()
{
    noteOverflow();
    for (const ComPtr<CommMessage>& message : m_messages) m_trace.note("DISCARD " + CommsTrace::escaped(lineText(*message)));
    m_messages.clear();
    // Without this, the rest of an old reply could still arrive and pass for the answer to the
    // next command.
    m_framer.discardPartialLine();
}

void CommPort::noteOverflow()
{
    if (m_overflowDrops == 0) return;
    m_trace.note("DROP full " + QByteArray::number(m_overflowDrops));
    m_overflowDrops = 0;
}

void CommPort::lineFailed(QSerialPort::SerialPortError error)
{
    if (!m_open || !closesTheLine(error)) return;
    closeLine(QStringLiteral("error: %1").arg(m_serial->errorString()).toUtf8());
}

void CommPort::closeLine(QByteArrayView reason)
{
    if (!m_serial) return;
    if (m_open) {
        // Cleared first, so that signals raised while closing are ignored and a second call notes
        // nothing more. The queue is left alone: messages received before the close can still be
        // taken.
        m_open = false;
        noteOverflow();
        if (m_framer.hasPartialLine()) m_trace.note("CUT");
        m_framer.reset();
        m_trace.note(QByteArray("CLOSE ") + m_path.toUtf8() + ' ' + reason.toByteArray());
    }
    // Inside an error signal the serial port is still busy with its failed read: it is closed once
    // that has unwound. The port object is the context, so the call goes with it.
    QMetaObject::invokeMethod(m_serial.get(), [this] { releaseSerialPort(); }, Qt::QueuedConnection);
}

void CommPort::releaseSerialPort()
{
    if (m_serial && m_serial->isOpen()) m_serial->close();
}

LineSettings CommPort::currentSettings() const
{
    LineSettings settings;
    if (!m_serial) return settings;
    settings.baudRate = m_serial->baudRate();
    settings.parity = m_serial->parity();
    settings.dataBits = m_serial->dataBits();
    settings.stopBits = m_serial->stopBits();
    return settings;
}

HRESULT CommPort::get_MessageCount(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = static_cast<LONG>(m_messages.size());
    return S_OK;
}

HRESULT CommPort::get_IsOpen(VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = m_open ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CommPort::Close()
{
    return guarded([&] {
        closeLine("closed");
        // Closes the device before Close returns, without waiting for the event loop; the release
        // queued by closeLine then finds it closed and does nothing.
        releaseSerialPort();
    });
}

HRESULT CommPort::CreateMessage(BSTR sCommand, VARIANT* avParams, ICommMessage** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        QString command = toQString(sCommand);
        QStringList parameters = parameterTexts(avParams);
        // The frame itself is not kept: this only refuses a message that could not be sent, while
        // its maker is still at hand.
        framed(command, parameters);
        *pVal = make<CommMessage>(std::move(command), std::move(parameters)).detach();
    });
}

HRESULT CommPort::Send(ICommMessage* pMessage)
{
    if (!pMessage) return E_POINTER;
    // A message of another object may call back into the runtime; this port stays alive meanwhile.
    const ComPtr<CommPort> self = selfRef();
    return guarded([&] {
        const LineFramer::Message contents = messageContents(pMessage);
        const QByteArray frame = framed(contents.command, contents.parameters);
        // Checked only after the message has been read, because reading it may call back and close
        // this port.
        if (!m_open) fail(E_FAIL, QStringLiteral("cannot send on %1: the port is closed").arg(m_path));
        // The same frame again, with no reply taken since, is a repeat: a late answer to the first
        // sending may already be waiting and must be kept. Once a reply has been taken, the same
        // frame starts a new exchange, and whatever still waits is discarded.
        const bool retransmission = frame == m_lastFrame && !m_tookSinceSend;
        if (!retransmission) discardWaiting();
        m_lastFrame = frame;
        m_tookSinceSend = false;
        // Anything less than the whole frame counts as a failure.
        if (m_serial->write(frame) != frame.size())
            fail(E_FAIL, QStringLiteral("cannot send on %1: %2").arg(m_path, m_serial->errorString()));
        m_trace.sent(withoutLineEnd(frame));
        // Hands the bytes to the line now rather than at the next turn of the event loop.
        m_serial->flush();
    });
}

HRESULT CommPort::Receive(ICommMessage** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // Never waits: an empty queue answers S_FALSE and a null message, so the caller has to ask
    // again after the event loop has run.
    if (m_messages.empty()) return S_FALSE;
    *pVal = m_messages.front().detach();
    m_messages.pop_front();
    // From here on, sending the last frame again counts as a new exchange and not as a repeat.
    m_tookSinceSend = true;
    return S_OK;
}

} // namespace workbench
