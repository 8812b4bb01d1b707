// The comms component on a pseudo-terminal: against vorn-sim, and against a bare peer where a
// fault needs one (a frame cut off by a hang-up).
#include "EventLoopWait.h"
#include "PtyClient.h"
#include "ScopedEnvironment.h"
#include "SimulatorLog.h"
#include "SimulatorProcess.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/SafeArray.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/host/HostClasses.h"
#include "workbench/app/HostRegistration.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/comms/CommPort.h"
#include "workbench/services/comms/PortAssignments.h"
#include "workbench/services/errors/ErrorService.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <termios.h>
#include <vector>

using workbench::CommPort;
using workbench::LineSettings;
using workbench::PortAssignments;

namespace {

// assign() stores the path in the registry under this name, while FindPort is asked for the same
// text as a wide literal. The two spellings have to be changed together.
constexpr char device[] = "VORN(IN)";
// Speed, parity, data bits and stop bits. The expected OPEN lines and error texts below repeat
// this string literally.
constexpr char16_t settings[] = u"9600,O,8,1";
// An upper bound only: the waits return as soon as their condition holds, so a larger value slows
// nothing but a failing test.
constexpr int replyTimeoutMs = 5000;

// A null BSTR is a valid empty string, so it becomes an empty text. The length comes from
// SysStringLen, so the text need not end at the first null character.
std::string text(BSTR s) { return s ? automation::toUtf8(std::u16string_view(s, SysStringLen(s))) : std::string(); }

// Mostly streamed into assertions, which evaluate it only when they fail. The fallback text shows
// that the failed call left no explanation.
std::string pendingErrorText()
{
    const std::optional<automation::ErrorText> info = automation::takeErrorInfo();
    return info ? automation::toUtf8(info->description) : std::string("(no error information)");
}

// Builds the one-dimensional, zero-based string array that CreateMessage takes as parameters. No
// items give an array of length zero, which is still an array and not an empty variant.
Variant textArray(const std::vector<std::u16string>& items)
{
    SafeArray array(VT_BSTR, ULONG(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(array.put({LONG(i)}, Variant(std::u16string_view(items[i]))), S_OK);
    // detach() hands the array over to the variant, so it has one owner.
    return Variant::fromArray(array.detach());
}

struct Received {
    std::string command;
    std::vector<std::string> parameters;
};

// Reads a message only through its COM interface, as an outside caller would. The count starts at
// -1, so if get_ParameterCount fails the loop does not run and the list stays empty.
Received contents(ICommMessage* message)
{
    Received r;
    Bstr command;
    EXPECT_EQ(message->get_Command(command.put()), S_OK);
    r.command = text(command.get());
    LONG count = -1;
    EXPECT_EQ(message->get_ParameterCount(&count), S_OK);
    for (LONG i = 0; i < count; ++i) {
        Bstr parameter;
        EXPECT_EQ(message->get_Parameter(i, parameter.put()), S_OK);
        r.parameters.push_back(text(parameter.get()));
    }
    return r;
}

// Answers -1 when the call fails, a value that no wait or comparison in these tests takes for a
// real count. As it is used inside wait conditions, its expectation is checked again on every
// wake-up.
LONG messageCount(ICommPort* port)
{
    LONG count = -1;
    EXPECT_EQ(port->get_MessageCount(&count), S_OK);
    return count;
}

// Compares with VARIANT_TRUE, which is -1: a port that answered 1 for true would count as closed
// here.
bool isOpen(ICommPort* port)
{
    VARIANT_BOOL open = VARIANT_FALSE;
    EXPECT_EQ(port->get_IsOpen(&open), S_OK);
    return open == VARIANT_TRUE;
}

// The trace lines after their time stamps.
QStringList traceEntries(const QString& tracePath)
{
    QStringList out;
    // An entry without text is its kind alone, with no trailing space, so the joined list can be
    // compared with literal lines.
    for (const SimulatorLogLine& line : SimulatorLog::read(tracePath))
        out.append(line.text.isEmpty() ? line.kind : line.kind + u' ' + line.text);
    return out;
}

// SetUp gives each test the comms service and its port list with no device assigned. A test then
// assigns the path of a simulator or of a bare peer, opens the port by number and exchanges
// messages through send() and receive(). Replies are read only while the event loop runs, so the
// order of sends and waits matters in these tests.
class CommsPortTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(workbench::registerHostClasses(), S_OK);
        registry::RegistryStore store;
        // Assignments live in the registry and would outlast a test. With the key gone FindPort
        // starts from 0 and the next assignment is number 1.
        store.deleteKey(PortAssignments::commsKey);
        ASSERT_EQ(CoCreateInstance(CLSID_CommsService, nullptr, CLSCTX_INPROC_SERVER, ICommsService::iid,
                                   service.put_void()),
                  S_OK);
        ASSERT_EQ(service->get_Ports(ports.put()), S_OK);
    }

    // The first device assigned after the key was cleared has port number 1. Tests that call
    // Open(1, ...) directly count on this.
    void assign(const QString& path)
    {
        registry::RegistryStore store;
        PortAssignments(store).assign(device, path.toStdString());
    }

    // FindPort and Open as the tester session does them.
    ComPtr<ICommPort> openAssigned(std::u16string_view lineSettings = settings)
    {
        LONG number = 0;
        EXPECT_EQ(ports->FindPort(Bstr(u"VORN(IN)").get(), Bstr(u"").get(), &number), S_OK);
        EXPECT_GE(number, 1);
        ComPtr<IDispatch> opened;
        const HRESULT hr = ports->Open(number, Bstr(lineSettings).get(), opened.put());
        EXPECT_EQ(hr, S_OK) << pendingErrorText();
        // The expectations above do not end the test, so callers assert that the returned pointer
        // is set before they use it.
        return opened.as<ICommPort>();
    }

    // The assertions return from this helper only, not from the test. A failed send is recorded,
    // and the test goes on to its next step.
    void send(ICommPort* port, std::u16string_view command, const std::vector<std::u16string>& parameters = {})
    {
        Variant list = textArray(parameters);
        ComPtr<ICommMessage> message;
        ASSERT_EQ(port->CreateMessage(Bstr(command).get(), list.get(), message.put()), S_OK) << pendingErrorText();
        ASSERT_EQ(port->Send(message.get()), S_OK) << pendingErrorText();
    }

    // Waits for the next message and takes it.
    Received receive(ICommPort* port)
    {
        // After a timeout the code continues: Receive on an empty queue answers S_FALSE, and the
        // caller gets "(none)", which equals no expected command.
        EXPECT_TRUE(waitInEventLoop([&] { return messageCount(port) > 0; }, replyTimeoutMs));
        ComPtr<ICommMessage> message;
        if (port->Receive(message.put()) != S_OK || !message) return {"(none)", {}};
        return contents(message.get());
    }

    // The log of this test's simulator.
    QString simulatorLog() const { return scratch.filePath(QStringLiteral("sim.log")); }
    // The comms of this test traced into its folder (VELMO_COMMS_TRACE); the trace's path.
    QString traceComms()
    {
        // The tests call this before they open the port, so that the trace begins with the OPEN
        // line.
        const QString path = scratch.filePath(QStringLiteral("comms.trace"));
        environment.set("VELMO_COMMS_TRACE", path.toLocal8Bit());
        return path;
    }

    // Members are destroyed from the last to the first: the ports and the service are released
    // before the environment object goes, and the folder that holds the logs is removed last.
    QTemporaryDir scratch;
    ScopedEnvironment environment;
    ComPtr<ICommsService> service;
    ComPtr<ICommPortList> ports;
};

TEST_F(CommsPortTest, ServiceIsOneInstancePerProcess)
{
    // A second CoCreateInstance would normally make a second object. Here the pointers must be
    // equal, since all callers have to share one service and its ports.
    ComPtr<ICommsService> again;
    ASSERT_EQ(CoCreateInstance(CLSID_CommsService, nullptr, CLSCTX_INPROC_SERVER, ICommsService::iid, again.put_void()),
              S_OK);
    EXPECT_EQ(again.get(), service.get());
    CLSID byName{};
    ASSERT_EQ(CLSIDFromProgID(u"Velmo.CommsService", &byName), S_OK);
    EXPECT_EQ(byName, CLSID_CommsService);
}

TEST_F(CommsPortTest, FindPortAnswersTheAssignedNumber)
{
    // Starts at -1 to show that the 0 was written by the call. An unassigned device is no error:
    // the answer is S_OK with number 0.
    LONG number = -1;
    EXPECT_EQ(ports->FindPort(Bstr(u"VORN(IN)").get(), Bstr(u"").get(), &number), S_OK);
    EXPECT_EQ(number, 0);

    registry::RegistryStore store;
    // This takes number 1, so the device gets 2. With the device as the only entry, a lookup that
    // ignored the name would pass unnoticed.
    PortAssignments(store).assign("Other", "/dev/ttyS0");
    PortAssignments(store).assign(device, "/dev/ttyS1");
    EXPECT_EQ(ports->FindPort(Bstr(u"VORN(IN)").get(), nullptr, &number), S_OK);
    EXPECT_EQ(number, 2);
    // Names are compared without regard to case.
    EXPECT_EQ(ports->FindPort(Bstr(u"vorn(in)").get(), nullptr, &number), S_OK);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(ports->FindPort(Bstr(u"").get(), nullptr, &number), S_OK);
    EXPECT_EQ(number, 0);

    // A value that is no port number counts as no assignment.
    store.setValue(PortAssignments::devicesKey, device, std::string("2"));
    // The text "2" is refused for its type, although the number 2 would be valid. The -3 below has
    // the right type but is out of range.
    EXPECT_EQ(ports->FindPort(Bstr(u"VORN(IN)").get(), nullptr, &number), S_OK);
    EXPECT_EQ(number, 0);
    store.setValue(PortAssignments::devicesKey, device, -3);
    EXPECT_EQ(ports->FindPort(Bstr(u"VORN(IN)").get(), nullptr, &number), S_OK);
    EXPECT_EQ(number, 0);
}

TEST_F(CommsPortTest, ExchangesMessagesWithTheTester)
{
    SimulatorProcess sim(simulatorLog(), {});
    assign(sim.slavePath());
    ComPtr<ICommPort> port = openAssigned();
    ASSERT_TRUE(port);
    EXPECT_TRUE(isOpen(port.get()));
    EXPECT_EQ(messageCount(port.get()), 0);

    ComPtr<ICommMessage> none;
    // S_FALSE is a success code, so FAILED() does not detect an empty queue. A caller has to
    // compare with S_OK or look at the pointer.
    EXPECT_EQ(port->Receive(none.put()), S_FALSE);
    EXPECT_FALSE(none);

    send(port.get(), u"IREM");
    const Received irem = receive(port.get());
    EXPECT_EQ(irem.command, "irem");
    // The reply line is irem,VORN(IN),SIM00001,1.00: the word before the first comma is the
    // command, and the other three fields are parameters 0 to 2.
    EXPECT_EQ(irem.parameters, (std::vector<std::string>{"VORN(IN)", "SIM00001", "1.00"}));

    send(port.get(), u"STST", {u"610", u"1"});
    EXPECT_EQ(receive(port.get()).command, "stst");
    send(port.get(), u"GRES", {u"610", u"1"});
    const Received gres = receive(port.get());
    EXPECT_EQ(gres.command, "gres");
    EXPECT_EQ(gres.parameters, (std::vector<std::string>{"610", "1", "250", "0", "uA"}));
    // Each command had one reply and each reply was taken, so nothing may be left over.
    EXPECT_EQ(messageCount(port.get()), 0);

    // The tester saw the frames exactly as sent.
    const QStringList received = SimulatorLog::texts(sim.logFile(), "RX");
    EXPECT_TRUE(received.contains("IREM")) << received.join('\n').toStdString();
    EXPECT_TRUE(received.contains("STST,610,1")) << received.join('\n').toStdString();
    EXPECT_TRUE(received.contains("GRES,610,1")) << received.join('\n').toStdString();

    EXPECT_EQ(port->Close(), S_OK);
    EXPECT_FALSE(isOpen(port.get()));
    // Closing a closed port succeeds and changes nothing, so callers need not keep track.
    EXPECT_EQ(port->Close(), S_OK);
}

TEST_F(CommsPortTest, MessagesQueueInArrivalOrderAndParameterIndexIsChecked)
{
    SimulatorProcess sim(simulatorLog(), {});
    assign(sim.slavePath());
    ComPtr<ICommPort> port = openAssigned();
    ASSERT_TRUE(port);

    // The three commands go out without a wait in between. A new command discards the replies that
    // are already queued, so letting the event loop run after each one would leave fewer than
    // three.
    send(port.get(), u"IREM");
    send(port.get(), u"EREM");
    send(port.get(), u"NOPE");
    ASSERT_TRUE(waitInEventLoop([&] { return messageCount(port.get()) == 3; }, replyTimeoutMs));
    ComPtr<ICommMessage> first;
    ASSERT_EQ(port->Receive(first.put()), S_OK);
    EXPECT_EQ(messageCount(port.get()), 2);
    EXPECT_EQ(contents(first.get()).command, "irem");
    Bstr beyond;
    // The irem reply has three parameters, so 3 is the first index past the end and -1 the nearest
    // below the start.
    EXPECT_EQ(first->get_Parameter(3, beyond.put()), DISP_E_BADINDEX);
    EXPECT_EQ(first->get_Parameter(-1, beyond.put()), DISP_E_BADINDEX);
    EXPECT_EQ(receive(port.get()).command, "erem");
    const Received unknown = receive(port.get());
    // A command the tester does not know is answered by an ordinary message with an error number.
    // The port passes it on and does not turn it into a failed call.
    EXPECT_EQ(unknown.command, "ERRM");
    EXPECT_EQ(unknown.parameters, std::vector<std::string>{"1001"});
}

TEST_F(CommsPortTest, GarbageAndOverlongLinesAreDropped)
{
    const QString tracePath = traceComms();

    SimulatorProcess sim(simulatorLog(), {"--garbage", "--overlong"});
    assign(sim.slavePath());
    ComPtr<ICommPort> port = openAssigned();
    ASSERT_TRUE(port);

    send(port.get(), u"IREM");
    EXPECT_EQ(receive(port.get()).command, "irem");
    // Had the damaged lines been taken for messages, they would come before this reply.
    send(port.get(), u"EREM");
    EXPECT_EQ(receive(port.get()).command, "erem");
    EXPECT_EQ(messageCount(port.get()), 0);
    EXPECT_EQ(port->Close(), S_OK);

    QFile traceFile(tracePath);
    ASSERT_TRUE(traceFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(traceFile.readAll()).split('\n', Qt::SkipEmptyParts);
    // Seconds with six decimals, a kind in capitals, then optional text. traceEntries() drops the
    // stamp, so its form is checked here on the raw lines.
    const QRegularExpression stamped(R"(^\d+\.\d{6} [A-Z]+( .*)?$)");
    for (const QString& line : lines) EXPECT_TRUE(stamped.match(line).hasMatch()) << line.toStdString();
    const QStringList kinds = traceEntries(tracePath);
    // A DROP line gives the reason, the length of the whole line and its text with control bytes
    // escaped. The damaged irem counts 27 characters plus three control bytes, hence 30. An
    // overlong line shows only its first 32 characters: "erem," and 27 times X.
    const QStringList expected{
        "OPEN " + sim.slavePath() + " 9600,O,8,1",
        "TX IREM",
        "DROP control 30 \\x1birem,VORN(IN),SIM00001,1.00\\x07\\x7f",
        "DROP overlong 300 irem,VORN(IN),SIM00001,1.00,XXXX",
        "RX irem,VORN(IN),SIM00001,1.00",
        "TX EREM",
        "DROP control 7 \\x1berem\\x07\\x7f",
        "DROP overlong 300 erem," + QString(27, u'X'),
        "RX erem",
        "CLOSE " + sim.slavePath() + " closed",
    };
    // Joined to one string, so that a failure shows the two traces line by line.
    EXPECT_EQ(kinds.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(CommsPortTest, TraceThatCannotBeWrittenLeavesTheLineWorking)
{
    // Hides the fixture's member of the same name for the length of this test.
    ScopedEnvironment environment;
    // The folder does not exist, so the trace file cannot be created. Tracing is an aid only, and
    // its failure must not reach the exchange.
    environment.set("VELMO_COMMS_TRACE", "/nonexistent/velmo/comms.trace");
    SimulatorProcess sim(simulatorLog(), {});
    assign(sim.slavePath());
    ComPtr<ICommPort> port = openAssigned();
    ASSERT_TRUE(port);
    send(port.get(), u"IREM");
    EXPECT_EQ(receive(port.get()).command, "irem");
}

TEST_F(CommsPortTest, LeftoverInputIsDiscardedAtOpen)
{
    SimulatorProcess sim(simulatorLog(), {});
    assign(sim.slavePath());
    {
        ComPtr<ICommPort> first = openAssigned();
        ASSERT_TRUE(first);
        send(first.get(), u"IREM");
        // Closed right after sending, without running the event loop, so this port cannot have
        // read the reply itself.
        EXPECT_EQ(first->Close(), S_OK);
    }
    // The reply went into the line's queue while nobody listened.
    ASSERT_TRUE(waitInEventLoop([&] { return !SimulatorLog::texts(sim.logFile(), "TX").filter(QRegularExpression("^irem,")).isEmpty(); }, replyTimeoutMs, 10));

    ComPtr<ICommPort> port = openAssigned();
    ASSERT_TRUE(port);
    send(port.get(), u"EREM");
    // Had the old irem survived the second open, it would be first in the queue and be taken for
    // the answer to EREM.
    EXPECT_EQ(receive(port.get()).command, "erem");
    EXPECT_EQ(messageCount(port.get()), 0);
}

// How the tester goes away: it hangs up after its reply, or it is stopped.
struct Vanishing {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    QStringList arguments;
    // True where the test itself terminates the simulator; false where the simulator's own
    // argument makes it hang up.
    bool stopSimulator;
};

// GoogleTest picks this overload by the argument's type when it prints the parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Vanishing& v, std::ostream* out)
{
    *out << v.name;
}

class CommsHangUpTest : public CommsPortTest, public testing::WithParamInterface<Vanishing> {};

TEST_P(CommsHangUpTest, VanishedPeerClosesThePortAndLeavesTheThreadIdle)
{
    SimulatorProcess sim(simulatorLog(), GetParam().arguments);
    assign(sim.slavePath());
    ComPtr<ICommPort> port = openAssigned();
    ASSERT_TRUE(port);

    send(port.get(), u"IREM");
    // Waits until the reply is queued but does not take it. Stopping the simulator earlier could
    // lose the reply, and the check after the hang-up needs it still waiting.
    ASSERT_TRUE(waitInEventLoop([&] { return messageCount(port.get()) > 0; }, replyTimeoutMs));
    if (GetParam().stopSimulator) sim.terminate();

    EXPECT_TRUE(waitInEventLoop([&] { return !isOpen(port.get()); }, replyTimeoutMs));
    // A descriptor whose peer is gone stays ready for reading. If the port went on watching it,
    // the loop would wake without pause, far more than 50 times in 300 ms.
    EXPECT_LT(eventLoopTurns(300), 50) << "the closed line still raises events";
    EXPECT_FALSE(isOpen(port.get()));

    // The reply that came before the hang-up is still there.
    const Received irem = receive(port.get());
    EXPECT_EQ(irem.command, "irem");

    Variant none;
    ComPtr<ICommMessage> message;
    // Making a message needs no open line, so this succeeds on the closed port and only Send
    // fails. An empty variant stands for no parameters.
    ASSERT_EQ(port->CreateMessage(Bstr(u"EREM").get(), none.get(), message.put()), S_OK);
    EXPECT_TRUE(FAILED(port->Send(message.get())));
    EXPECT_NE(pendingErrorText().find("cannot send on " + sim.slavePath().toStdString() + ": the port is closed"),
              std::string::npos);
    EXPECT_EQ(port->Close(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Ways, CommsHangUpTest,
                         testing::Values(Vanishing{"hangup_after_reply", {"--hangup-after", "1"}, false},
                                         Vanishing{"simulator_stopped", {}, true}),
                         [](const testing::TestParamInfo<Vanishing>& info) { return std::string(info.param.name); });

TEST_F(CommsPortTest, FrameCutOffByHangUpIsNoMessage)
{
    const QString tracePath = traceComms();

    PtyClient peer;
    assign(peer.slavePath());
    // Written before the port is opened, so it is leftover input. The last check of this test
    // expects no sign of it in the trace.
    peer.send("old,reply\r\n");
    ComPtr<ICommPort> port = openAssigned();
    ASSERT_TRUE(port);

    // There is no CR LF at the end, so this remains a partial line and can never become a message
    // by itself.
    peer.send("gres,610,1,0.25");
    // The port has read the partial frame before the hang-up.
    const ComPtr<CommPort> ours = query_class<CommPort>(port.get());
    ASSERT_TRUE(ours);
    ASSERT_TRUE(waitInEventLoop([&] { return ours->hasPartialLine(); }, replyTimeoutMs));
    peer.close();
    EXPECT_TRUE(waitInEventLoop([&] { return !isOpen(port.get()); }, replyTimeoutMs));
    EXPECT_LT(eventLoopTurns(300), 50);
    EXPECT_EQ(messageCount(port.get()), 0);

    QFile traceFile(tracePath);
    ASSERT_TRUE(traceFile.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(traceFile.readAll());
    // The trace notes that a begun line was lost. CUT has no text after it, so the line ends right
    // there.
    EXPECT_TRUE(trace.contains(" CUT\n")) << trace.toStdString();
    // A close forced by the line carries "error: " and a reason, while a close asked for by the
    // caller ends in "closed".
    EXPECT_TRUE(trace.contains(" CLOSE " + peer.slavePath() + " error: ")) << trace.toStdString();
    EXPECT_FALSE(trace.contains("old,reply")) << trace.toStdString();
}

TEST_F(CommsPortTest, ANewCommandDiscardsWhatWaitsAndARetransmissionKeepsALateReply)
{
    const QString tracePath = traceComms();
    PtyClient peer;
    assign(peer.slavePath());
    ComPtr<ICommPort> port = openAssigned();
    ASSERT_TRUE(port);
    const ComPtr<CommPort> ours = query_class<CommPort>(port.get());
    ASSERT_TRUE(ours);
    // Waits for an exact count, so that the following send meets precisely the queue the step
    // describes.
    const auto waitFor = [&](LONG count) {
        EXPECT_TRUE(waitInEventLoop([&] { return messageCount(port.get()) == count; }, replyTimeoutMs));
    };

    // A line sent before anything was asked answers nothing.
    peer.send("gres,610,1,9.99,1,Ohm\r\n");
    waitFor(1);
    send(port.get(), u"IREM");
    // Checked without running the event loop in between: Send itself empties the queue before it
    // returns.
    EXPECT_EQ(messageCount(port.get()), 0);

    // Two answers to one command: the second is not the answer to the next command.
    peer.send("irem,VORN(IN),A1,1.0\r\nirem,VORN(IN),A1,1.0\r\n");
    waitFor(2);
    // Takes one of the two replies. The other one still waits when STST is sent, and must go.
    EXPECT_EQ(receive(port.get()).command, "irem");
    send(port.get(), u"STST", {u"610", u"1"});
    EXPECT_EQ(messageCount(port.get()), 0);

    // A reply that came after the wait for it answers the retransmission of the same command.
    peer.send("stst\r\n");
    waitFor(1);
    send(port.get(), u"STST", {u"610", u"1"});
    // No reply to the first STST had been taken when the same frame was sent again, so the waiting
    // stst was kept.
    EXPECT_EQ(receive(port.get()).command, "stst");

    // The same frame after a reply was taken is a new command: what waits is discarded.
    peer.send("stst\r\n");
    waitFor(1);
    send(port.get(), u"STST", {u"610", u"1"});
    EXPECT_EQ(messageCount(port.get()), 0);

    // A line begun before a new command is dropped whole when it ends.
    peer.send("gres,610,1,9.9");
    // The port must have read the fragment before GRES is sent. Otherwise the whole line would
    // arrive after the command and count as its reply.
    ASSERT_TRUE(waitInEventLoop([&] { return ours->hasPartialLine(); }, replyTimeoutMs));
    send(port.get(), u"GRES", {u"610", u"1"});
    // The first bytes complete the old line to gres,610,1,9.99,1,Ohm, the 21 characters in the
    // DROP stale entry. The second line began after the command, so its 0.25 is the reading that
    // is delivered.
    peer.send("9,1,Ohm\r\ngres,610,1,0.25,0,Ohm\r\n");
    const Received gres = receive(port.get());
    EXPECT_EQ(gres.parameters, (std::vector<std::string>{"610", "1", "0.25", "0", "Ohm"}));
    EXPECT_EQ(port->Close(), S_OK);

    // A DISCARD comes before the TX that caused it. Between the first two TX STST lines there is
    // none, which marks the second as a retransmission.
    const QStringList expected{
        "OPEN " + peer.slavePath() + " 9600,O,8,1",
        "RX gres,610,1,9.99,1,Ohm",
        "DISCARD gres,610,1,9.99,1,Ohm",
        "TX IREM",
        "RX irem,VORN(IN),A1,1.0",
        "RX irem,VORN(IN),A1,1.0",
        "DISCARD irem,VORN(IN),A1,1.0",
        "TX STST,610,1",
        "RX stst",
        "TX STST,610,1",
        "RX stst",
        "DISCARD stst",
        "TX STST,610,1",
        "TX GRES,610,1",
        "DROP stale 21 gres,610,1,9.99,1,Ohm",
        "RX gres,610,1,0.25,0,Ohm",
        "CLOSE " + peer.slavePath() + " closed",
    };
    EXPECT_EQ(traceEntries(tracePath).join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(CommsPortTest, AFloodingPeerFillsTheQueueOnlyToItsBoundAndTheDropsAreCounted)
{
    const QString tracePath = traceComms();
    PtyClient peer;
    assign(peer.slavePath());
    ComPtr<ICommPort> port = openAssigned();
    ASSERT_TRUE(port);
    const ComPtr<CommPort> ours = query_class<CommPort>(port.get());

    // 2000 numbered lines in all. The test needs this to be well above the queue's bound, or
    // nothing would be dropped.
    constexpr int chunks = 20;
    constexpr int linesPerChunk = 100;
    for (int chunk = 0; chunk < chunks; ++chunk) {
        QByteArray bytes;
        for (int i = 0; i < linesPerChunk; ++i) bytes += "m," + QByteArray::number(chunk * linesPerChunk + i) + "\r\n";
        peer.send(bytes.toStdString());
        // The condition never holds, so this simply runs the event loop for 10 ms and lets the
        // port read while the peer keeps sending.
        waitInEventLoop([&] { return false; }, 10);
    }
    // A line the framer refuses is traced the moment it is read, and lines are read in order: once
    // a marker sent after a batch shows in the trace, every line of the batch was queued or dropped,
    // however slowly the port got to them.
    int markers = 0;
    // The escape character makes the framer refuse the line, so a marker takes no place in the
    // queue and is not among the lines dropped for a full queue. The running number keeps a later
    // call from being satisfied by an earlier marker.
    const auto everyLineSoFarRead = [&] {
        const QString marker = QStringLiteral("read-up-to-here-%1").arg(++markers);
        peer.send(("\x1b" + marker.toLatin1() + "\r\n").toStdString());
        return waitInEventLoop(
            [&] {
                const QStringList entries = traceEntries(tracePath);
                return !entries.isEmpty() && entries.back().endsWith(marker);
            },
            replyTimeoutMs);
    };
    ASSERT_TRUE(everyLineSoFarRead());
    EXPECT_FALSE(ours->hasPartialLine());
    constexpr LONG bound = LONG(CommPort::maxQueuedMessages);
    // The queue stops exactly at the bound, however many lines came after it.
    EXPECT_EQ(messageCount(port.get()), bound);
    // The oldest are kept: the reply a command waits for comes before a flood that follows it.
    EXPECT_EQ(receive(port.get()).parameters, std::vector<std::string>{"0"});
    // Taking message 0 made room for one message. This line fills that place, and the next one
    // finds the queue full again.
    peer.send("last\r\n");
    ASSERT_TRUE(waitInEventLoop([&] { return messageCount(port.get()) == bound; }, replyTimeoutMs));
    peer.send("beyond\r\n");
    ASSERT_TRUE(everyLineSoFarRead());
    EXPECT_EQ(port->Close(), S_OK);

    const QStringList entries = traceEntries(tracePath);
    // With B as the bound, 2000 - B lines of the flood did not fit. They are summed up in one
    // entry, so a flood does not flood the trace as well.
    const QString firstDrops = QStringLiteral("DROP full %1").arg(chunks * linesPerChunk - bound);
    ASSERT_TRUE(entries.contains(firstDrops)) << entries.join('\n').toStdString();
    // The sum is written just before the next message that is accepted, so it stands at the place
    // where the lines are missing.
    EXPECT_EQ(entries.indexOf(firstDrops) + 1, entries.indexOf("RX last"));
    // No message was accepted after "beyond", so Close writes the outstanding count before its own
    // entry.
    EXPECT_EQ(entries.mid(entries.size() - 2), QStringList({"DROP full 1", "CLOSE " + peer.slavePath() + " closed"}));
    // The flood filled the queue once and "last" was the one message accepted afterwards. Dropped
    // lines have no RX entry.
    EXPECT_EQ(entries.filter(QRegularExpression("^RX ")).size(), bound + 1);
}

TEST_F(CommsPortTest, OpenSetsTheRequestedSettings)
{
    SimulatorProcess sim(simulatorLog(), {});
    assign(sim.slavePath());
    // The list varies every field: four speeds, the parities O, M, N and S, 8 and 5 data bits, 1
    // and 2 stop bits.
    for (const char16_t* text : {u"9600,O,8,1", u"19200,M,5,2", u"1200,N,8,1", u"4800,S,8,1"}) {
        const std::u16string_view view(text);
        SCOPED_TRACE(automation::toUtf8(view));
        ComPtr<ICommPort> port = openAssigned(view);
        ASSERT_TRUE(port);
        ComPtr<CommPort> ours = query_class<CommPort>(port.get());
        ASSERT_TRUE(ours);
        EXPECT_EQ(ours->currentSettings(), LineSettings::parse(QString::fromUtf16(view.data(), view.size())));
        // The next round opens the same path, which fails while a port still holds it.
        EXPECT_EQ(port->Close(), S_OK);
    }
}

TEST_F(CommsPortTest, ALineLeftWithSettingsThatCannotBeChangedFailsOpenNamingTheSetting)
{
    PtyClient peer;
    // Odd parity chosen but parity generation off, as an earlier client left the line.
    ASSERT_TRUE(peer.changeControlFlags(PARODD, PARENB));
    assign(peer.slavePath());
    ComPtr<IDispatch> opened;
    EXPECT_EQ(ports->Open(1, Bstr(settings).get(), opened.put()), E_FAIL);
    EXPECT_FALSE(opened);
    // The text names the single setting that was refused as well as the whole request, so the
    // reader can tell which field the line did not take.
    const std::string message =
        "cannot open " + peer.slavePath().toStdString() + ": the parity O of \"9600,O,8,1\" is refused: Invalid argument";
    EXPECT_EQ(pendingErrorText(), message);
    // The caller may go on without the port: the host's error service heard the cause too.
    const auto& reports = workbench::HostServiceInstances::instance<workbench::ErrorService>()->reports();
    // back() on an empty list is undefined, so the test stops here if nothing was reported. The
    // newest report is the last.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(automation::toUtf8(reports.back().description), message);
    EXPECT_EQ(reports.back().number, E_FAIL);
}

TEST_F(CommsPortTest, PortOpenElsewhereCannotBeOpenedAgain)
{
    SimulatorProcess sim(simulatorLog(), {});
    assign(sim.slavePath());
    ComPtr<ICommPort> port = openAssigned();
    ASSERT_TRUE(port);
    ComPtr<IDispatch> again;
    EXPECT_TRUE(FAILED(ports->Open(1, Bstr(settings).get(), again.put())));
    EXPECT_FALSE(again);
    const std::string message = pendingErrorText();
    // rfind with position 0 tests for a prefix. Only the start is fixed here; the reason after the
    // colon is left open.
    EXPECT_EQ(message.rfind("cannot open " + sim.slavePath().toStdString() + ": ", 0), 0u) << message;

    // The first holder is undisturbed, and once it closes the port opens again.
    send(port.get(), u"IREM");
    EXPECT_EQ(receive(port.get()).command, "irem");
    EXPECT_EQ(port->Close(), S_OK);
    // Needs the Close before it: the same path was refused while the first port held it.
    EXPECT_TRUE(openAssigned());
}

TEST_F(CommsPortTest, OpenFailuresNameTheDevice)
{
    QTemporaryDir folder;
    const QString regularFile = folder.filePath("not-a-tty");
    {
        // The block closes the file at its end, which leaves an empty regular file for the test to
        // name as a device.
        QFile file(regularFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Failure {
        const char* name;
        QString path;  // empty: the port number has no path
        std::u16string settings;
        HRESULT code;
        // Compared as a prefix, so a case may leave out an ending that comes from the system, as
        // the one for /dev/null does.
        std::string message;
    };
    // The last two cases name /dev/null, which is no terminal, and still expect the complaint
    // about the settings. This fixes the order: settings are parsed before the device is examined.
    const Failure cases[] = {
        {"missing device", "/dev/pts/velmo-missing", settings, E_FAIL,
         "cannot open /dev/pts/velmo-missing: No such file or directory"},
        {"regular file", regularFile, settings, E_FAIL, "cannot open " + regularFile.toStdString() + ": not a terminal device"},
        {"character device that is no terminal", "/dev/null", settings, E_FAIL, "cannot open /dev/null: "},
        {"pseudo-terminal master", "/dev/ptmx", settings, E_FAIL,
         "cannot open /dev/ptmx: not a terminal device (a pseudo-terminal master)"},
        {"folder", folder.path(), settings, E_FAIL, "cannot open " + folder.path().toStdString() + ": not a terminal device"},
        {"no path for the number", "", settings, E_FAIL, "cannot open port 1: no device is assigned to it"},
        {"malformed settings", "/dev/null", u"9600,O,8", E_INVALIDARG,
         "cannot open /dev/null: malformed line settings \"9600,O,8\""},
        {"empty settings", "/dev/null", u"", E_INVALIDARG, "cannot open /dev/null: malformed line settings \"\""},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.name);
        registry::RegistryStore store;
        // Without this each case would find the assignment of the one before it, and the case
        // without a path would open a real device.
        store.deleteKey(PortAssignments::commsKey);
        if (!c.path.isEmpty()) assign(c.path);
        ComPtr<IDispatch> opened;
        EXPECT_EQ(ports->Open(1, Bstr(c.settings).get(), opened.put()), c.code);
        EXPECT_FALSE(opened);
        const std::string message = pendingErrorText();
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        const auto& reports = workbench::HostServiceInstances::instance<workbench::ErrorService>()->reports();
        ASSERT_FALSE(reports.empty());
        // The report has to carry the same full text as the error information, not just the same
        // beginning.
        EXPECT_EQ(automation::toUtf8(reports.back().description), message);
    }
}

TEST_F(CommsPortTest, CreateMessageRefusesWhatCannotBeFramed)
{
    // Messages are made without a line.
    ComPtr<CommPort> port = make<CommPort>(QStringLiteral("/dev/null"));

    // An array of variants may mix types: the integer 610 is written as the text "610" beside a
    // string.
    SafeArray numbers(VT_VARIANT, 2);
    ASSERT_EQ(numbers.put({0}, Variant(std::int32_t(610))), S_OK);
    ASSERT_EQ(numbers.put({1}, Variant(u"1")), S_OK);
    Variant mixed = Variant::fromArray(numbers.detach());
    ComPtr<ICommMessage> made;
    ASSERT_EQ(port->CreateMessage(Bstr(u"STST").get(), mixed.get(), made.put()), S_OK);
    EXPECT_EQ(contents(made.get()).parameters, (std::vector<std::string>{"610", "1"}));

    Variant byReference;
    // The form in which a script passes a variable: the variant points to another variant that
    // holds the array, and CreateMessage has to follow the pointer.
    byReference.get()->vt = VT_BYREF | VT_VARIANT;
    byReference.get()->pvarVal = mixed.get();
    ASSERT_EQ(port->CreateMessage(Bstr(u"STST").get(), byReference.get(), made.put()), S_OK);
    EXPECT_EQ(contents(made.get()).parameters.size(), 2u);
    // byReference only borrows mixed, so it is made empty again once the call is done.
    byReference.get()->vt = VT_EMPTY;

    // An omitted optional argument and a null pointer both mean a message without parameters.
    Variant missing = Variant::missing();
    ASSERT_EQ(port->CreateMessage(Bstr(u"IREM").get(), missing.get(), made.put()), S_OK);
    ASSERT_EQ(port->CreateMessage(Bstr(u"IREM").get(), nullptr, made.put()), S_OK);
    EXPECT_TRUE(contents(made.get()).parameters.empty());

    struct Refused {
        const char* name;
        std::u16string command;
        Variant parameters;
        std::string message;
    };
    std::vector<Refused> cases;
    // Positions count from 0, so the text at fault, "1,2", is parameter 1. Sent as it is, it would
    // reach the tester as two parameters.
    cases.push_back({"comma", u"STST", textArray({u"610", u"1,2"}), "parameter 1 holds \",\""});
    cases.push_back({"CR LF", u"STST", textArray({u"610\r\n"}), "parameter 0 holds the character U+000d"});
    // On the line this would read as the command ST with the parameter ST.
    cases.push_back({"comma in the word", u"ST,ST", textArray({}), "the command word holds \",\""});
    cases.push_back({"empty word", u"", textArray({}), "the command word is empty"});
    cases.push_back({"not an array", u"STST", Variant(std::int32_t(610)), "the parameters are not an array"});
    // Two dimensions of two elements each, both starting at 0.
    SafeArray square(VT_BSTR, 2, 0, 2, 0);
    cases.push_back({"two dimensions", u"STST", Variant::fromArray(square.detach()), "not a one-dimensional array"});
    SafeArray objects(VT_VARIANT, 1);
    // An object has no text form, unlike the integer in the mixed array above.
    ASSERT_EQ(objects.put({0}, Variant(static_cast<IUnknown*>(port->identity()))), S_OK);
    cases.push_back({"object parameter", u"STST", Variant::fromArray(objects.detach()), "parameter 0 is not a text"});
    for (Refused& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<ICommMessage> refused;
        EXPECT_EQ(port->CreateMessage(Bstr(c.command).get(), c.parameters.get(), refused.put()), E_INVALIDARG);
        EXPECT_FALSE(refused);
        const std::string message = pendingErrorText();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

} // namespace
