// The tester session against vorn-sim on a pseudo-terminal: what it sends (the simulator's log),
// what its owners hear (the events, in order) and what it leaves (reply data, remote mode, port).
#include "PtyClient.h"
#include "QtPrinters.h"
#include "SimulatorLog.h"
#include "SimulatorProcess.h"
#include "TesterHost.h"

#include "platform/automation/ComObjectCounter.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "velmoVORN/instrument/CVORNInstrument.h"
#include "velmoVORN/instrument/FClock.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>

namespace {

QString textOf(const Variant& value)
{
    const std::u16string_view text = value.text();
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString joined(const CVORNInstrument::ReplyItems& items)
{
    QStringList texts;
    for (const Variant& item : items) texts.append(textOf(item));
    return texts.join(u'|');
}

const QString freshIdentity = QStringLiteral("GotMtiData VORN(IN)|SIM00001|1.00||NO VALUE");

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        qputenv("VELMO_COMMS_TRACE", tracePath().toLocal8Bit());
    }

    void TearDown() override
    {
        qunsetenv("VELMO_COMMS_TRACE");
        qputenv("VORN_TIME_SCALE", defaultTimeScale);
    }

    // Sessions made from now on in this test take this time scale.
    static void useTimeScale(const char* scale) { qputenv("VORN_TIME_SCALE", scale); }
    static constexpr const char* defaultTimeScale = "0.03";

    QString logPath() const { return m_folder.filePath(QStringLiteral("sim.log")); }
    QString tracePath() const { return m_folder.filePath(QStringLiteral("comms.trace")); }

    void startTester(const QStringList& options = {})
    {
        m_tester.emplace(logPath(), options);
        tester_host::assignTesterPort(m_tester->slavePath());
    }

    // A new session that records its events into events, with its port opened.
    ComPtr<CVORNInstrument> openSession()
    {
        ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
        m_recording = session->Subscribe(recorder());
        session->OpenPort();
        EXPECT_GE(session->PortNumber(), 1);
        // Each test speaks to a new tester on the same port: its line has been quiet for long.
        TesterData().NoteExchange(session->PortNumber(), CVORNData::Instant{});
        return session;
    }

    CVORNInstrument::Handlers recorder()
    {
        return {
            .GotMtiData = [this](CVORNInstrument::ReplyItems& avData) { events.append("GotMtiData " + joined(avData)); },
            .ResultReceived =
                [this](LONG& ecsCommsState, SHORT iTestNo) {
                    events.append(QStringLiteral("ResultReceived %1 %2").arg(ecsCommsState).arg(iTestNo));
                },
            .MessageSent =
                [this](LONG lState, SHORT iValue1, SHORT iValue2) {
                    events.append(QStringLiteral("MessageSent %1 %2 %3").arg(lState).arg(iValue1).arg(iValue2));
                },
        };
    }

    std::vector<SimulatorLogLine> testerLog() const { return SimulatorLog::read(logPath()); }
    QStringList received() const { return SimulatorLog::texts(logPath(), "RX"); }
    // The commands the session meant, each once: a reply that came late on a loaded machine makes
    // the session send the same frame again. Tests of the retransmissions themselves use received().
    QStringList commands() const { return SimulatorLog::commands(logPath()); }
    // The commands received once the simulator logged at least count of them (it may log a command
    // that nothing answered a moment after the session has gone on), or after 2 s.
    QStringList received(qsizetype count) const
    {
        [[maybe_unused]] const bool logged = QTest::qWaitFor([&] { return received().size() >= count; }, 2000);
        return received();
    }

    // The frames this side sent, from the comms trace.
    QStringList sentFrames() const { return traceLines(QStringLiteral("TX")); }
    QStringList traceLines(const QString& kind) const { return SimulatorLog::texts(tracePath(), kind); }

    std::vector<double> sentTimes(const QString& frame) const
    {
        std::vector<double> times;
        for (const SimulatorLogLine& line : SimulatorLog::ofKind(SimulatorLog::read(tracePath()), QStringLiteral("TX")))
            if (line.text == frame) times.push_back(line.time);
        return times;
    }

