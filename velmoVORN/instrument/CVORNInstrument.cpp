#include "velmoVORN/instrument/CVORNInstrument.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/SafeArray.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "velmoVORN/instrument/FClock.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <utility>

struct CVORNInstrument::Subscription::Subscriber {
    Handlers handlers;
    // Cleared when the subscription ends, so that an event being raised skips it.
    bool active = true;
};

CVORNInstrument::Subscription::Subscription(ComPtr<CVORNInstrument> session,
                                            std::shared_ptr<Subscriber> subscriber) noexcept
    : m_session(std::move(session)), m_subscriber(std::move(subscriber))
{
}

CVORNInstrument::Subscription& CVORNInstrument::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        m_session = std::move(other.m_session);
        m_subscriber = std::move(other.m_subscriber);
    }
    return *this;
}

CVORNInstrument::Subscription::~Subscription()
{
    reset();
}

void CVORNInstrument::Subscription::reset() noexcept
{
    // Moved out first: the session may be destroyed by the last Release below.
    ComPtr<CVORNInstrument> session = std::move(m_session);
    std::shared_ptr<Subscriber> subscriber = std::move(m_subscriber);
    if (session && subscriber) session->Unsubscribe(subscriber.get());
}

namespace {

// The parameter texts of a command as the comms port takes them: a text array, empty for a
// command without parameters.
Variant parameterArray(const std::vector<std::u16string>& texts)
{
    SafeArray array(VT_BSTR, static_cast<ULONG>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i)
        ignore_failure(array.put({static_cast<LONG>(i)}, Variant(texts[i])));
    return Variant::fromArray(array.detach());
}

Bstr messageCommand(ICommMessage* message)
{
    Bstr word;
    if (message) ignore_failure(message->get_Command(word.put()));
    return word;
}

LONG parameterCount(ICommMessage* message)
{
    LONG count = 0;
    if (message) ignore_failure(message->get_ParameterCount(&count));
    return count;
}

Bstr parameter(ICommMessage* message, LONG index)
{
    Bstr text;
    if (message) ignore_failure(message->get_Parameter(index, text.put()));
    return text;
}

// A text as a 16-bit number, the way the tester's error codes are read; 0 when it is none.
SHORT errorCode(const Bstr& text)
{
    double number = 0;
    SHORT code = 0;
    if (SUCCEEDED(automation::textToNumber(text.view(), number))) ignore_failure(automation::roundToInt16(number, code));
    return code;
}

// The text of a parameter as the echo of number: the whole text a number equal to it.
bool echoes(const Bstr& text, std::int16_t number)
{
    double echoed = 0;
    return SUCCEEDED(automation::textToNumber(text.view(), echoed)) && echoed == static_cast<double>(number);
}

// A message as it was on the line: the word and each parameter, separated by ",".
std::u16string lineText(ICommMessage* message)
{
    std::u16string text = messageCommand(message).str();
    const LONG count = parameterCount(message);
    for (LONG i = 0; i < count; ++i) text += u"," + parameter(message, i).str();
    return text;
}

// True when the text is a number equal to 1; any other text, numeric or not, is not.
bool equalsOne(const Variant& value)
{
    double number = 0;
    return SUCCEEDED(automation::textToNumber(value.text(), number)) && number == 1.0;
}

} // namespace

CVORNInstrument::CVORNInstrument() : mfrmClock(std::make_unique<FClock>())
{
    QObject::connect(mfrmClock.get(), &FClock::ClockPulse, mfrmClock.get(), [this] { OnClockPulse(); });
    for (int i = 0; i < ReplyItemCount; ++i) m_replyData[i] = Variant(NoValue);
}

CVORNInstrument::~CVORNInstrument() = default;

CVORNInstrument::Subscription CVORNInstrument::Subscribe(Handlers handlers)
{
    auto subscriber = std::make_shared<Subscription::Subscriber>();
    subscriber->handlers = std::move(handlers);
    m_subscribers.push_back(subscriber);
    return Subscription(selfRef(), std::move(subscriber));
}

void CVORNInstrument::Unsubscribe(const Subscription::Subscriber* subscriber) noexcept
{
    auto found = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                              [subscriber](const auto& candidate) { return candidate.get() == subscriber; });
    if (found == m_subscribers.end()) return;
    (*found)->active = false;
    m_subscribers.erase(found);
}

