// The real vorn-sim binary on a pseudo-terminal, driven from the test's end of the line.
#include "PtyClient.h"
#include "SimulatorLog.h"
#include "SimulatorProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// Must stay above lineCases: objects at namespace scope in one file are initialised in the order
// they are defined, and the scenario cases append "/default.scn" and the like to this string while
// the table is built.
const std::string examples = VORN_SIM_EXAMPLES;

std::vector<SimulatorLogLine> readLog(const std::string& path)
{
    return SimulatorLog::read(QString::fromStdString(path));
}

// The arguments come in the order the cases vary them, not in the order of the reply, where the
// type leads. With no arguments the result is "irem,VORN(IN),SIM00001,1.00", the answer expected
// of a simulator started without identity options.
std::string irem(const std::string& serial = "SIM00001", const std::string& firmware = "1.00",
                 const std::string& type = "VORN(IN)")
{
    return "irem," + type + "," + serial + "," + firmware;
}

// Owns one simulator and the client connected to it. A test calls start() before it touches sim or
// client, since both are null until then, and may call it again to replace them; the directory,
// and with it the log path, stays the same for the whole test.
class SimulatorLine : public ::testing::Test {
protected:
    // Starts vorn-sim --pty with a log and the given options, and connects to it.
    void start(std::vector<std::string> args)
    {
        // The common options go in front, so a case's own options keep their order among
        // themselves. That matters to the case that gives --reading before --scenario and --serial
        // after it.
        args.insert(args.begin(), {"--pty", "--log", logPath()});
        sim = std::make_unique<SimulatorProcess>(args);
        // The path is known only once the process has printed it, so this wait also keeps the
        // client from opening the line too early.
        const auto path = sim->firstLine();
        ASSERT_TRUE(path) << "vorn-sim printed no path";
        slavePath = *path;
        client = std::make_unique<PtyClient>(slavePath);
    }

    std::string logPath() const { return dir.file("sim.log"); }

    // Declared first and so destroyed last: the client and the process are gone before the
    // directory holding the log is removed.
    TempDir dir;
    std::unique_ptr<SimulatorProcess> sim;
    std::unique_ptr<PtyClient> client;
    std::string slavePath;
};

struct Exchange {
    std::string send;                   // raw bytes, CR LF included
    std::vector<std::string> expected;  // the lines that come back, in order; none to read
};

