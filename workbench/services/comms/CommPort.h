// One open serial line of the comms component, through QSerialPort.
//
// Messages are framed by LineFramer. Received messages are queued as they arrive through
// QSerialPort's readyRead, that is while the caller lets the event loop run (a wait that blocks in
// processEvents(QEventLoop::WaitForMoreEvents)); MessageCount counts them and Receive takes the
// oldest. Input left over from before Open is discarded.
//
// A reply belongs to the command it answers. Send of a new command first discards the messages
// still waiting and marks a line still being received for dropping: they came before the command
// was sent, so they answer an earlier one or nothing (a tester that replied late, or sent a line
// unasked). Send counts as a new command unless it repeats the previous Send (the same frame) with
// no message taken by Receive in between, that is a retransmission after a silent wait: then a
// late reply to the earlier transmission is kept and answers it. Each discarded message goes to
// the wire trace as "DISCARD <frame>".
//
// The queue holds at most maxQueuedMessages messages: a line that arrives while it is full is
// dropped, and the number of such drops is written to the wire trace ("DROP full <count>") once
// the queue takes a message again, at a discard and when the line closes. A peer that floods the
// line costs the framing of its bytes and no memory beyond the queue.
//
// A read, write or resource error (a vanished peer, an unplugged adapter) closes the line at once:
// IsOpen answers False from that moment, the partial line is dropped, and the serial port itself
// is closed in the next turn of the event loop, so that the errors the port keeps raising for a dead
// descriptor never flood the thread. Messages received before stay in the queue.
//
// Failures come back as failing codes with error information naming the device path.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/services/comms/CommMessage.h"
#include "workbench/services/comms/CommsTrace.h"
#include "workbench/services/comms/LineFramer.h"
#include "workbench/services/comms/LineSettings.h"

#include <QSerialPort>
#include <QString>

#include <cstddef>
#include <deque>
#include <memory>

namespace workbench {

class CommPort : public ComObject<CommPort, ICommPort> {
public:
    static constexpr GUID class_id = make_guid("3C9A6F12-8B4E-4D07-A5E1-7F20C4B9D356");

    // Far more than a tester sends between two commands.
    static constexpr std::size_t maxQueuedMessages = 256;

    // Opens the device at path with settings. Throws HResultError (E_FAIL) whose description is
    // "cannot open <path>: <reason>" when the path does not exist, is not a terminal, cannot be
    // opened or refuses a setting.
    static ComPtr<CommPort> open(const QString& path, const LineSettings& settings);

    explicit CommPort(QString path);

    // ICommPort
    HRESULT STDMETHODCALLTYPE get_MessageCount(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_IsOpen(VARIANT_BOOL* pVal) override;
    // Closes the line; closing a closed port does nothing. Waiting messages stay.
    HRESULT STDMETHODCALLTYPE Close() override;
    // avParams: null, VT_EMPTY, a missing argument (none), or a one-dimensional array of VT_BSTR or
    // of VT_VARIANT holding texts or numbers (invariant form), also by reference. E_INVALIDARG when
    // a text cannot be framed (LineFramer::frame) or the parameters are no such array.
    HRESULT STDMETHODCALLTYPE CreateMessage(BSTR sCommand, VARIANT* avParams, ICommMessage** pVal) override;
    // Any ICommMessage is sent by its Command and Parameters; a new command first discards what is
    // waiting (above). Fails when the port is not open, the message cannot be framed (E_INVALIDARG)
    // or the line refuses the bytes.
    HRESULT STDMETHODCALLTYPE Send(ICommMessage* pMessage) override;
    // The oldest waiting message, S_OK; S_FALSE and null when none waits.
    HRESULT STDMETHODCALLTYPE Receive(ICommMessage** pVal) override;

    const QString& path() const { return m_path; }
    bool isOpen() const { return m_open; }
    // Whether bytes of a line that has not ended yet were received.
    bool hasPartialLine() const { return m_framer.hasPartialLine(); }
    // The settings the serial port holds, read back from it: a pseudo-terminal drops parity and
    // speed on the line itself, so this is what can be checked.
    LineSettings currentSettings() const;

protected:
    ~CommPort() override;

private:
    void openLine(const LineSettings& settings);
    void readLine();
    void lineFailed(QSerialPort::SerialPortError error);
    void closeLine(QByteArrayView reason);
    void discardWaiting();
    void noteOverflow();
    void releaseSerialPort();

    QString m_path;
    std::unique_ptr<QSerialPort> m_serial;
    LineFramer m_framer;
    std::deque<ComPtr<CommMessage>> m_messages;
    CommsTrace m_trace;
    bool m_open = false;
    // The frame of the last Send, and whether Receive took a message after it.
    QByteArray m_lastFrame;
    bool m_tookSinceSend = false;
    // Lines dropped because the queue was full, not yet written to the trace.
    qint64 m_overflowDrops = 0;
};

} // namespace workbench