    static double seconds(std::int16_t milliseconds)
    {
        return FClock::scaledInterval(milliseconds, FClock::timeScaleFromEnvironment()) / 1000.0;
    }
    static double pause() { return seconds(CVORNInstrument::PauseBeforeSend); }
    static double replyTimeout() { return seconds(CVORNInstrument::ReplyTimeout); }

    QTemporaryDir m_folder;
    std::optional<SimulatorProcess> m_tester;
    CVORNInstrument::Subscription m_recording;
    QStringList events;
};

TEST_F(SessionTest, FreshRunEntersRemoteModeStartsTheTestAndFetchesItsResult)
{
    startTester();
    ComPtr<CVORNInstrument> session = openSession();
    const double started = monotonicSeconds();
    session->RunTest(610, 1);

    EXPECT_EQ(events, QStringList({freshIdentity, "ResultReceived 3 0", "ResultReceived 4 610", "ResultReceived 5 610"}));
    EXPECT_EQ(commands(), QStringList({"IREM", "STST,610,1", "GRES,610,1"}));
    EXPECT_TRUE(session->inRemoteMode());
    const QStringList result{"610", "1", "250", "", "uA"};
    for (SHORT i = 0; i < 5; ++i) EXPECT_EQ(textOf(session->ReplyData(i)), result[i]) << "item " << i;

    // Every transmission comes after its own pause: the first after the session started, each
    // later one after the reply before it.
    const auto commands = SimulatorLog::ofKind(testerLog(), "RX");
    const auto replies = SimulatorLog::ofKind(testerLog(), "TX");
    ASSERT_EQ(commands.size(), 3u);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_GE(commands[0].time - started, pause());
    for (std::size_t i = 1; i < commands.size(); ++i)
        EXPECT_GE(commands[i].time - replies[i - 1].time, pause()) << "transmission " << i;
}

TEST_F(SessionTest, RunInRemoteModeStartsWithTheTestAndSendsNoRemoteRequest)
{
    startTester();
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);
    events.clear();

    session->RunTest(620, 2);

    EXPECT_EQ(events, QStringList({"ResultReceived 4 620", "ResultReceived 5 620"}));
    EXPECT_EQ(commands(), QStringList({"IREM", "STST,610,1", "GRES,610,1", "STST,620,2", "GRES,620,2"}));
}

TEST_F(SessionTest, LeadCodesWithoutALeadOfTheirOwnGoOutAsZero)
{
    struct Case {
        SHORT lead;
        const char* sent;
    };
    constexpr Case cases[] = {{99, "0"}, {999, "0"}, {9999, "0"}, {0, "0"}, {98, "98"}, {4096, "4096"}, {-5, "-5"}};
    startTester();
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead);
        const qsizetype before = received().size();
        session->RunTest(610, c.lead);
        const QStringList sent = received().mid(before);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.first(), QStringLiteral("STST,610,%1").arg(c.sent));
    }
}

// A tester answer and the state it gives, with the remote mode and reply data it leaves.
struct AnswerCase {
    const char* name;
    QStringList options;
    QStringList events;
    QStringList received;
    bool remoteAfter;
    const char* replyItem0;
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class AnswerTest : public SessionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, GivesItsState)
{
    const AnswerCase& c = GetParam();
    startTester(c.options);
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);

    EXPECT_EQ(events, c.events);
    EXPECT_EQ(commands(), c.received);
    EXPECT_EQ(session->inRemoteMode(), c.remoteAfter);
    // A refused or unexpected answer leaves the data of the last accepted reply.
    EXPECT_EQ(textOf(session->ReplyData(0)), QString::fromLatin1(c.replyItem0));
}

const QStringList upToStst{freshIdentity, "ResultReceived 3 0"};
const QStringList upToGres{freshIdentity, "ResultReceived 3 0", "ResultReceived 4 610"};
const QStringList sentToStst{"IREM", "STST,610,1"};
const QStringList sentToGres{"IREM", "STST,610,1", "GRES,610,1"};

