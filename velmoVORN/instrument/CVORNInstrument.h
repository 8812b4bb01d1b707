// One session with the VORN tester over the serial port that the host's comms service assigns to
// it: remote mode, test start and result, end of session. Every exchange ends in a ResultReceived
// event; the tester's identity arrives through GotMtiData.
//
// Lifetime: a refcounted runtime object (make<CVORNInstrument>(), held through ComPtr). Its owners
// subscribe to its events; a sequence lends its session to a child, so several holders may be
// subscribed at once, and each is called in the order it subscribed. A Subscription holds a
// reference to the session and unsubscribes when it is destroyed or reset. RunTest and EndSession
// hold a reference to the session while they run, so a handler may drop the last reference of
// its owner (and its subscription) at any time.
//
// Waits block in the event loop: user input, the tester's reply and the clock's pulses are
// handled while a command is in progress. Owners must not start a second command on the same
// session while one is in progress; a handler that ends the session while a command waits (a
// confirmed abort) may: every wait has its own deadline, so the inner one neither takes the outer
// one's pulse nor stops its clock, and the outer one ends on time once the inner one is over.
// Once the session is ended, a command of a run that is still in progress goes out no more: its
// pause ends at once and the exchange ends with state 7 (the port is closed).
//
// A run can be held (StopRun, a stop of the test): no command of a run goes out from then on. A
// pause before one ends at once and the exchange ends with state 7 without a transmission; a
// command already sent waits for its reply as usual but is not sent again. Remote mode is kept,
// so that EndSession, whose commands always go out, still leaves it.
//
// A "stst" or "gres" reply that echoes another test number or lead code than the ones sent is no
// answer to the command, as a reply of another word is not: state 1, the reply data unchanged.
// What was sent and received is kept (LastExchange) for the owners' causes.
//
// The pause before a transmission counts from the end of the last reply wait on the same port,
// this session's or the previous one's, when that was less than a pause ago: the line has been
// quiet that long when the frame goes out, and the time spent on the reply in between is not
// added to it. A line quiet for longer gets the full pause from the start of the wait.
#pragma once

#include "platform/automation/ComObject.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/common/VORNConstants.h"
#include "velmoVORN/host/HostServices.h"

#include <QDeadlineTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FClock;

class CVORNInstrument : public ComObject<CVORNInstrument, IUnknown> {
public:
    static constexpr GUID class_id = make_guid("9E4C2A71-3B58-4D0F-A6E2-5C71D8B4F093");

    // Comms states, the values of ecsCommsState.
    enum CommsState : LONG {
        csErrorReply = 0,
        csUnexpectedReply = 1,
        csRemoteEnded = 2,
        csRemoteEntered = 3,
        csTestStarted = 4,
        csResultReady = 5,
        csNotInRemote = 6,
        csNoReply = 7,
        csCommandFailed = 8,
        csTestNotSupported = 6002,
    };

    static constexpr std::u16string_view DeviceID = vorn::kPlugInId;
    static constexpr std::u16string_view LineSettings = u"9600,O,8,1";
    static constexpr std::int16_t PauseBeforeSend = 3500;
    static constexpr std::int16_t ReplyTimeout = 2000;
    static constexpr int TransmissionsPerCommand = 3;
    static constexpr int ReplyItemCount = 5;
    static constexpr std::u16string_view NoValue = u"NO VALUE";
    static constexpr std::u16string_view OverRangeMark = u"O";
    static constexpr std::int16_t EndSessionTestNo = 210;

    using ReplyItems = std::array<Variant, ReplyItemCount>;

    // What the last exchange sent and what came back, as the owners name them when they tell why
    // a test has no reading.
    struct Exchange {
        // The command as it went on the line: "GRES,610,0".
        std::u16string command;
        // The reply word the command expects: "gres".
        std::u16string expectedReply;
        // The test number and lead code sent with it (0 and 0 for a command without them).
        std::int16_t testNo = 0;
        std::int16_t leadCode = 0;
        // The reply as it arrived, word and parameters: "gres,620,3,5,0,uA"; empty when none came.
        std::u16string reply;
        // The test number and lead code that a "stst" or "gres" reply named, when they are not the
        // ones sent (the reply was then not taken).
        std::optional<std::pair<std::u16string, std::u16string>> foreignEcho;
        // The code of an "ERRM" reply; 0 for none.
        SHORT errorCode = 0;
        // How often the command was sent.
        int transmissions = 0;
    };

    // The session's events, in declaration order. Any of them may be left empty.
    struct Handlers {
        // An "irem" reply was accepted: the whole reply data, by reference.
        std::function<void(ReplyItems& avData)> GotMtiData = {};
        // The end of every exchange. ecsCommsState is shared by all handlers: the value it holds
        // after the last one is the exchange's result.
        std::function<void(LONG& ecsCommsState, SHORT iTestNo)> ResultReceived = {};
        // EndSession outside remote mode: (6, 0, 0).
        std::function<void(LONG lState, SHORT iValue1, SHORT iValue2)> MessageSent = {};
    };

    class Subscription {
    public:
        Subscription() noexcept = default;
        Subscription(Subscription&& other) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();

        // Unsubscribes and drops the reference to the session.
        void reset() noexcept;
        CVORNInstrument* session() const noexcept { return m_session.get(); }
        explicit operator bool() const noexcept { return static_cast<bool>(m_session); }