// One test of the SimulatorAnswers suite. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores, as GoogleTest demands.
struct LineCase {
    std::string name;
    std::vector<std::string> args;
    std::vector<Exchange> exchanges;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

// Pads the reply to exactly 300 characters: "stst" becomes "stst," and 295 times "X". A reply of
// 300 characters or more would be cut instead, as resize() works both ways.
std::string overlongOf(const std::string& reply)
{
    std::string line = reply + ",";
    line.resize(300, 'X');
    return line;
}

// An expected "nothing" is never waited for: the next exchange's answer shows that nothing came.
const std::vector<LineCase> lineCases{
    {"DefaultIdentity", {}, {{"IREM\r\n", {irem()}}}},
    {"IdentityOptions",
     {"--type", "VORN(X)", "--serial", "SIM77", "--firmware", "3.1"},
     {{"IREM\r\n", {irem("SIM77", "3.1", "VORN(X)")}}}},
    {"ReadingWithFlagAndFamilyDefault",
     {"--reading", "610=12.5,1,Ohm"},
     {{"STST,610,1\r\n", {"stst"}},
      {"GRES,610,1\r\n", {"gres,610,1,12.5,1,Ohm"}},
      {"GRES,620,2\r\n", {"gres,620,2,250,0,uA"}},
      {"GRES,5,0\r\n", {"gres,5,0,1.000,0,V"}}}},
    {"UnsupportedOneParameter",
     {"--unsupported", "999", "--unsupported", "998=1003"},
     {{"STST,999,0\r\n", {"ERRM,6002"}}, {"GRES,999,0\r\n", {"ERRM,6002"}}, {"STST,998,0\r\n", {"ERRM,1003"}},
      {"STST,610,0\r\n", {"stst"}}}},
    {"UnsupportedTwoParameters",
     {"--unsupported", "997=1003:2", "--unsupported", "996:2"},
     {{"STST,997,1\r\n", {"ERRM,997,1003"}}, {"STST,996,1\r\n", {"ERRM,996,6002"}}}},
    {"SilentForTwoCommandsThenAnswering",
     {"--silent", "2"},
     {{"STST,610,1\r\n", {}}, {"GRES,610,1\r\n", {}}, {"EREM\r\n", {"erem"}}, {"IREM\r\n", {irem()}}}},
    {"SilentWord",
     {"--silent-word", "GRES"},
     {{"GRES,610,1\r\n", {}}, {"STST,610,1\r\n", {"stst"}}, {"GRES,610,1\r\n", {}}, {"EREM\r\n", {"erem"}}}},
    {"WrongReplyWord",
     {"--wrong-reply", "STST=xyz", "--wrong-reply", "GRES"},
     {{"STST,610,1\r\n", {"xyz"}}, {"GRES,610,1\r\n", {"nack"}}, {"EREM\r\n", {"erem"}}}},
    {"RawReplyWithFewerParameters",
     {"--raw-reply", "GRES=gres,610,1,0.3"},
     {{"GRES,610,1\r\n", {"gres,610,1,0.3"}}}},
    {"GarbageBeforeEveryReply",
     {"--garbage"},
     {{"IREM\r\n", {"\x1b" + irem() + "\x07\x7f", irem()}}, {"EREM\r\n", {"\x1b" "erem\x07\x7f", "erem"}}}},
    {"GarbageAfterTheFirstCommand",
     {"--garbage-after", "1"},
     {{"IREM\r\n", {irem()}}, {"EREM\r\n", {"\x1b" "erem\x07\x7f", "erem"}}}},
    {"OverlongBeforeEveryReply",
     {"--overlong"},
     {{"STST,610,1\r\n", {overlongOf("stst"), "stst"}}, {"EREM\r\n", {overlongOf("erem"), "erem"}}}},
    {"BadLinesAreDroppedNotAnswered",
     {},
     {{"\x01IREM\r\n", {}},
      {std::string(256, 'X') + "\r\n", {}},
      {"\r\n", {}},
      {"IR\nEM\r\n", {}},
      {"EREM\r\n", {"erem"}}}},
    {"UnknownWordAndBadParameters",
     {},
     {{"irem\r\n", {"ERRM,1001"}}, {"STST,610\r\n", {"ERRM,1002"}}, {"GRES,610, 1\r\n", {"ERRM,1002"}}}},
    {"CommandSplitAcrossWrites", {}, {{"ST", {}}, {"ST,61", {}}, {"0,1\r", {}}, {"\nEREM\r\n", {"stst", "erem"}}}},
    {"DefaultScenarioFile",
     {"--scenario", examples + "/default.scn"},
     {{"IREM\r\n", {irem("SIM00042", "2.10")}},
      {"GRES,410,0\r\n", {"gres,410,0,0.153,0,Ohm"}},
      {"GRES,1010,0\r\n", {"gres,1010,0,199.9,1,MOhm"}}}},
    {"UnsupportedScenarioFile",
     {"--scenario", examples + "/unsupported.scn"},
     {{"STST,620,1\r\n", {"ERRM,6002"}},
      {"STST,630,1\r\n", {"ERRM,1003"}},
      {"STST,640,1\r\n", {"ERRM,640,1003"}},
      {"STST,610,1\r\n", {"stst"}}}},
    {"OptionsOverrideTheScenarioFile",
     {"--reading", "410=0.2", "--scenario", examples + "/default.scn", "--serial", "SIM5"},
     {{"IREM\r\n", {irem("SIM5", "2.10")}}, {"GRES,410,0\r\n", {"gres,410,0,0.2,0,Ohm"}}}},
    {"GarbageScenarioFile",
     {"--scenario", examples + "/garbage.scn"},
     {{"IREM\r\n", {irem("SIM00046", "2.10")}},
      {"STST,610,1\r\n", {"\x1b" "stst\x07\x7f", overlongOf("stst"), "stst"}}}},
};

class SimulatorAnswers : public SimulatorLine, public ::testing::WithParamInterface<LineCase> {};

}  // namespace