QStringList plus(QStringList list, const QString& last)
{
    list.append(last);
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(
        AnswerCase{"Errm1003ToStstIsUnsupported", {"--unsupported", "610=1003"},
                   plus(upToStst, "ResultReceived 6002 610"), sentToStst, true, "VORN(IN)"},
        AnswerCase{"Errm1003ToGresFailsTheCommand", {"--raw-reply", "GRES=ERRM,1003"},
                   plus(upToGres, "ResultReceived 8 610"), sentToGres, true, "NO VALUE"},
        AnswerCase{"Errm1003ToIremFailsTheCommand", {"--raw-reply", "IREM=ERRM,1003"}, {"ResultReceived 8 0"},
                   {"IREM"}, false, "NO VALUE"},
        AnswerCase{"Errm6002IsUnsupported", {"--unsupported", "610"}, plus(upToStst, "ResultReceived 6002 610"),
                   sentToStst, true, "VORN(IN)"},
        AnswerCase{"Errm6002ToGresIsUnsupported", {"--raw-reply", "GRES=ERRM,6002"},
                   plus(upToGres, "ResultReceived 6002 610"), sentToGres, true, "NO VALUE"},
        AnswerCase{"TwoParametersTakeTheCodeFromTheSecond", {"--unsupported", "610=1003:2"},
                   plus(upToStst, "ResultReceived 6002 610"), sentToStst, true, "VORN(IN)"},
        AnswerCase{"TwoParametersIgnoreTheFirst", {"--raw-reply", "STST=ERRM,1003,5"},
                   plus(upToStst, "ResultReceived 0 610"), sentToStst, true, "VORN(IN)"},
        AnswerCase{"OtherCodeGivesZero", {"--raw-reply", "GRES=ERRM,42"}, plus(upToGres, "ResultReceived 0 610"),
                   sentToGres, true, "NO VALUE"},
        AnswerCase{"ErrmWithoutParametersGivesZero", {"--raw-reply", "STST=ERRM"},
                   plus(upToStst, "ResultReceived 0 610"), sentToStst, true, "VORN(IN)"},
        AnswerCase{"NonNumericCodeGivesZero", {"--raw-reply", "STST=ERRM,abc"},
                   plus(upToStst, "ResultReceived 0 610"), sentToStst, true, "VORN(IN)"},
        // 66539 is 1003 plus 65536: a code that does not fit 16 bits is no code at all.
        AnswerCase{"CodeBeyondSixteenBitsGivesZero", {"--raw-reply", "STST=ERRM,66539"},
                   plus(upToStst, "ResultReceived 0 610"), sentToStst, true, "VORN(IN)"},
        AnswerCase{"ReplyWordInTheWrongCaseIsUnexpected", {"--raw-reply", "STST=STST"},
                   plus(upToStst, "ResultReceived 1 610"), sentToStst, true, "VORN(IN)"},
        AnswerCase{"ErrorWordInTheWrongCaseIsUnexpected", {"--raw-reply", "STST=errm,1003"},
                   plus(upToStst, "ResultReceived 1 610"), sentToStst, true, "VORN(IN)"},
        AnswerCase{"OtherWordToIremLeavesLocalMode", {"--wrong-reply", "IREM"}, {"ResultReceived 1 0"}, {"IREM"}, false,
                   "NO VALUE"},
        AnswerCase{"OtherWordIsUnexpected", {"--wrong-reply", "GRES"}, plus(upToGres, "ResultReceived 1 610"),
                   sentToGres, true, "NO VALUE"},
        AnswerCase{"GarbageBeforeEachReplyIsDropped", {"--garbage"}, plus(upToGres, "ResultReceived 5 610"),
                   sentToGres, true, "610"},
        AnswerCase{"OverlongLineBeforeEachReplyIsDropped", {"--overlong"}, plus(upToGres, "ResultReceived 5 610"),
                   sentToGres, true, "610"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// A silent tester: exactly three transmissions (the simulator's log), each after its pause and the
// reply timeout of the one before (this side's comms trace), then one state 7 and remote mode lost.
struct SilenceCase {
    const char* name;
    QStringList options;
    QStringList events;
    QStringList received;
    const char* repeated;
};

void PrintTo(const SilenceCase& c, std::ostream* out)
{
    *out << c.name;
}

class SilenceTest : public SessionTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(SilenceTest, GivesThreeTransmissionsThenStateSeven)
{
    const SilenceCase& c = GetParam();
    startTester(c.options);
    ComPtr<CVORNInstrument> session = openSession();
    const double started = monotonicSeconds();
    session->RunTest(610, 1);

    EXPECT_EQ(events, c.events);
    EXPECT_EQ(received(), c.received);
    EXPECT_FALSE(session->inRemoteMode());

    // The times of this side's transmissions, from the comms trace: the session's own waits.
    const std::vector<double> times = sentTimes(QLatin1String(c.repeated));
    ASSERT_EQ(times.size(), 3u);
    EXPECT_GE(times[0] - started, pause());
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], replyTimeout() + pause()) << "transmission " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Silence, SilenceTest,
    ::testing::Values(SilenceCase{"ToTheRemoteRequest", {"--silent-word", "IREM"}, {"ResultReceived 7 0"},
                                  {"IREM", "IREM", "IREM"}, "IREM"},
                      SilenceCase{"ToTheResultRequest", {"--silent-word", "GRES"}, plus(upToGres, "ResultReceived 7 610"),
                                  {"IREM", "STST,610,1", "GRES,610,1", "GRES,610,1", "GRES,610,1"}, "GRES,610,1"}),
    [](const ::testing::TestParamInfo<SilenceCase>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ATesterThatAnswersLateStaysInStepToTheEndOfTheSession)
{
    // Scale 0.2: reply timeout 400 ms, pause 700 ms. The tester answers each transmission after
    // 550 ms: the reply to the first comes after the timeout and answers the second; the reply to
    // the second comes during the next command's pause and is discarded when that command is sent.
    useTimeScale("0.2");
    startTester({"--delay", "550"});
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);
    EXPECT_EQ(textOf(session->ReplyData(2)), "250");
    session->EndSession();

    EXPECT_EQ(events, QStringList({freshIdentity, "ResultReceived 3 0", "ResultReceived 4 610", "ResultReceived 5 610",
                                   "ResultReceived 4 210", "ResultReceived 2 0"}));
    EXPECT_EQ(received(10), QStringList({"IREM", "IREM", "STST,610,1", "STST,610,1", "GRES,610,1", "GRES,610,1",
                                         "STST,210,0", "STST,210,0", "EREM", "EREM"}));
    EXPECT_EQ(traceLines("DISCARD"),
              QStringList({"irem,VORN(IN),SIM00001,1.00", "stst", "gres,610,1,250,0,uA", "stst"}));
}

TEST_F(SessionTest, ALineTheTesterSendsUnaskedIsNoReading)
{
    // An over-range "gres" arrives after "stst", before GRES is sent.
    startTester({"--unsolicited", "STST=gres,610,1,9.99,1,mA"});
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);

    EXPECT_EQ(events.last(), "ResultReceived 5 610");
    QStringList items;
    for (SHORT i = 0; i < 5; ++i) items.append(textOf(session->ReplyData(i)));
    EXPECT_EQ(items, QStringList({"610", "1", "250", "", "uA"}));
    EXPECT_EQ(traceLines("DISCARD"), QStringList({"gres,610,1,9.99,1,mA"}));

    events.clear();
    session->EndSession();
    EXPECT_EQ(events, QStringList({"ResultReceived 4 210", "ResultReceived 2 0"}));
}