void CVORNInstrument::OpenPort()
{
    ComPtr<ICommsService> comms;
    ignore_failure(CoCreateInstance(CLSID_CommsService, nullptr, CLSCTX_INPROC_SERVER, ICommsService::iid,
                                    comms.put_void()));
    if (!comms) return;

    ComPtr<ICommPortList> ports;
    ignore_failure(comms->get_Ports(ports.put()));
    LONG number = 0;
    if (ports) ignore_failure(ports->FindPort(Bstr(DeviceID).get(), Bstr(u"").get(), &number));
    m_portNumber = number;
    if (m_portNumber < 1) return;

    ComPtr<ICommPortList> portsAgain;
    ignore_failure(comms->get_Ports(portsAgain.put()));
    ComPtr<IDispatch> opened;
    if (portsAgain) ignore_failure(portsAgain->Open(m_portNumber, Bstr(LineSettings).get(), opened.put()));
    m_port = opened.as<ICommPort>();
}

std::int16_t CVORNInstrument::PortNumber() const noexcept
{
    constexpr LONG lowest = std::numeric_limits<std::int16_t>::min();
    constexpr LONG highest = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(m_portNumber, lowest, highest));
}

void CVORNInstrument::RunTest(std::int16_t iTestNo, std::int16_t iLeadCode)
{
    const ComPtr<CVORNInstrument> self = selfRef();
    // Codes that select no lead of their own: the tester takes them as lead 0.
    if (iLeadCode == 999 || iLeadCode == 9999 || iLeadCode == 99) iLeadCode = 0;
    const TestParameters parameters{iTestNo, iLeadCode};

    LONG state = csRemoteEntered;
    if (!m_inRemoteMode) state = SendCommand(cmdIrem, std::nullopt, Sender::Run);
    if (!m_inRemoteMode || state != csRemoteEntered) return;
    state = SendCommand(cmdStst, parameters, Sender::Run);
    if (m_inRemoteMode && state == csTestStarted) SendCommand(cmdGres, parameters, Sender::Run);
}

void CVORNInstrument::EndSession()
{
    const ComPtr<CVORNInstrument> self = selfRef();
    // Ended while the answer to IREM is awaited (an abort in that wait), the tester may be in
    // remote mode already: it is told the end as well.
    if (m_inRemoteMode || m_awaitingRemote) {
        SendCommand(cmdStst, TestParameters{EndSessionTestNo, 0}, Sender::End);
        SendCommand(cmdErem, std::nullopt, Sender::End);
    } else {
        RaiseMessageSent(csNotInRemote, 0, 0);
    }
    ClosePort();
    m_inRemoteMode = false;
    m_closed = true;
}

Variant CVORNInstrument::ReplyData(std::int16_t iIndex) const
{
    if (iIndex < 0 || iIndex >= ReplyItemCount) return Variant();
    return m_replyData[static_cast<std::size_t>(iIndex)];
}

std::u16string CVORNInstrument::IdentityText(const Variant& item)
{
    std::u16string text;
    ignore_failure(automation::variantToText(*item.get(), text));
    if (text == NoValue) text.clear();
    return text;
}

LONG CVORNInstrument::SendCommand(const Command& command, std::optional<TestParameters> parameters, Sender sender)
{
    const ComPtr<CVORNInstrument> self = selfRef();
    m_exchange = Exchange{};
    m_exchange.command = std::u16string(command.word);
    if (parameters) {
        m_exchange.testNo = parameters->testNo;
        m_exchange.leadCode = parameters->leadCode;
        m_exchange.command += u"," + automation::toUtf16(std::to_string(parameters->testNo)) + u"," +
                              automation::toUtf16(std::to_string(parameters->leadCode));
    }
    m_exchange.expectedReply = std::u16string(command.reply);
    LONG state = csErrorReply;
    for (int attempt = 0;;) {
        if (const std::optional<LONG> result = Transmit(command, parameters, sender)) {
            state = *result;
            break;
        }
        if (++attempt == TransmissionsPerCommand) {
            m_inRemoteMode = false;
            state = csNoReply;
            break;
        }
    }
    return RaiseResultReceived(state, parameters ? parameters->testNo : SHORT{0});
}