// Plays the exchanges over one connection, so state such as the count of silent commands carries
// over from one to the next. In SilentForTwoCommandsThenAnswering, STST and GRES use up the two
// silent commands and EREM is the first to be answered.
TEST_P(SimulatorAnswers, AsConfigured)
{
    start(GetParam().args);
    for (const Exchange& exchange : GetParam().exchanges) {
        // Bytes go out as written in the case, with no line end added. CommandSplitAcrossWrites
        // relies on this: its four writes join up to STST,610,1 and EREM, and both answers are
        // read after the last write.
        client->send(exchange.send);
        for (const std::string& expected : exchange.expected) {
            SCOPED_TRACE("after sending " + exchange.send);
            // readLine() gives nothing on a timeout or hang-up, which equals no string, so a
            // missing reply fails here too. A stray reply to an earlier exchange turns up here in
            // place of the expected line.
            EXPECT_EQ(client->readLine(), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SimulatorAnswers, ::testing::ValuesIn(lineCases),
                         [](const auto& info) { return info.param.name; });

// Provokes one event of each kind the table below lists and reads the log while the process still
// runs, so entries must reach the file without waiting for the exit.
TEST_F(SimulatorLine, LogRecordsEveryEventInOrderWhileRunning)
{
    start({"--silent-word", "GRES"});
    client->send("\x01X\r\n");
    EXPECT_EQ(client->exchange("IREM"), irem());
    client->send("GRES,610,1\r\n");
    // GRES gets no reply to wait for. The answer to EREM shows that the simulator has got past it,
    // so its IGNORED entry can be expected in the log.
    EXPECT_EQ(client->exchange("EREM"), "erem");

    struct Expected {
        const char* kind;
        std::string text;
    };
    const std::vector<Expected> expected{
        {"START", slavePath},       {"DROP", "control 2 \\x01X"}, {"RX", "IREM"},
        {"TX", irem()},             {"RX", "GRES,610,1"},          {"IGNORED", "silent-word"},
        {"RX", "EREM"},             {"TX", "erem"},
    };
    const auto entries = readLog(logPath());
    // Has to stop the test on a mismatch, because the loop below indexes entries by the size of
    // expected.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].kind.toStdString(), expected[i].kind);
        EXPECT_EQ(entries[i].text.toStdString(), expected[i].text);
        // Equal stamps are allowed, as two events can fall within the same microsecond.
        if (i > 0) {
            EXPECT_GE(entries[i].micros, entries[i - 1].micros);
        }
    }

    EXPECT_EQ(sim->terminate(), 0);
    // The entry is copied on purpose: back() refers into the temporary vector, which is gone at
    // the end of this statement.
    const auto last = readLog(logPath()).back();
    EXPECT_EQ(last.kind.toStdString(), "STOP");
    EXPECT_EQ(last.text.toStdString(), "signal");
}

// With --garbage each command brings two lines, the garbled one and the real one, and the delay
// must show before both. An RX at 1000000 allows its two TX entries from 1040000 on.
TEST_F(SimulatorLine, ReplyDelayShowsBetweenRxAndTxInTheLog)
{
    constexpr long long delayMicros = 40000;
    start({"--delay", "40", "--garbage"});
    client->send("IREM\r\n");
    EXPECT_EQ(client->readLine(), "\x1b" + irem() + "\x07\x7f");
    EXPECT_EQ(client->readLine(), irem());
    client->send("STST,610,1\r\n");
    EXPECT_TRUE(client->readLine());
    EXPECT_EQ(client->readLine(), "stst");

    // The value -1 means that no command has been seen yet, so a TX entry ahead of the first RX
    // fails the check in the loop.
    long long lastRx = -1;
    int txCount = 0;
    for (const SimulatorLogLine& entry : readLog(logPath())) {
        if (entry.kind == "RX")
            lastRx = entry.micros;
        if (entry.kind == "TX") {
            SCOPED_TRACE(entry.text.toStdString());
            ASSERT_GE(lastRx, 0);
            EXPECT_GE(entry.micros, lastRx + delayMicros);
            ++txCount;
        }
    }
    // Two commands with two lines each. Without this count a log holding no TX entry would pass,
    // since the loop would have compared nothing.
    EXPECT_EQ(txCount, 4);
}

// The count covers commands received, not replies sent: in the second case the silent GRES is the
// third command and still triggers the hang-up. The last case takes its count from the scenario
// file instead of an option.
TEST_F(SimulatorLine, HangsUpAfterTheNthCommand)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Each command with its reply; nullopt marks a command that is sent without reading an
        // answer.
        std::vector<std::pair<std::string, std::optional<std::string>>> exchanges;
        const char* logText;
    };
    const std::vector<Case> cases{
        {"answered last command", {"--hangup-after", "2"}, {{"IREM", irem()}, {"STST,610,1", "stst"}},
         "after 2 commands"},
        {"ignored last command",
         {"--hangup-after", "3", "--silent-word", "GRES"},
         {{"IREM", irem()}, {"STST,610,1", "stst"}, {"GRES,610,1", std::nullopt}},
         "after 3 commands"},
        {"hangup.scn", {"--scenario", examples + "/hangup.scn"},
         {{"IREM", irem("SIM00045", "2.10")}, {"STST,610,1", "stst"}}, "after 2 commands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the process and client of the round before. That process has already ended by
        // itself, as waitForExit() checked, and the new one is given the same log path.
        start(c.args);
        for (const auto& [command, reply] : c.exchanges) {
            if (reply)
                EXPECT_EQ(client->exchange(command), *reply);
            else
                client->send(command + "\r\n");
        }
        EXPECT_TRUE(client->waitHangUp());
        EXPECT_EQ(sim->waitForExit(), 0);
        // HANGUP has to be the very last entry, so a hang-up leaves no STOP entry behind it,
        // unlike the end by SIGTERM.
        const auto last = readLog(logPath()).back();
        EXPECT_EQ(last.kind.toStdString(), "HANGUP");
        EXPECT_EQ(last.text.toStdString(), c.logText);
    }
}

// With --pty a client that goes away does not end the simulator: the line has to stay usable for
// the next one, and waiting for it must cost hardly any processor time.
TEST_F(SimulatorLine, ClientMayCloseAndReopenWithoutTheSimulatorSpinning)
{
    start({});
    EXPECT_EQ(client->exchange("IREM"), irem());
    client->close();
    // Sampled after the close, so the time spent on starting up and on the first exchange does not
    // count against the 100 ms.
    const auto before = sim->cpuTime();
    ::poll(nullptr, 0, 300);
    // A loop that kept polling a hung-up line would burn the whole 300 ms.
    EXPECT_LT((sim->cpuTime() - before).count(), 100);
    PtyClient again(slavePath);
    EXPECT_EQ(again.exchange("EREM"), "erem");
    EXPECT_EQ(sim->terminate(), 0);
}

// The roles are swapped here: the test makes the pseudo-terminal and keeps its master side, while
// the simulator opens the slave path as if it were a serial device.
TEST(SimulatorDevice, ServesADeviceAt9600RawAndEndsWhenItHangsUp)
{
    TempDir dir;
    PtyClient line;
    const std::string device = line.path();

    SimulatorProcess sim({"--device", device, "--log", dir.file("sim.log")});
    ASSERT_EQ(sim.firstLine(), device);
    {
        // Terminal settings belong to the device and not to a descriptor, so a second open sees
        // what the simulator has set. O_NOCTTY keeps the line from becoming the test's controlling
        // terminal.
        const int probe = ::open(device.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(probe, 0);
        termios settings{};
        ASSERT_EQ(::tcgetattr(probe, &settings), 0);
        ::close(probe);
        // PtyClient's raw mode leaves the speed alone, so B9600 has to come from the simulator.
        EXPECT_EQ(::cfgetospeed(&settings), B9600);
        EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(settings.c_cflag & CSTOPB, 0u);
        EXPECT_EQ(settings.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    }
    EXPECT_EQ(line.exchange("IREM"), irem());
    EXPECT_EQ(line.exchange("GRES,610,1"), "gres,610,1,250,0,uA");

    // Closes the master and the client's spare slave descriptor. For a simulator on a device this
    // hang-up is a normal end with exit code 0, whereas one started with --pty lives on when its
    // client closes.
    line.close();
    EXPECT_EQ(sim.waitForExit(), 0);
    const auto last = readLog(dir.file("sim.log")).back();
    EXPECT_EQ(last.kind.toStdString(), "HANGUP");
}

// Wrong usage ends with code 2 and leaves standard output empty, so a caller waiting for a path
// there cannot mistake an error message for one.
TEST(SimulatorProcess, HelpAndWrongUsage)
{
    const auto help = SimulatorProcess::run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: vorn-sim"), std::string::npos);

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases{
        {{}, "give one of --pty and --device PATH"},
        {{"--pty", "--bogus"}, "unknown option --bogus"},
        {{"--pty", "--silent", "x"}, "--silent: \"x\" is not a whole number"},
        {{"--pty", "--scenario", "/nonexistent/none.scn"}, "/nonexistent/none.scn: cannot read scenario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = SimulatorProcess::run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(SimulatorProcess, AMalformedScenarioStopsWithFileAndLine)
{
    TempDir dir;
    // The fault sits on the third line. The expected ":3:" shows that the comment line is counted
    // and that the valid reading before it raises no error.
    const std::string file = dir.write("bad.scn", "# header\nreading 610 0.1 0 mA\nsilent many\n");
    const auto result = SimulatorProcess::run({"--pty", "--scenario", file});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(file + ":3: silent count \"many\" is not a whole number"), std::string::npos)
        << result.err;
}

// Code 1 stands for a line or log that cannot be opened, apart from code 2 for wrong usage.
// /dev/null covers a path that exists and opens but is no terminal.
TEST(SimulatorProcess, ALineOrLogThatCannotBeOpenedExitsWithOne)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases{
        {{"--device", "/nonexistent/ttyX"}, "cannot open /nonexistent/ttyX"},
        {{"--device", "/dev/null"}, "/dev/null is not a serial device"},
        {{"--pty", "--log", "/nonexistent/dir/sim.log"}, "cannot create log /nonexistent/dir/sim.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = SimulatorProcess::run(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}