TEST_F(SessionTest, AReplyForAnotherTestOrLeadIsNoAnswer)
{
    struct Case {
        SHORT test;
        SHORT lead;
        // The reply to GRES.
        const char* reply;
        LONG state;
        // The echo the session kept for a foreign reply: test and lead as sent back.
        const char* foreignTest;
        const char* foreignLead;
    };
    const Case cases[] = {
        {610, 1, "gres,610,1,5,0,uA", CVORNInstrument::csResultReady, nullptr, nullptr},
        {610, 1, "gres,620,1,5,0,uA", CVORNInstrument::csUnexpectedReply, "620", "1"},
        {610, 1, "gres,610,3,5,0,uA", CVORNInstrument::csUnexpectedReply, "610", "3"},
        {610, 1, "gres,0610,1.0,5,0,uA", CVORNInstrument::csResultReady, nullptr, nullptr},
        {610, 1, "gres,abc,1,5,0,uA", CVORNInstrument::csUnexpectedReply, "abc", "1"},
        // Lead codes that select no lead go out, and come back, as 0.
        {1220, 9999, "gres,1220,0,5,0,uA", CVORNInstrument::csResultReady, nullptr, nullptr},
        {1230, 99, "gres,1230,99,5,0,uA", CVORNInstrument::csUnexpectedReply, "1230", "99"},
        {610, 999, "gres,610,0,5,0,uA", CVORNInstrument::csResultReady, nullptr, nullptr},
        // A reply that leaves out the echo names no other test: what it lacks is the reading's matter.
        {610, 1, "gres,610", CVORNInstrument::csResultReady, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        startTester({"--raw-reply", QStringLiteral("GRES=%1").arg(QLatin1String(c.reply))});
        ComPtr<CVORNInstrument> session = openSession();
        session->RunTest(c.test, c.lead);

        EXPECT_EQ(events.last(), QStringLiteral("ResultReceived %1 %2").arg(c.state).arg(c.test));
        const CVORNInstrument::Exchange& exchange = session->LastExchange();
        const SHORT sentLead = c.lead == 9999 || c.lead == 999 || c.lead == 99 ? 0 : c.lead;
        EXPECT_EQ(exchange.command, QStringLiteral("GRES,%1,%2").arg(c.test).arg(sentLead).toStdU16String());
        EXPECT_EQ(exchange.reply, QString::fromLatin1(c.reply).toStdU16String());
        EXPECT_EQ(exchange.transmissions, 1);
        if (c.foreignTest) {
            ASSERT_TRUE(exchange.foreignEcho.has_value());
            EXPECT_EQ(exchange.foreignEcho->first, QString::fromLatin1(c.foreignTest).toStdU16String());
            EXPECT_EQ(exchange.foreignEcho->second, QString::fromLatin1(c.foreignLead).toStdU16String());
            EXPECT_EQ(textOf(session->ReplyData(0)), "NO VALUE") << "the reply data are as the bare \"stst\" left them";
        } else {
            EXPECT_FALSE(exchange.foreignEcho.has_value());
        }
        EXPECT_TRUE(session->inRemoteMode());
        // The next case has a tester of its own: this one is left without ending the session.
        events.clear();
        m_tester.reset();
    }
}

TEST_F(SessionTest, ReplyDataFollowTheItemRules)
{
    struct Case {
        SHORT test;
        const char* reading;
        QStringList items;
    };
    const Case cases[] = {
        {610, "0.3,1,Ohm", {"610", "1", "0.3", "O", "Ohm"}},
        {620, "0.5,0,mA", {"620", "1", "0.5", "", "mA"}},
        {630, "0.7,x,V", {"630", "1", "0.7", "", "V"}},
        {640, "0.9,1.0,V", {"640", "1", "0.9", "O", "V"}},
        {710, "0.1,2,mA", {"710", "1", "0.1", "", "mA"}},
    };
    QStringList options;
    for (const Case& c : cases) options << "--reading" << QStringLiteral("%1=%2").arg(c.test).arg(c.reading);
    startTester(options);
    ComPtr<CVORNInstrument> session = openSession();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        session->RunTest(c.test, 1);
        QStringList items;
        for (SHORT i = 0; i < 5; ++i) items.append(textOf(session->ReplyData(i)));
        EXPECT_EQ(items, c.items);
    }
}