std::optional<LONG> CVORNInstrument::Transmit(const Command& command, const std::optional<TestParameters>& parameters,
                                              Sender sender)
{
    // Not sent: the exchange ends as one without a reply. Remote mode stays as it was, so that the
    // end of the session leaves it.
    if (Withheld(sender)) return csNoReply;
    std::vector<std::u16string> texts;
    if (parameters) texts = {automation::toUtf16(std::to_string(parameters->testNo)), automation::toUtf16(std::to_string(parameters->leadCode))};
    Variant parameterTexts = parameterArray(texts);

    ComPtr<ICommMessage> message;
    if (m_port) ignore_failure(m_port->CreateMessage(Bstr(command.word).get(), parameterTexts.get(), message.put()));
    PauseBeforeTransmission(sender);
    if (Withheld(sender)) return csNoReply;
    if (m_port) ignore_failure(m_port->Send(message.get()));
    ++m_exchange.transmissions;
    m_awaitingRemote = command.word == cmdIrem.word;
    WaitForReply();
    m_awaitingRemote = false;
    // Ended meanwhile: whatever came is no reply of this session any more.
    if (sender == Sender::Run && m_closed) return csNoReply;

    if (MessageCount() >= 1) {
        ComPtr<ICommMessage> reply;
        if (m_port) ignore_failure(m_port->Receive(reply.put()));
        return Judge(command, parameters, reply.get());
    }
    if (!PortIsOpen()) {
        m_inRemoteMode = false;
        return csNoReply;
    }
    return std::nullopt;
}

LONG CVORNInstrument::Judge(const Command& command, const std::optional<TestParameters>& parameters,
                            ICommMessage* reply)
{
    const Bstr word = messageCommand(reply);
    m_exchange.reply = lineText(reply);
    // A reply for another test or lead is no answer to this command, as another word is not.
    if (word == command.reply && parameters && !EchoesParameters(*parameters, reply)) return csUnexpectedReply;
    if (word == command.reply) {
        ReadReply(reply);
        m_inRemoteMode = true;
        if (command.reply == cmdIrem.reply)
            RaiseGotMtiData();
        else if (command.reply == cmdErem.reply)
            m_inRemoteMode = false;
        return command.successState;
    }
    if (word == ErrorReply) {
        const LONG codeIndex = parameterCount(reply) == 1 ? 0 : 1;
        const SHORT code = errorCode(parameter(reply, codeIndex));
        m_exchange.errorCode = code;
        if (code == vorn::kErrmCommandFailed) return command.word == cmdStst.word ? csTestNotSupported : csCommandFailed;
        if (code == vorn::kErrmTestNotSupported) return csTestNotSupported;
        return csErrorReply;
    }
    return csUnexpectedReply;
}

bool CVORNInstrument::EchoesParameters(const TestParameters& parameters, ICommMessage* reply)
{
    const LONG count = parameterCount(reply);
    const Bstr testNo = count > 0 ? parameter(reply, 0) : Bstr();
    const Bstr leadCode = count > 1 ? parameter(reply, 1) : Bstr();
    if ((count < 1 || echoes(testNo, parameters.testNo)) && (count < 2 || echoes(leadCode, parameters.leadCode)))
        return true;
    m_exchange.foreignEcho = std::pair(testNo.str(), leadCode.str());
    return false;
}

void CVORNInstrument::PauseBeforeTransmission(Sender sender)
{
    const auto pause = std::chrono::milliseconds(mfrmClock->scaledInterval(PauseBeforeSend));
    const auto now = std::chrono::steady_clock::now();
    // From the end of the last reply wait on this port when that was less than a pause ago: the
    // work done on the reply since (judging, storing, the next window) is not added to it. A line
    // quiet for longer is paused for in full, as for a session's first command.
    auto from = now;
    if (m_port)
        if (const std::optional<CVORNData::Instant> last = TesterData().LastExchange(m_portNumber))
            if (*last <= now && now - *last < pause) from = *last;
    WaitUntil(QDeadlineTimer(from + pause, Qt::PreciseTimer), [this, sender] { return Withheld(sender); });
}