    private:
        friend class CVORNInstrument;
        struct Subscriber;
        Subscription(ComPtr<CVORNInstrument> session, std::shared_ptr<Subscriber> subscriber) noexcept;

        ComPtr<CVORNInstrument> m_session;
        std::shared_ptr<Subscriber> m_subscriber;
    };

    // Creates and loads the hidden clock form; no port yet.
    CVORNInstrument();

    // Handlers subscribed later are called after the earlier ones; a subscription made while an
    // event is being raised first hears the next one.
    [[nodiscard]] Subscription Subscribe(Handlers handlers);

    // Looks up the tester's port and opens it; nothing is opened when no port is assigned.
    void OpenPort();
    // The number FindPort returned: 0 before OpenPort, below 1 when no port is assigned.
    std::int16_t PortNumber() const noexcept;
    // Runs one test; every outcome arrives through the events before the call returns.
    void RunTest(std::int16_t iTestNo, std::int16_t iLeadCode);
    // Leaves remote mode if it is active, or may be (the answer to IREM is awaited), and closes
    // the port. The session is closed from then on.
    void EndSession();
    // No further command of a run is sent (see above); EndSession still sends its own.
    void StopRun() noexcept { m_runStopped = true; }
    // Reply data item 0 to 4 of the last accepted reply; any other index gives an empty value.
    Variant ReplyData(std::int16_t iIndex) const;
    // The text of an identity item: empty for one the tester did not send (the no-value text of a
    // short reply is no type, serial number or firmware version of any tester).
    static std::u16string IdentityText(const Variant& item);

    bool inRemoteMode() const noexcept { return m_inRemoteMode; }
    // The exchange that raised the latest ResultReceived (or the one in progress).
    const Exchange& LastExchange() const noexcept { return m_exchange; }
    // Whether OpenPort opened the tester's port.
    bool PortOpened() const noexcept { return static_cast<bool>(m_port); }

protected:
    // Sends nothing to the tester: owners that want it out of remote mode call EndSession first.
    ~CVORNInstrument() override;

private:
    struct Command {
        std::u16string_view word;
        std::u16string_view reply;
        LONG successState;
    };
    struct TestParameters {
        std::int16_t testNo;
        std::int16_t leadCode;
    };
    static constexpr Command cmdIrem{u"IREM", u"irem", csRemoteEntered};
    static constexpr Command cmdStst{u"STST", u"stst", csTestStarted};
    static constexpr Command cmdGres{u"GRES", u"gres", csResultReady};
    static constexpr Command cmdErem{u"EREM", u"erem", csRemoteEnded};
    static constexpr std::u16string_view ErrorReply = u"ERRM";

    // Whose command it is: a run's (held by StopRun, cut short once the session is ended) or the
    // end of the session's (always sent).
    enum class Sender { Run, End };
    LONG SendCommand(const Command& command, std::optional<TestParameters> parameters, Sender sender);
    // One transmission and its reply wait: the state when the exchange is over, or nothing when
    // the command is to be sent again.
    std::optional<LONG> Transmit(const Command& command, const std::optional<TestParameters>& parameters, Sender sender);
    // True when a command of sender is to go out no more.
    bool Withheld(Sender sender) const noexcept { return sender == Sender::Run && (m_runStopped || m_closed); }
    LONG Judge(const Command& command, const std::optional<TestParameters>& parameters, ICommMessage* reply);
    // Whether a "stst" or "gres" reply echoes the test number and lead code that were sent; an
    // echo the reply leaves out names nothing else. A foreign echo is kept in the exchange.
    bool EchoesParameters(const TestParameters& parameters, ICommMessage* reply);
    // One wait: its own deadline and elapsed flag, and the wait it was entered from, if any.
    struct ClockWait {
        QDeadlineTimer deadline;
        bool elapsed = false;
        ClockWait* outer = nullptr;
    };
    // Ends early when a command of sender is withheld meanwhile.
    void PauseBeforeTransmission(Sender sender);
    void WaitForReply();
    // Blocks in the event loop until the deadline has passed or ended() is true.
    void WaitUntil(QDeadlineTimer deadline, const std::function<bool()>& ended);
    // Runs the clock for the innermost wait, for what is left of it; stops it when none waits.
    void ArmClock();
    void OnClockPulse();
    LONG MessageCount() const;
    bool PortIsOpen() const;
    void ReadReply(ICommMessage* reply);
    void StoreReplyItem(int index, Variant value);
    void ClosePort();

    void RaiseGotMtiData();
    LONG RaiseResultReceived(LONG ecsCommsState, SHORT iTestNo);
    void RaiseMessageSent(LONG lState, SHORT iValue1, SHORT iValue2);
    template <class Call>
    void Raise(Call call);
    void Unsubscribe(const Subscription::Subscriber* subscriber) noexcept;

    bool m_inRemoteMode = false;
    bool m_runStopped = false;
    // Set when EndSession is over.
    bool m_closed = false;
    // True while the reply to IREM is awaited.
    bool m_awaitingRemote = false;
    ComPtr<ICommPort> m_port;
    LONG m_portNumber = 0;
    ClockWait* m_innermostWait = nullptr;
    ReplyItems m_replyData;
    Exchange m_exchange;
    std::unique_ptr<FClock> mfrmClock;

    std::vector<std::shared_ptr<Subscription::Subscriber>> m_subscribers;
};