TEST_F(SessionTest, ShortResultReplyLeavesTheMissingItemsWithoutValue)
{
    startTester({"--raw-reply", "GRES=gres,610,1,0.3"});
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);

    EXPECT_EQ(events.last(), "ResultReceived 5 610");
    QStringList items;
    for (SHORT i = 0; i < 5; ++i) items.append(textOf(session->ReplyData(i)));
    EXPECT_EQ(items, QStringList({"610", "1", "0.3", "", "NO VALUE"}));
}

TEST_F(SessionTest, ReplyDataStartWithoutValueAndAnswerNothingOutsideTheirRange)
{
    ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    for (SHORT i = 0; i < 5; ++i) EXPECT_EQ(textOf(session->ReplyData(i)), "NO VALUE") << "item " << i;
    for (SHORT index : {SHORT{-1}, SHORT{5}, SHORT{-32768}, SHORT{32767}}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(session->ReplyData(index).isEmpty());
    }
    EXPECT_EQ(session->PortNumber(), 0);
    EXPECT_FALSE(session->inRemoteMode());
}

TEST_F(SessionTest, EndSessionInRemoteModeEndsTheTestLeavesRemoteModeAndClosesThePort)
{
    startTester();
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);
    events.clear();

    session->EndSession();

    EXPECT_EQ(events, QStringList({"ResultReceived 4 210", "ResultReceived 2 0"}));
    EXPECT_EQ(commands().mid(3), QStringList({"STST,210,0", "EREM"}));
    EXPECT_FALSE(session->inRemoteMode());
    EXPECT_EQ(traceLines("CLOSE").size(), 1);
}