void CVORNInstrument::WaitForReply()
{
    const auto timeout = std::chrono::milliseconds(mfrmClock->scaledInterval(ReplyTimeout));
    // The port's arriving messages and its closing are events too, so this blocks until one of
    // the three conditions can have changed.
    WaitUntil(QDeadlineTimer(timeout, Qt::PreciseTimer), [this] { return MessageCount() != 0 || !PortIsOpen(); });
    if (m_port) TesterData().NoteExchange(m_portNumber, std::chrono::steady_clock::now());
}

void CVORNInstrument::WaitUntil(QDeadlineTimer deadline, const std::function<bool()>& ended)
{
    ClockWait wait{deadline, false, m_innermostWait};
    m_innermostWait = &wait;
    ArmClock();
    while (!wait.elapsed && !ended()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_innermostWait = wait.outer;
    ArmClock();
}

void CVORNInstrument::ArmClock()
{
    ClockWait* wait = m_innermostWait;
    if (!wait || wait->elapsed) {
        mfrmClock->StopClock();
        return;
    }
    // Whole milliseconds, rounded up: the clock never ends a wait before its deadline.
    constexpr qint64 nanosecondsPerMillisecond = 1000000;
    const qint64 left = wait->deadline.remainingTimeNSecs();
    if (left <= 0) {
        wait->elapsed = true;
        mfrmClock->StopClock();
        return;
    }
    const qint64 milliseconds = (left + nanosecondsPerMillisecond - 1) / nanosecondsPerMillisecond;
    mfrmClock->startScaledClock(static_cast<int>(std::min<qint64>(milliseconds, std::numeric_limits<int>::max())));
    // The tick above comes up to two milliseconds late; this pulse comes at the deadline.
    mfrmClock->pulseAt(wait->deadline);
}

void CVORNInstrument::OnClockPulse()
{
    // Every wait on the stack whose time is up is over; the innermost one that is not yet (a
    // deadline a fraction of a millisecond away) keeps the clock for the rest.
    for (ClockWait* wait = m_innermostWait; wait; wait = wait->outer)
        if (wait->deadline.hasExpired()) wait->elapsed = true;
    ArmClock();
}

LONG CVORNInstrument::MessageCount() const
{
    LONG count = 0;
    if (m_port) ignore_failure(m_port->get_MessageCount(&count));
    return count;
}

bool CVORNInstrument::PortIsOpen() const
{
    VARIANT_BOOL open = VARIANT_FALSE;
    if (m_port) ignore_failure(m_port->get_IsOpen(&open));
    return open != VARIANT_FALSE;
}

void CVORNInstrument::ReadReply(ICommMessage* reply)
{
    for (int i = 0; i < ReplyItemCount; ++i) {
        if (i < parameterCount(reply))
            StoreReplyItem(i, Variant(parameter(reply, i)));
        else
            StoreReplyItem(i, Variant(NoValue));
    }
}

void CVORNInstrument::StoreReplyItem(int index, Variant value)
{
    // Item 3 is the over-range flag: the mark when the tester sent 1, else empty.
    if (index == 3) value = Variant(equalsOne(value) ? OverRangeMark : std::u16string_view());
    m_replyData[static_cast<std::size_t>(index)] = std::move(value);
}

void CVORNInstrument::ClosePort()
{
    if (m_port && PortIsOpen()) ignore_failure(m_port->Close());
}

template <class Call>
void CVORNInstrument::Raise(Call call)
{
    // A handler may subscribe or unsubscribe holders: the ones subscribed now are called, each
    // only while it is still subscribed.
    const std::vector<std::shared_ptr<Subscription::Subscriber>> subscribers = m_subscribers;
    for (const auto& subscriber : subscribers)
        if (subscriber->active) call(subscriber->handlers);
}

void CVORNInstrument::RaiseGotMtiData()
{
    Raise([this](Handlers& handlers) {
        if (handlers.GotMtiData) handlers.GotMtiData(m_replyData);
    });
}

LONG CVORNInstrument::RaiseResultReceived(LONG ecsCommsState, SHORT iTestNo)
{
    Raise([&](Handlers& handlers) {
        if (handlers.ResultReceived) handlers.ResultReceived(ecsCommsState, iTestNo);
    });
    return ecsCommsState;
}

void CVORNInstrument::RaiseMessageSent(LONG lState, SHORT iValue1, SHORT iValue2)
{
    Raise([&](Handlers& handlers) {
        if (handlers.MessageSent) handlers.MessageSent(lState, iValue1, iValue2);
    });
}