TEST_F(SessionTest, EndSessionLeavesRemoteModeWhateverTheEndOfTheTestGave)
{
    startTester({"--unsupported", "210"});
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);
    events.clear();

    session->EndSession();

    EXPECT_EQ(events, QStringList({"ResultReceived 6002 210", "ResultReceived 2 0"}));
    EXPECT_EQ(commands().mid(3), QStringList({"STST,210,0", "EREM"}));
}

TEST_F(SessionTest, EndSessionOutsideRemoteModeSendsNothingAndClosesThePort)
{
    startTester();
    ComPtr<CVORNInstrument> session = openSession();

    session->EndSession();

    EXPECT_EQ(events, QStringList({"MessageSent 6 0 0"}));
    EXPECT_TRUE(sentFrames().isEmpty());
    EXPECT_EQ(traceLines("OPEN").size(), 1);
    EXPECT_EQ(traceLines("CLOSE").size(), 1);
    EXPECT_TRUE(received().isEmpty());
}

TEST_F(SessionTest, WithoutAnAssignedPortNothingIsOpenedAndARunEndsAfterOnePause)
{
    tester_host::unassignTesterPort();
    ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    m_recording = session->Subscribe(recorder());
    session->OpenPort();
    EXPECT_EQ(session->PortNumber(), 0);

    session->RunTest(610, 1);
    session->EndSession();

    EXPECT_EQ(events, QStringList({"ResultReceived 7 0", "MessageSent 6 0 0"}));
    EXPECT_TRUE(traceLines("OPEN").isEmpty());
}

// The tester hangs up during an exchange: state 7 at once, nothing sent after the hang-up. "At
// once": before the reply timeout of the last transmission (or the pause and reply timeout of the
// next one) could have ended; with time scale 0.2 that leaves 400 ms for noticing the hang-up.
struct HangUpCase {
    const char* name;
    QStringList options;
    QStringList sent;
    bool hangsUpInThePause;
};

void PrintTo(const HangUpCase& c, std::ostream* out)
{
    *out << c.name;
}

class HangUpTest : public SessionTest, public ::testing::WithParamInterface<HangUpCase> {};

TEST_P(HangUpTest, GivesStateSevenAtOnce)
{
    const HangUpCase& c = GetParam();
    useTimeScale("0.2");
    startTester(c.options);
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);
    const double ended = monotonicSeconds();

    EXPECT_EQ(events, plus(upToStst, "ResultReceived 7 610"));
    EXPECT_EQ(sentFrames(), c.sent);
    const std::vector<double> lastSent = sentTimes(c.sent.last());
    ASSERT_EQ(lastSent.size(), 1u);
    EXPECT_LT(ended - lastSent.front(), replyTimeout() + (c.hangsUpInThePause ? pause() : 0));
    EXPECT_FALSE(session->inRemoteMode());
    EXPECT_EQ(m_tester->waitForExit(std::chrono::milliseconds(5000)), 0);

    events.clear();
    session->EndSession();
    EXPECT_EQ(events, QStringList({"MessageSent 6 0 0"}));
    EXPECT_EQ(sentFrames(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    HangUps, HangUpTest,
    ::testing::Values(HangUpCase{"WhileTheSessionWaitsForTheReply", {"--silent-word", "STST", "--hangup-after", "2"},
                                 {"IREM", "STST,610,1"}, false},
                      HangUpCase{"DuringThePauseBeforeTheCommand", {"--hangup-after", "1"}, {"IREM"}, true}),
    [](const ::testing::TestParamInfo<HangUpCase>& info) { return std::string(info.param.name); });

// A peer that cuts its reply off by hanging up in the middle of the frame, a fault of the line
// that the simulator does not produce: a pseudo-terminal of the test's own plays the tester.
// The peer answers from the event loop, in which the session waits.
class CuttingPeer {
public:
    CuttingPeer() : m_notifier(m_line.descriptor(), QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { readCommand(); });
    }

    QString slavePath() const { return m_line.slavePath(); }

private:
    void readCommand()
    {
        if (m_line.descriptor() < 0 || m_line.readLine(std::chrono::milliseconds(0)) != "IREM") return;
        m_notifier.setEnabled(false);
        m_line.send("irem,VORN(IN),SIM0");
        m_line.close();
    }

    PtyClient m_line;
    QSocketNotifier m_notifier;
};

TEST_F(SessionTest, FrameCutOffByAHangUpGivesStateSeven)
{
    CuttingPeer peer;
    tester_host::assignTesterPort(peer.slavePath());
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);

    EXPECT_EQ(events, QStringList({"ResultReceived 7 0"}));
    EXPECT_EQ(sentFrames(), QStringList({"IREM"}));
    EXPECT_EQ(textOf(session->ReplyData(1)), "NO VALUE");
}

TEST_F(SessionTest, EndSessionFromAResultHandlerEndsTheRunThere)
{
    // A stop request takes effect at the next reply: the holder ends the session inside the
    // event, and the run sends nothing after that.
    startTester();
    ComPtr<CVORNInstrument> session = openSession();
    CVORNInstrument::Subscription stopper = session->Subscribe({
        .ResultReceived = [&](LONG& ecsCommsState, SHORT iTestNo) {
            if (ecsCommsState == CVORNInstrument::csTestStarted && iTestNo == 610) session->EndSession();
        },
    });

    session->RunTest(610, 1);

    EXPECT_EQ(events, QStringList({freshIdentity, "ResultReceived 3 0", "ResultReceived 4 610", "ResultReceived 4 210",
                                   "ResultReceived 2 0"}));
    EXPECT_EQ(commands(), QStringList({"IREM", "STST,610,1", "STST,210,0", "EREM"}));
    EXPECT_FALSE(session->inRemoteMode());
    EXPECT_EQ(traceLines("CLOSE").size(), 1);
}

// A handler entered while the run waits ends the session (a confirmed abort during the pause
// before the next command): the nested waits of the end of the session run on their own clock,
// and the run's pause, whose time is up by then, ends as soon as they are over instead of
// waiting for a pulse that nobody starts again.
TEST_F(SessionTest, EndSessionInsideTheRunsPauseEndsItsOwnWaitsAndThenTheRun)
{
    startTester();
    ComPtr<CVORNInstrument> session = openSession();
    session->RunTest(610, 1);
    events.clear();

    // Were the run's pause left waiting for good, nothing but this would end the test.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        std::fprintf(stderr, "the run's pause never ended after the session was ended inside it\n");
        std::_Exit(1);
    });
    watchdog.start(static_cast<int>(20 * (pause() + replyTimeout()) * 1000));
    bool ended = false;
    QTimer::singleShot(static_cast<int>(pause() * 500), [&] {
        session->EndSession();
        ended = true;
    });

    const double started = monotonicSeconds();
    session->RunTest(620, 2);
    const double took = monotonicSeconds() - started;
    watchdog.stop();

    ASSERT_TRUE(ended);
    EXPECT_EQ(events, QStringList({"ResultReceived 4 210", "ResultReceived 2 0", "ResultReceived 7 620"}));
    EXPECT_EQ(received(), QStringList({"IREM", "STST,610,1", "GRES,610,1", "STST,210,0", "EREM"}));
    EXPECT_FALSE(session->inRemoteMode());
    // The two nested exchanges, each a pause and a reply, and then no further pause: the run's
    // own one was over while they ran.
    EXPECT_LT(took, 2.5 * pause() + pause());
    const auto commands = SimulatorLog::ofKind(testerLog(), "RX");
    const auto replies = SimulatorLog::ofKind(testerLog(), "TX");
    ASSERT_EQ(commands.size(), 5u);
    ASSERT_EQ(replies.size(), 5u);
    for (std::size_t i = 3; i < commands.size(); ++i)
        EXPECT_GE(commands[i].time - replies[i - 1].time, pause()) << "transmission " << i;
}

TEST_F(SessionTest, EveryHolderHearsTheEventsInSubscriptionOrderAndSharesTheState)
{
    startTester();
    ComPtr<CVORNInstrument> session = openSession();
    QStringList heard;
    CVORNInstrument::Subscription first = session->Subscribe({
        .GotMtiData = [&](CVORNInstrument::ReplyItems& avData) {
            heard.append("first GotMtiData " + textOf(avData[1]));
            avData[1] = Variant(u"CHANGED");
        },
        .ResultReceived =
            [&](LONG& ecsCommsState, SHORT) {
                heard.append(QStringLiteral("first %1").arg(ecsCommsState));
                if (ecsCommsState == CVORNInstrument::csRemoteEntered) heard.append("data " + textOf(session->ReplyData(1)));
                // Turns the started test into a refusal: the session then fetches no result.
                if (ecsCommsState == CVORNInstrument::csTestStarted) ecsCommsState = CVORNInstrument::csErrorReply;
            },
    });
    CVORNInstrument::Subscription second = session->Subscribe({
        .GotMtiData = [&](CVORNInstrument::ReplyItems& avData) { heard.append("second GotMtiData " + textOf(avData[1])); },
        .ResultReceived = [&](LONG& ecsCommsState, SHORT) { heard.append(QStringLiteral("second %1").arg(ecsCommsState)); },
    });

    session->RunTest(610, 1);

    // The recorder subscribed first of all; it hears the state before the first holder changes it.
    EXPECT_EQ(events, QStringList({freshIdentity, "ResultReceived 3 0", "ResultReceived 4 610"}));
    // The identity is the session's own reply data, by reference: a change reaches the later
    // holders and the session.
    EXPECT_EQ(heard, QStringList({"first GotMtiData SIM00001", "second GotMtiData CHANGED", "first 3", "data CHANGED",
                                  "second 3", "first 4", "second 0"}));
    EXPECT_EQ(commands(), sentToStst);
}

TEST_F(SessionTest, HolderUnsubscribedByAnotherDuringAnEventHearsNoMore)
{
    startTester();
    ComPtr<CVORNInstrument> session = openSession();
    QStringList heard;
    CVORNInstrument::Subscription second;
    CVORNInstrument::Subscription first = session->Subscribe({
        .ResultReceived = [&](LONG& ecsCommsState, SHORT) {
            heard.append(QStringLiteral("first %1").arg(ecsCommsState));
            second.reset();
        },
    });
    second = session->Subscribe({
        .GotMtiData = [&](CVORNInstrument::ReplyItems&) { heard.append("second GotMtiData"); },
        .ResultReceived = [&](LONG& ecsCommsState, SHORT) { heard.append(QStringLiteral("second %1").arg(ecsCommsState)); },
    });

    session->RunTest(610, 1);

    EXPECT_EQ(heard, QStringList({"second GotMtiData", "first 3", "first 4", "first 5"}));
}

TEST_F(SessionTest, HandlerDroppingTheLastReferenceLetsTheRunFinishThenFreesTheSession)
{
    startTester();
    // The comms service and the shared tester data (with the registry objects it reads through)
    // are made once per process; make them before counting.
    make<CVORNInstrument>()->OpenPort();
    TesterData();
    const long before = ComObjectCounter::live();

    struct Owner {
        ComPtr<CVORNInstrument> session;
        CVORNInstrument::Subscription events;
    } owner;
    QStringList heard;
    owner.session = make<CVORNInstrument>();
    owner.session->OpenPort();
    owner.events = owner.session->Subscribe({
        .ResultReceived = [&](LONG& ecsCommsState, SHORT) {
            heard.append(QString::number(ecsCommsState));
            if (ecsCommsState == CVORNInstrument::csRemoteEntered) {
                owner.events.reset();
                owner.session = nullptr;
            }
        },
    });
    CVORNInstrument* const session = owner.session.get();

    session->RunTest(610, 1);

    EXPECT_EQ(heard, QStringList({"3"}));
    EXPECT_EQ(commands(), sentToGres);
    EXPECT_EQ(ComObjectCounter::live(), before);
}

} // namespace
