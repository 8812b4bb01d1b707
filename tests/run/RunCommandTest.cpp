// `velmo run` end to end: the velmo application with the VORN plug-in loaded through its
// registration, performing the example procedures in the test guide windows against vorn-sim on a
// pseudo-terminal, driven by the operator (auto and scripts), then the stored results loaded back
// through the host's loader. Also every setup error, refused before anything runs.
#include "VelmoRun.h"


#include "SimulatorLog.h"

#include "platform/automation/ComObject.h"
#include "workbench/run/RunReport.h"
#include "workbench/services/xml/XmlDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <vector>

namespace {

using Outcomes = std::map<int, QString>;

const char* const standard = "EN 62353";

Outcomes allOf(const char* outcome, int count = 7)
{
    Outcomes all;
    for (int number = 1; number <= count; ++number) all[number] = QString::fromLatin1(outcome);
    return all;
}

class RunCommandTest : public VelmoRunTest {
protected:
    QStringList runArguments(const QString& procedureFile, const QString& operatorMode, const QString& scenarioFile) const
    {
        return {"run",       procedureFile,          "--standard", standard,    "--operator", operatorMode,
                "--simulate", scenarioFile,           "--sim-log",  path("sim.log")};
    }
};

struct JUnitCounts {
    int tests = 0;
    int failures = 0;
    int skipped = 0;
    int errors = 0;
    int cases = 0;
    int failureElements = 0;
    QString firstFailure;
};

JUnitCounts readJUnit(const QString& text)
{
    JUnitCounts counts;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"testsuite") {
            counts.tests = xml.attributes().value(QLatin1String("tests")).toInt();
            counts.failures = xml.attributes().value(QLatin1String("failures")).toInt();
            counts.skipped = xml.attributes().value(QLatin1String("skipped")).toInt();
            counts.errors = xml.attributes().value(QLatin1String("errors")).toInt();
        } else if (xml.name() == u"testcase") {
            ++counts.cases;
        } else if (xml.name() == u"failure") {
            if (counts.failureElements++ == 0) counts.firstFailure = xml.attributes().value(QLatin1String("message")).toString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return counts;
}

TEST_F(RunCommandTest, APassingProcedureIsJudgedStoredAndReported)
{
    const QString file = procedure(QStringLiteral("class1-bf-stepwise.xml"));
    QStringList arguments = runArguments(file, QStringLiteral("auto"), scenario(QStringLiteral("class1-pass.scn")));
    // A tab and any script: stored as they are, in files that every XML parser reads.
    arguments << "--dut" << "Infusion pump IP-7\tPrüfling № 7" << "--report" << path("report.pdf") << "--report" << path("report.html")
              << "--junit" << path("junit.xml");
    // The tester's own port, which the simulated tester stands in for in this run only.
    ASSERT_EQ(velmo({"ports", "assign", "VORN(IN)", "/dev/ttyUSB9", "--force"}).code, 0);
    const CommandRun run = velmo(arguments);
    ASSERT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();
    const QString ports = velmo({"ports", "list"}).output;
    EXPECT_TRUE(ports.contains(QRegularExpression(QStringLiteral("\n/dev/ttyUSB9\t[^\n]*\tVORN\\(IN\\)=1\n"))))
        << "the assignment found before the run was never changed: " << ports.toStdString();

    const QString results = path("class1-bf-stepwise.results.xml");
    const std::vector<workbench::ResultRow> rows = loadResults(results);
    EXPECT_EQ(outcomes(rows), allOf("passed"));
    EXPECT_EQ(storedState(results), u"complete");
    // Put together from the elements' stored forms, the file is as the host's XML writer writes
    // the whole document.
    const ComPtr<workbench::XmlDocument> stored = make<workbench::XmlDocument>();
    ASSERT_EQ(stored->loadFile(results), S_OK);
    EXPECT_EQ(QByteArray::fromStdString(stored->xml()), readFile(results).toUtf8());
    // The values as the tester gave them, recorded and loaded back.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[3].value, u"312");
    EXPECT_EQ(rows[3].unit, u"uA");
    EXPECT_EQ(rows[1].value, u"250");
    for (const workbench::ResultRow& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_FALSE(row.value.isEmpty());
        EXPECT_TRUE(run.output.contains(row.name)) << "a progress line for every test";
    }
    EXPECT_TRUE(run.output.contains(QStringLiteral("[4/7] Earth leakage - normal condition")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("EN 62353: <= 500 uA")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("Summary: tests (7): passed 7, failed 0\nOverall result: passed\n")))
        << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(u'\033')) << "no colours when the output is no terminal";

    EXPECT_TRUE(readFile(path("report.pdf")).startsWith(QStringLiteral("%PDF")));
    const QString html = readFile(path("report.html"));
    for (const char* part : {"Infusion pump IP-7", "SIM00042", "2.10", "unattended (auto)", "EN 62353", "312", "#c8e6c9"})
        EXPECT_TRUE(html.contains(QLatin1String(part))) << part;
    EXPECT_FALSE(html.contains(QStringLiteral("src=\""))) << "the HTML report needs no other file";

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils, scripts/install-deps)";
    for (const QString& written : {results, path("junit.xml")}) {
        QProcess lint;
        lint.start(xmllint, {QStringLiteral("--noout"), written});
        ASSERT_TRUE(lint.waitForFinished(30000));
        EXPECT_EQ(lint.exitCode(), 0) << written.toStdString() << ": " << lint.readAllStandardError().toStdString();
    }
    QProcess device;
    device.start(xmllint, {QStringLiteral("--xpath"), QStringLiteral("string(/Procedure/Run/@Device)"), results});
    ASSERT_TRUE(device.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(device.readAllStandardOutput()).trimmed(), QStringLiteral("Infusion pump IP-7\tPrüfling № 7"));

    EXPECT_EQ(lintedAgainstTheJUnitSchema(path("junit.xml")), QString());
    const JUnitCounts junit = readJUnit(readFile(path("junit.xml")));
    EXPECT_EQ(junit.tests, 7);
    EXPECT_EQ(junit.cases, 7);
    EXPECT_EQ(junit.failures + junit.skipped + junit.errors, 0);

    // One remote-mode session per test, each ended.
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX IREM")), 7);
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX EREM")), 7);
}

// The tester paces the whole run: no command reaches it sooner than one full pause after its
// line came up or after the last reply it sent, however closely the run keeps to that pause (the
// pause of a test counts from the reply that ended the one before, the session's clock ends it at
// its deadline) and whatever the run does beside it (the guide windows, the results, the report
// drawn on its own thread).
TEST_F(RunCommandTest, NoCommandOfTheRunComesSoonerThanOnePauseAfterTheLineCameUpOrTheLastReply)
{
    const QString file = procedure(QStringLiteral("class1-bf-stepwise.xml"));
    QStringList arguments = runArguments(file, QStringLiteral("auto"), scenario(QStringLiteral("class1-pass.scn")));
    arguments << "--report" << path("report.pdf") << "--report" << path("report.html");
    const CommandRun run = velmo(arguments);
    ASSERT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();

    // 3500 ms scaled, rounded up to whole milliseconds as the session's clock does; the log's
    // times are cut to microseconds.
    const double pause = std::ceil(3500 * QByteArray(timeScale).toDouble() - 1e-6) / 1000;
    constexpr double logResolution = 2e-6;
    std::optional<double> lineUp;
    std::optional<double> lastReply;
    int commands = 0;
    for (const SimulatorLogLine& line : SimulatorLog::read(path("sim.log"))) {
        if (line.kind == u"START") lineUp = line.time;
        if (line.kind == u"TX") lastReply = line.time;
        if (line.kind != u"RX") continue;
        SCOPED_TRACE(QStringLiteral("command %1: %2").arg(++commands).arg(line.text).toStdString());
        ASSERT_TRUE(lineUp.has_value());
        EXPECT_GE(line.time - lastReply.value_or(*lineUp) + logResolution, pause);
    }
    // Seven tests of five commands each.
    EXPECT_GE(commands, 35);
}

TEST_F(RunCommandTest, AFailingAndAnUnsupportedTestAreReportedAsSuch)
{
    const QString file = procedure(QStringLiteral("class1-bf-stepwise.xml"));
    QStringList arguments = runArguments(file, QStringLiteral("auto"), scenario(QStringLiteral("class1-fail.scn")));
    arguments << "--report" << path("report.html") << "--junit" << path("junit.xml");
    const CommandRun run = velmo(arguments);
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();

    // The tester cannot measure the patient leakage (ERRM 6002): the plug-in says so as the cause.
    Outcomes expected = allOf("passed");
    expected[4] = QStringLiteral("failed");
    expected[7] = QStringLiteral("cannotmeasure");
    EXPECT_EQ(outcomes(loadResults(path("class1-bf-stepwise.results.xml"))), expected);
    EXPECT_TRUE(run.output.contains(
        QStringLiteral("Summary: tests (7): passed 5, failed 1, not measurable by the tester 1\nOverall result: failed")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("the tester answered ERRM 6002: it cannot measure this test")))
        << "told apart from a test the operator marked not applicable: " << run.output.toStdString();

    const QString html = readFile(path("report.html"));
    EXPECT_TRUE(html.contains(QStringLiteral("624")));
    EXPECT_TRUE(html.contains(QStringLiteral("#ef9a9a"))) << "the failed test's colour";

    const JUnitCounts junit = readJUnit(readFile(path("junit.xml")));
    EXPECT_EQ(junit.failures, 1);
    EXPECT_EQ(junit.skipped, 1);
    EXPECT_EQ(junit.failureElements, 1);
    EXPECT_TRUE(junit.firstFailure.contains(QStringLiteral("value 624 uA"))) << junit.firstFailure.toStdString();
    EXPECT_TRUE(junit.firstFailure.contains(QStringLiteral("EN 62353: <= 500 uA"))) << junit.firstFailure.toStdString();
}

struct ScriptCase {
    const char* name;
    const char* script;
    int code;
    // The outcome of each test that is not "passed".
    std::map<int, const char*> otherwise;
    const char* state;
    // How often the protective-earth test ran on the wire.
    int earthRuns;
    const char* message;
};

void PrintTo(const ScriptCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptedRunTest : public RunCommandTest, public testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptedRunTest, TheOperatorFollowsItsScript)
{
    const ScriptCase& c = GetParam();
    const QString script = writeFile(QStringLiteral("operator.txt"), QByteArray(c.script));
    const CommandRun run =
        velmo(runArguments(procedure(QStringLiteral("class1-bf-stepwise.xml")), script, scenario(QStringLiteral("class1-pass.scn"))));
    EXPECT_EQ(run.code, c.code) << run.output.toStdString() << run.error.toStdString();
    Outcomes expected = allOf("passed");
    for (const auto& [number, outcome] : c.otherwise) expected[number] = QString::fromLatin1(outcome);
    const QString results = path("class1-bf-stepwise.results.xml");
    // A skipped test has no result left: the run's record beside it says that it was skipped.
    EXPECT_EQ(outcomes(loadResults(results)), expected);
    EXPECT_EQ(storedState(results), QString::fromLatin1(c.state));
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX STST,410,")), c.earthRuns);
    if (*c.message) {
        EXPECT_TRUE(run.error.contains(QString::fromLatin1(c.message))) << run.error.toStdString();
    }
}

const ScriptCase scriptCases[] = {
    {"NotApplicableAndSkip", "na\nskip\n", 0, {{1, "na"}, {2, "skipped"}}, "complete", 0, ""},
    {"RunExpectAndNext", "# the first by hand\nrun\nexpect passed\nnext\n", 0, {}, "complete", 1, ""},
    {"AbortDeclinedThenConfirmed", "abort no\nrun\nexpect 1\nnext\nabort yes\n", 1,
     {{2, "aborted"}, {3, "notrun"}, {4, "notrun"}, {5, "notrun"}, {6, "notrun"}, {7, "notrun"}}, "aborted", 1, ""},
    {"PreviousPerformsTheTestAgain", "run\nnext\nprev\nrun\nexpect passed\nnext\n", 0, {}, "complete", 2, ""},
    {"AFailedExpectationFailsTheRun", "run\nexpect failed\n", 1, {}, "complete", 1,
     "operator script line 2: expected failed, the element is passed"},
    {"WaitThenGoOn", "wait 50\nrun\nwait 10\nnext\n", 0, {}, "complete", 1, ""},
    // The test run right after the calibration finds the port free.
    {"CalibrateThenRun", "calibrate SIM00042\nrun\nexpect passed\nnext\n", 0, {}, "complete", 2, ""},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptedRunTest, testing::ValuesIn(scriptCases),
                         [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST_F(RunCommandTest, ATesterThatStopsAnsweringLeavesItsTestsNotRunAndTheRunGoesOn)
{
    // Every test ends with the tester's message in the pretest prompt, which the operator
    // acknowledges; the procedure goes on to its end.
    const QString silent = writeFile(QStringLiteral("silent.scn"),
                                     QByteArray("identity VORN(IN) SIM00043 2.10\nreading 210 231.4 0 V\nsilent-word GRES\n"));
    QStringList arguments = runArguments(procedure(QStringLiteral("class2-b-stepwise.xml")), QStringLiteral("auto"), silent);
    arguments << "--report" << path("report.html") << "--junit" << path("junit.xml");
    const CommandRun run = velmo(arguments);
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    EXPECT_EQ(outcomes(loadResults(path("class2-b-stepwise.results.xml"))), allOf("notrun", 5));
    EXPECT_TRUE(run.output.contains(QStringLiteral("not run 5")));
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX IREM")), 5) << "every test was tried";
    EXPECT_TRUE(run.output.contains(QStringLiteral("Overall result: nothing measured: no test gave a reading")));

    // Every output says why, in the plug-in's words (a cause it reports for each test).
    const QString cause = QStringLiteral("the tester did not answer \"GRES,");
    EXPECT_EQ(run.output.count(QStringLiteral("not run: ") + cause), 5) << run.output.toStdString();
    for (const workbench::ResultRow& row : loadResults(path("class2-b-stepwise.results.xml")))
        EXPECT_TRUE(row.causeText().startsWith(cause)) << row.name.toStdString() << ": " << row.causeText().toStdString();
    EXPECT_TRUE(readFile(path("report.html")).contains(cause.toHtmlEscaped()));
    EXPECT_TRUE(readFile(path("junit.xml")).contains(QStringLiteral("<error message=\"not run: the tester did not answer &quot;GRES,")));
    EXPECT_FALSE(run.error.contains(cause)) << "the progress line says it, standard error need not";
}

TEST_F(RunCommandTest, ATesterThatHangsUpLeavesTheRestNotRunAndTheRunGoesOn)
{
    // Each test is five commands (IREM, STST, GRES, STST 210, EREM): the line dies in the second.
    const QString hangup =
        writeFile(QStringLiteral("hangup.scn"), QByteArray("identity VORN(IN) SIM00045 2.10\nhangup-after 7\n"));
    QStringList arguments = runArguments(procedure(QStringLiteral("class1-bf-stepwise.xml")), QStringLiteral("auto"), hangup);
    arguments << "--report" << path("report.html");
    const CommandRun run = velmo(arguments);
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    const std::map<int, QString> found = outcomes(loadResults(path("class1-bf-stepwise.results.xml")));
    ASSERT_EQ(found.size(), 7u);
    EXPECT_EQ(found.at(1), u"passed");
    for (int number = 2; number <= 7; ++number) EXPECT_EQ(found.at(number), u"notrun") << number;
    EXPECT_TRUE(run.output.contains(QStringLiteral("not run 6")));
    EXPECT_TRUE(readFile(path("report.html")).contains(QStringLiteral("6 test(s) were not run")));
}

// A tester whose reply is not the test's reading: the test ends without "passed", the run says
// why and ends with a non-zero code.
struct UntrustedReplyCase {
    const char* name;
    // Added to the passing scenario of class1-bf-stepwise.xml.
    const char* scenarioLines;
    // The tests of the procedure that do not pass, with what they end as; the others pass.
    std::vector<std::pair<int, const char*>> otherwise;
    int code;
    const char* summary;
    // What the progress line of the first test of `otherwise` shows.
    const char* shown;
};

void PrintTo(const UntrustedReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class UntrustedReplyTest : public RunCommandTest, public testing::WithParamInterface<UntrustedReplyCase> {};

// Every kind of reply that is not this test's valid reading, through velmo run: what the results,
// the summary and the test's line say, and the exit code.
TEST_P(UntrustedReplyTest, EndsAsWhatItIsAndTheRunSaysWhy)
{
    const UntrustedReplyCase& c = GetParam();
    const QString passing = readFile(scenario(QStringLiteral("class1-pass.scn")));
    ASSERT_FALSE(passing.isEmpty());
    const QString tester = writeFile(QStringLiteral("tester.scn"), (passing + QLatin1String(c.scenarioLines)).toUtf8());
    const CommandRun run = velmo(runArguments(procedure(QStringLiteral("class1-bf-stepwise.xml")), QStringLiteral("auto"), tester));
    EXPECT_EQ(run.code, c.code) << run.output.toStdString() << run.error.toStdString();

    Outcomes expected = allOf("passed");
    for (const auto& [number, outcome] : c.otherwise) expected[number] = QString::fromLatin1(outcome);
    EXPECT_EQ(outcomes(loadResults(path("class1-bf-stepwise.results.xml"))), expected);
    EXPECT_TRUE(run.output.contains(QLatin1String(c.summary))) << run.output.toStdString();
    const int first = c.otherwise.front().first;
    const QString line = run.output.section(u'\n', 1 + first, 1 + first);
    EXPECT_TRUE(line.startsWith(QStringLiteral("[%1/7]").arg(first)) && line.contains(QLatin1String(c.shown)))
        << line.toStdString() << "\n" << run.output.toStdString();
}

const UntrustedReplyCase untrustedReplyCases[] = {
    {"the_same_foreign_reply_to_every_result_request", "raw-reply GRES gres,620,3,5,0,uA\n",
     {{1, "notrun"}, {2, "notrun"}, {3, "notrun"}, {4, "notrun"}, {5, "notrun"}, {6, "notrun"}, {7, "notrun"}}, 1,
     "Overall result: nothing measured: no test gave a reading",
     "not run: the reply \"gres,620,3,5,0,uA\" names test 620 lead 3, not test 410 lead 0"},
    {"a_reading_that_is_not_a_number", "reading 610 abc 0 uA\n", {{4, "notrun"}}, 1,
     "Overall result: incomplete: 1 of 7 tests without a verdict",
     "not run: the tester sent \"abc\" as the reading, which is not a number"},
    {"nan", "reading 610 nan 0 uA\n", {{4, "notrun"}}, 1, "Overall result: incomplete: 1 of 7 tests without a verdict",
     "not run: the tester sent \"nan\" as the reading, which is not a number"},
    {"milliampere_against_a_microampere_limit", "reading 610 0.624 0 mA\n", {{4, "failed"}}, 1, "Overall result: failed",
     "0.624 mA"},
    {"volt_against_a_microampere_limit", "reading 610 312 0 V\n", {{4, "notjudged"}}, 1,
     "Overall result: incomplete: 1 of 7 tests without a verdict", "not judged"},
    {"lower_case_ohm_against_a_milliohm_limit", "reading 410 12.5 0 ohm\n", {{1, "failed"}}, 1, "Overall result: failed",
     "failed"},
    {"over_range_against_a_high_limit", "reading 610 OL 1 uA\n", {{4, "failed"}}, 1, "Overall result: failed", "failed"},
    {"over_range_against_a_low_limit", "reading 1010 OL 1 MOhm\n", {{2, "passed"}}, 0, "Overall result: passed", "OL MOhm"},
};

INSTANTIATE_TEST_SUITE_P(Replies, UntrustedReplyTest, testing::ValuesIn(untrustedReplyCases),
                         [](const testing::TestParamInfo<UntrustedReplyCase>& info) { return std::string(info.param.name); });

struct InterruptCase {
    const char* name;
    // The operator's script; empty: auto.
    const char* script;
    // The signal goes once the simulator's log holds this (the output, after "out:"; "A then B":
    // the first line B after the first line A).
    const char* after;
    int signal;
    // Tests passed before the interruption; the others stay not run.
    int passed;
    // Whether a session was open (and must have left remote mode).
    bool inSession;
    // Whether the tester holds each reply (see heldReplyMs), so that the run is certainly still in
    // the test the signal is meant for when it arrives.
    bool holdReplies;
    int code;
    // Whether the run's standard output goes to a pipe whose reader is gone before the signal, as
    // the terminal of a dropped session: every line the run prints then fails (EPIPE).
    bool outputGone;
};

// A held reply at time scale 0.1: the reply timeout is 200 ms, the pause before each command
// 350 ms. From the third test's STST arriving to its GRES being answered take two held replies and
// a pause, 550 ms, against 70 ms at the usual scale; the replies come well within the timeout.
constexpr int heldReplyMs = 100;
constexpr const char* heldReplyTimeScale = "0.1";

void PrintTo(const InterruptCase& c, std::ostream* os)
{
    *os << c.name;
}

class InterruptTest : public RunCommandTest, public testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptTest, StopsTheRunningTestAndStoresWhatWasRecorded)
{
    const InterruptCase& c = GetParam();
    QString tester = scenario(QStringLiteral("class1-pass.scn"));
    if (c.holdReplies) {
        useTimeScale(heldReplyTimeScale);
        QFile shipped(tester);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        tester = writeFile(QStringLiteral("held.scn"), shipped.readAll() + "\ndelay " + QByteArray::number(heldReplyMs) + "\n");
    }
    const QString operatorMode = *c.script ? writeFile(QStringLiteral("operator.txt"), QByteArray(c.script)) : QStringLiteral("auto");
    QStringList arguments = runArguments(procedure(QStringLiteral("class1-bf-stepwise.xml")), operatorMode, tester);
    arguments << "--report" << path("report.html") << "--junit" << path("junit.xml");
    const QString fifo = path("output.fifo");
    int reader = -1;
    if (c.outputGone) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
    }
    const std::unique_ptr<QProcess> process = startVelmo(arguments, c.outputGone ? fifo : QString());
    const QString after = QString::fromLatin1(c.after);
    QString output;
    const auto reached = [&] {
        output += QString::fromUtf8(process->readAllStandardOutput());
        if (after.startsWith(QStringLiteral("out:"))) return output.contains(after.mid(4));
        const QStringList steps = after.split(QStringLiteral(" then "));
        if (steps.size() == 1) return logCount(path("sim.log"), after) > 0;
        qsizetype step = 0;
        for (const SimulatorLogLine& line : SimulatorLog::read(path("sim.log")))
            if ((line.kind + u' ' + line.text).contains(steps[step]) && ++step == steps.size()) return true;
        return false;
    };
    while (process->state() == QProcess::Running && !reached()) process->waitForReadyRead(10);
    ASSERT_EQ(process->state(), QProcess::Running);
    const int eremBefore = logCount(path("sim.log"), QStringLiteral("RX EREM"));
    if (reader >= 0) {
        ASSERT_EQ(::close(reader), 0);
    }
    ::kill(static_cast<pid_t>(process->processId()), c.signal);
    CommandRun run = finish(*process);
    run.output.prepend(output);
    EXPECT_EQ(run.code, c.code) << run.output.toStdString() << run.error.toStdString();
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX EREM")), eremBefore + (c.inSession ? 1 : 0))
        << "a session that was open left remote mode";

    const QString results = path("class1-bf-stepwise.results.xml");
    EXPECT_EQ(storedState(results), u"interrupted");
    const std::map<int, QString> found = outcomes(loadResults(results));
    ASSERT_EQ(found.size(), 7u);
    for (int number = 1; number <= 7; ++number)
        EXPECT_EQ(found.at(number), number <= c.passed ? u"passed" : u"notrun") << number;
    if (!c.outputGone) {
        EXPECT_TRUE(run.output.contains(QStringLiteral("The run was interrupted.")));
    }
    EXPECT_GT(QFileInfo(path("report.html")).size(), 0) << "the report was written";
    EXPECT_TRUE(readFile(path("junit.xml")).contains(QStringLiteral("<testsuite"))) << "the JUnit file was written";
}

// A hang-up (SIGHUP: the terminal closed, the ssh session dropped) ends the run as SIGTERM does,
// with 129, while the run's output goes nowhere.
const InterruptCase interruptCases[] = {
    {"SigintWhileTheThirdTestMeasures", "", "RX STST,1020,", SIGINT, 2, true, true, 130, false},
    {"SigtermWhileTheThirdTestMeasures", "", "RX STST,1020,", SIGTERM, 2, true, true, 130, false},
    {"SigintDuringTheOperatorsPause", "wait 60000\n", "out:judged by", SIGINT, 0, false, false, 130, false},
    {"SigintWhileTheGuideWaitsAfterARun", "run\nwait 60000\n", "RX EREM", SIGINT, 1, false, false, 130, false},
    {"SighupWhileTheThirdTestMeasures", "", "RX STST,1020,", SIGHUP, 2, true, true, 129, true},
    // The tester's reply to STST is out: the session pauses before it asks for the reading.
    {"SighupDuringThePauseBeforeACommand", "", "RX STST,1020, then TX stst", SIGHUP, 2, true, true, 129, true},
    {"SighupBetweenTests", "run\nwait 60000\n", "RX EREM", SIGHUP, 1, false, false, 129, true},
};

INSTANTIATE_TEST_SUITE_P(Interrupt, InterruptTest, testing::ValuesIn(interruptCases),
                         [](const testing::TestParamInfo<InterruptCase>& info) { return std::string(info.param.name); });

TEST_F(RunCommandTest, SigkillAtAnyMomentLeavesAResultsFileThatLoads)
{
    const QString file = procedure(QStringLiteral("class1-bf-stepwise.xml"));
    // Each round kills the run at its own point of progress, taken from what the run did rather
    // than from the clock: right after the start, once the tester received its n-th command, or once
    // the results file appeared. A run left alone gives the number of commands.
    QStringList whole = runArguments(file, QStringLiteral("auto"), scenario(QStringLiteral("class1-pass.scn")));
    whole[whole.indexOf(QStringLiteral("--sim-log")) + 1] = path(QStringLiteral("sim-whole.log"));
    ASSERT_EQ(velmo(whole).code, 0);
    const int commandsOfTheRun = static_cast<int>(SimulatorLog::commands(path(QStringLiteral("sim-whole.log"))).size());
    ASSERT_GT(commandsOfTheRun, 7);
    const int killPoints = commandsOfTheRun + 2;
    const int resultsAppeared = killPoints - 1;
    const int kills = std::max(50, killPoints);
    // A few rounds at once, each with its own results file and simulator: each is still killed at
    // its own point of progress, whatever the others do.
    constexpr int kRoundsAtOnce = 5;
    struct Round {
        int round = 0;
        int point = 0;
        QString results;
        QString simLog;
        std::unique_ptr<QProcess> process;
        bool storedBeforeTheKill = false;
        bool killed = false;
    };
    const auto traceOf = [&](const Round& r) {
        return r.point == resultsAppeared ? QStringLiteral("round %1: once the results file appeared").arg(r.round).toStdString()
                                          : QStringLiteral("round %1: after %2 command(s)").arg(r.round).arg(r.point).toStdString();
    };
    for (int first = 0; first < kills; first += kRoundsAtOnce) {
        std::vector<Round> rounds;
        for (int round = first; round < std::min(kills, first + kRoundsAtOnce); ++round) {
            Round r;
            r.round = round;
            r.point = round % killPoints;
            r.results = path(QStringLiteral("results-%1.xml").arg(round));
            r.simLog = path(QStringLiteral("sim-%1.log").arg(round));
            QStringList arguments = runArguments(file, QStringLiteral("auto"), scenario(QStringLiteral("class1-pass.scn")));
            arguments[arguments.indexOf(QStringLiteral("--sim-log")) + 1] = r.simLog;
            arguments << QStringLiteral("--results") << r.results;
            r.process = startVelmo(arguments);
            rounds.push_back(std::move(r));
        }
        for (bool waiting = true; waiting;) {
            waiting = false;
            for (Round& r : rounds) {
                if (r.killed) continue;
                const bool reached = r.point == resultsAppeared ? QFileInfo::exists(r.results)
                                                                : SimulatorLog::commands(r.simLog).size() >= r.point;
                if (!reached && r.process->state() == QProcess::Running && !r.process->waitForFinished(1)) {
                    waiting = true;
                    continue;
                }
                SCOPED_TRACE(traceOf(r));
                // Until the last command the run waits for the tester's reply: it is still going.
                if (r.point < commandsOfTheRun) {
                    ASSERT_EQ(r.process->state(), QProcess::Running);
                }
                r.storedBeforeTheKill = QFileInfo::exists(r.results);
                r.process->kill();
                r.process->waitForFinished();
                r.killed = true;
            }
        }
        for (const Round& r : rounds) {
            SCOPED_TRACE(traceOf(r));
            if (r.point == resultsAppeared) {
                ASSERT_TRUE(r.storedBeforeTheKill) << "the run ended without storing";
            }
            if (!QFileInfo::exists(r.results)) {
                EXPECT_FALSE(r.storedBeforeTheKill) << "a results file that was stored is gone after the kill";
                continue;
            }
            const QString state = storedState(r.results);
            EXPECT_TRUE(state == u"running" || state == u"complete") << state.toStdString();
            loadResults(r.results);
        }
    }
}

struct SetupCase {
    const char* name;
    QStringList extra;
    // Written to the procedure file; null: the example procedure.
    const char* procedureText;
    const char* message;
};

void PrintTo(const SetupCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetupErrorTest : public RunCommandTest, public testing::WithParamInterface<SetupCase> {};

TEST_P(SetupErrorTest, IsRefusedBeforeTheRunWithOneLine)
{
    const SetupCase& c = GetParam();
    QString file = path(QStringLiteral("missing.xml"));
    if (!c.procedureText) file = procedure(QStringLiteral("class1-bf-stepwise.xml"));
    else if (QByteArray(c.procedureText) != "@missing") file = writeFile(QStringLiteral("p.xml"), QByteArray(c.procedureText));
    QStringList arguments = {"run", file};
    arguments += c.extra;
    for (QString& argument : arguments) argument.replace(QStringLiteral("@"), m_folder.path() + u'/');
    const CommandRun run = velmo(arguments);
    EXPECT_EQ(run.code, 2) << run.output.toStdString();
    const QString message = QString::fromLatin1(c.message).replace(QStringLiteral("@"), m_folder.path() + u'/');
    EXPECT_TRUE(run.error.contains(QStringLiteral("velmo run: ") + message)) << run.error.toStdString();
    // One line, followed by the usage for wrong usage.
    EXPECT_EQ(run.error.section(u'\n', 1, 1).startsWith(QStringLiteral("usage:")) ? 1 : run.error.count(u'\n'), 1)
        << run.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("p.results.xml")));
    EXPECT_FALSE(QFileInfo::exists(path("class1-bf-stepwise.results.xml")));
    EXPECT_EQ(QDir(m_folder.path()).entryList({QStringLiteral("*sim.log*")}, QDir::Files | QDir::Hidden), QStringList())
        << "no simulator log of a refused run";
}

const SetupCase setupCases[] = {
    {"NoDisplayForAPerson", {}, nullptr, "no display to show the test guide window on: use --operator auto"},
    {"UnknownStandard", {"--operator", "auto", "--simulate", "--sim-log", "@sim.log", "--standard", "EN 99999"}, nullptr,
     "unknown standard \"EN 99999\" in the standards file"},
    // The group separator of a GS1 barcode, read into the option by a scanner.
    {"DeviceWithAGroupSeparator", {"--operator", "auto", "--simulate", "--sim-log", "@sim.log", "--dut", "SN\x1d" "0042"},
     nullptr, "the device text holds the control character U+001D (GS) at position 3: it cannot be stored"},
    {"DeviceWithAnEscape", {"--operator", "auto", "--dut", "pump \x1b[1m"}, nullptr,
     "the device text holds the control character U+001B (ESC) at position 6: it cannot be stored"},
    {"DeviceOnTwoLines", {"--operator", "auto", "--dut", "pump\nIP-7"}, nullptr,
     "the device text holds the control character U+000A (LF) at position 5: it cannot be stored"},
    {"ProcedureWithACharacterReferenceXmlForbids", {"--operator", "auto"}, "<Procedure Name=\"a&#27;b\"/>",
     "the procedure @p.xml is not XML"},
    {"StandardsFileMissing", {"--operator", "auto", "--standards", "@none.xml"}, nullptr, "the standards file @none.xml cannot be read as XML"},
    {"ProcedureMissing", {"--operator", "auto"}, "@missing", "the procedure @missing.xml does not exist"},
    {"ProcedureNotXml", {"--operator", "auto"}, "this is no XML", "the procedure @p.xml is not XML"},
    {"ProcedureEmpty", {"--operator", "auto"}, "", "the procedure @p.xml is empty"},
    {"ProcedureWithoutTests", {"--operator", "auto"}, "<Procedure Name=\"x\"/>", "the procedure @p.xml holds no test"},
    {"OnlyUnknownPlugIns", {"--operator", "auto"},
     "<Procedure><TestElement PlugInID=\"OTHER(X)\" TestID=\"5\" ID=\"1\"/></Procedure>",
     "the procedure @p.xml: no test could be loaded (element 1 (TestID 5 of plug-in \"OTHER(X)\"): the plug-in is not "
     "available); is its plug-in registered"},
    {"ResultsFolderMissing", {"--operator", "auto", "--results", "@no/such/r.xml"}, nullptr,
     "the results file @no/such/r.xml cannot be written: its folder does not exist"},
    {"ResultsIsAFolder", {"--operator", "auto", "--results", "@"}, nullptr,
     "the results file @ cannot be written: it is not a regular file"},
    {"ReportFolderMissing", {"--operator", "auto", "--report", "@no/r.pdf"}, nullptr,
     "the report @no/r.pdf cannot be written: its folder does not exist"},
    {"ScriptMissing", {"--operator", "@script.txt"}, nullptr, "the operator script @script.txt cannot be read"},
    {"ScenarioMissing", {"--operator", "auto", "--simulate", "@none.scn"}, nullptr, "the scenario @none.scn does not exist"},
    {"WrongUsage", {"--operator"}, nullptr, "--operator needs a value"},
};

INSTANTIATE_TEST_SUITE_P(Setup, SetupErrorTest, testing::ValuesIn(setupCases),
                         [](const testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

TEST_F(RunCommandTest, AnElementOfAnUnknownPlugInStopsTheRunBeforeItStarts)
{
    QString text = readFile(procedure(QStringLiteral("class2-b-stepwise.xml")));
    text.replace(QStringLiteral("<Procedure Name=\"Class II equipment, type B: recurrent test to EN 62353\">"),
                 QStringLiteral("<Procedure Name=\"mixed\">\n  <TestElement PlugInID=\"OTHER(X)\" TestID=\"5\" ID=\"9\"/>"));
    const QString file = writeFile(QStringLiteral("mixed.xml"), text.toUtf8());
    const CommandRun run = velmo(runArguments(file, QStringLiteral("auto"), scenario(QStringLiteral("class2-pass.scn"))));
    EXPECT_EQ(run.code, 2) << run.output.toStdString() << run.error.toStdString();
    EXPECT_TRUE(run.error.contains(QStringLiteral("velmo run: the procedure %1, element 1 (TestID 5 of plug-in \"OTHER(X)\"): "
                                                  "the plug-in is not available").arg(file)))
        << run.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("mixed.results.xml")));
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX ")), 0);
}

TEST_F(RunCommandTest, ASequenceIsOneTopLevelElementWithItsTestsInside)
{
    // A group made from the catalogue, stored before the run without a result, after two tests.
    ASSERT_EQ(velmo({"create", "2200", "--out", path("group.xml")}).code, 0);
    QString group = readFile(path("group.xml"));
    group = group.mid(group.indexOf(QStringLiteral("<Sequence")));
    QString text = readFile(procedure(QStringLiteral("class2-b-stepwise.xml")));
    text.replace(QStringLiteral("</Procedure>"), group + QStringLiteral("</Procedure>"));
    const QString file = writeFile(QStringLiteral("grouped.xml"), text.toUtf8());
    const CommandRun run = velmo(runArguments(file, QStringLiteral("auto"), scenario(QStringLiteral("class1-pass.scn"))));
    EXPECT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("[8/8]   Patient leakage - normal condition"))) << run.output.toStdString();

    // A group made without limits records its readings: none is judged, so none is passed.
    const bool limited = group.contains(QStringLiteral("<ExpectedResult>"));
    const std::vector<workbench::ResultRow> rows = loadResults(path("grouped.results.xml"));
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_TRUE(rows[5].sequence);
    EXPECT_EQ(rows[5].name, u"Leakage currents");
    EXPECT_EQ(rows[5].outcome, limited ? workbench::Outcome::Passed : workbench::Outcome::Recorded);
    Outcomes expected = allOf("passed", 8);
    if (!limited)
        for (int number = 6; number <= 8; ++number) expected[number] = QStringLiteral("recorded");
    EXPECT_EQ(outcomes(rows), expected);
    // One session for the whole group.
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX IREM")), 6);
}

// A procedure of one sequence, protective earth at 200 mA and at 10 A, with a high limit of its
// own (50 mOhm, on its largest value) besides each test's 300 mOhm.
QByteArray judgedSequence()
{
    const QByteArray standard = "<Standard AlphaName=\"EN 62353\" CompleteName=\"Medical electrical equipment - Recurrent test "
                                "and test after repair of medical electrical equipment\" Flags=\"1\">";
    const auto test = [&](const char* id, const char* name) {
        return QByteArray("<TestElement PlugInID=\"VORN(IN)\" TestID=\"") + id + "\" ID=\"" + id + "\"><Info Name=\"" + name +
               "\" Type=\"Protective earth resistance\" Parameter=\"\"/><Filter PrintEnabled=\"True\"/><PlugInData><VORNConfig "
               "Options=\"3\" ValueFilter=\"No values\"/></PlugInData><ExpectedResult>" + standard +
               "<Limit Key=\"NO LIMIT KEY\" Unit=\"mOhm\" High=\"300\"/></Standard></ExpectedResult></TestElement>\n";
    };
    return "<Procedure Name=\"Protective earth\">\n<Sequence PlugInID=\"VORN(IN)\" TestID=\"400\" ID=\"1\"><Info "
           "Name=\"Protective earth\" Type=\"\" Parameter=\"\"/><Filter PrintEnabled=\"True\"/><PlugInData><VORNConfig "
           "Options=\"3\" ValueFilter=\"Maximum value\"/></PlugInData><ExpectedResult>" + standard +
           "<Limit Key=\"NO LIMIT KEY\" Unit=\"mOhm\" High=\"50\"/></Standard></ExpectedResult>\n" +
           test("410", "Earth 200 mA") + test("420", "Earth 10 A") + "</Sequence>\n</Procedure>\n";
}

struct SequenceCase {
    const char* name;
    const char* scenario;
    // The sequence's outcome in the outputs, as a JUnit element of its case ("" for none).
    const char* sequenceElement;
    const char* tests;
    const char* overall;
};

void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class SequenceVerdictTest : public RunCommandTest, public testing::WithParamInterface<SequenceCase> {};

// The sequence's own verdict counts as a test's: a sequence that fails its own limit fails the run
// though each test inside it passed, and one with a test that gave no reading is no pass.
TEST_P(SequenceVerdictTest, TheSequencesVerdictCountsInEveryOutput)
{
    const SequenceCase& c = GetParam();
    const QString file = writeFile(QStringLiteral("earth.xml"), judgedSequence());
    // A tester of its own: no lead calibration of an earlier test is taken off its earth readings.
    const QString tester = writeFile(QStringLiteral("earth.scn"), QByteArray("identity VORN(IN) SIM00047 2.10\n") + c.scenario);
    QStringList arguments = runArguments(file, QStringLiteral("auto"), tester);
    arguments << "--report" << path("report.html") << "--junit" << path("junit.xml");
    const CommandRun run = velmo(arguments);
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Summary: tests (2): ") + QString::fromLatin1(c.tests))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Overall result: ") + QString::fromLatin1(c.overall))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("Overall result: passed")));

    const std::vector<workbench::ResultRow> rows = loadResults(path("earth.results.xml"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0].outcome, workbench::Outcome::Passed);
    EXPECT_NE(rows[0].outcome, workbench::Outcome::Recorded);

    const QString html = readFile(path("report.html"));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>Overall result</b></td><td bgcolor=\"%1\" colspan=\"2\"><b>%2</b>")
                                  .arg(workbench::RunReport::statusColour(rows[0].outcome == workbench::Outcome::Failed
                                                                              ? workbench::Outcome::Failed
                                                                              : workbench::Outcome::NotRun),
                                       QString::fromLatin1(c.overall).toHtmlEscaped())))
        << html.toStdString();

    // The sequence is a case of its own, with its verdict.
    QXmlStreamReader xml(readFile(path("junit.xml")));
    QString inSequenceCase;
    bool inCase = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"testcase") inCase = xml.attributes().value(QLatin1String("name")) == u"Protective earth";
        else if (inCase && inSequenceCase.isEmpty()) inSequenceCase = xml.name().toString();
    }
    EXPECT_EQ(inSequenceCase, QString::fromLatin1(c.sequenceElement));
    const JUnitCounts junit = readJUnit(readFile(path("junit.xml")));
    EXPECT_EQ(junit.tests, 3);
    EXPECT_EQ(junit.cases, 3);
}

const SequenceCase sequenceCases[] = {
    // 73 mOhm passes its test's 300 mOhm but not the sequence's 50 mOhm.
    {"AFailedSequenceFailsTheRun", "reading 410 0.073 0 Ohm\nreading 420 0.030 0 Ohm\n", "failure", "passed 2, failed 0;",
     "failed"},
    // The line dies before the second test's reading: the tester's first reading alone passes the
    // sequence's limit.
    {"ASequenceWithATestWithoutReadingIsNoPass", "reading 410 0.030 0 Ohm\nhangup-after 4\n", "error",
     "passed 1, failed 0, not run 1;", "incomplete: 1 of 2 tests without a verdict"},
};

INSTANTIATE_TEST_SUITE_P(Sequence, SequenceVerdictTest, testing::ValuesIn(sequenceCases),
                         [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

struct RecordedCase {
    const char* name;
    // The procedure: an example, or "mains" for a mains voltage test without limits.
    const char* procedure;
    const char* standard;
    // The number of the test that no chosen standard gives a limit to.
    int recorded;
    const char* overall;
};

void PrintTo(const RecordedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordedRunTest : public RunCommandTest, public testing::WithParamInterface<RecordedCase> {};

// A reading that no chosen standard gives a limit to is recorded, not judged: never "passed", and
// no failure of the run either. The stored status stays the plug-in's.
TEST_P(RecordedRunTest, AReadingWithoutALimitIsRecordedNotPassed)
{
    const RecordedCase& c = GetParam();
    QString file;
    // A standards file whose standard sets no limit for mains voltage: the test made from it has none.
    QString standards;
    if (QByteArray(c.procedure) == "mains") {
        standards = writeFile(QStringLiteral("standards.xml"),
                              "<StandardsLibrary><Standards Family=\"PE\" TestIDs=\"410 420\">"
                              "<Standard AlphaName=\"EN 62353\" CompleteName=\"Recurrent test\" Flags=\"1\">"
                              "<Limit Key=\"NO LIMIT KEY\" Unit=\"mOhm\" High=\"300\" /></Standard>"
                              "</Standards></StandardsLibrary>\n");
        ASSERT_EQ(velmo({"create", "210", "--standards", standards, "--out", path("mains.xml")}).code, 0);
        file = path("mains.xml");
        ASSERT_FALSE(readFile(file).contains(QStringLiteral("<ExpectedResult>")));
    } else {
        file = procedure(QString::fromLatin1(c.procedure));
    }
    QStringList arguments = runArguments(file, QStringLiteral("auto"), scenario(QStringLiteral("class1-pass.scn")));
    if (!standards.isEmpty()) arguments << "--standards" << standards;
    arguments[arguments.indexOf(QStringLiteral("--standard")) + 1] = QString::fromLatin1(c.standard);
    arguments << "--report" << path("report.html") << "--junit" << path("junit.xml");
    const CommandRun run = velmo(arguments);
    EXPECT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();
    const QString recorded = QStringLiteral("recorded, no limit in ") + QString::fromLatin1(c.standard);
    const QString line = run.output.section(u'\n', 1 + c.recorded, 1 + c.recorded);
    EXPECT_TRUE(line.startsWith(QStringLiteral("[%1/").arg(c.recorded)) && line.endsWith(recorded)) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Overall result: ") + QString::fromLatin1(c.overall))) << run.output.toStdString();

    const QString results = path(QFileInfo(file).completeBaseName() + QStringLiteral(".results.xml"));
    const std::vector<workbench::ResultRow> rows = loadResults(results, QString::fromLatin1(c.standard));
    EXPECT_EQ(outcomes(rows).at(c.recorded), u"recorded");
    EXPECT_TRUE(readFile(results).contains(QStringLiteral("<Status>1</Status>")) ||
                readFile(results).contains(QStringLiteral("Status=\"1\"")))
        << "the stored status is the plug-in's";

    const QString html = readFile(path("report.html"));
    EXPECT_TRUE(html.contains(QStringLiteral("<i>no limit in %1</i>").arg(QString::fromLatin1(c.standard)))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("class=\"status\">recorded<")));
    EXPECT_TRUE(readFile(path("junit.xml")).contains(QStringLiteral("<skipped message=\"%1\"").arg(recorded)));
}

const RecordedCase recordedCases[] = {
    {"PatientLeakageUnderVde", "class1-bf-stepwise.xml", "VDE 0701-0702", 7, "passed"},
    {"MainsVoltageAlone", "mains", "EN 62353", 1, "recorded, not judged against any standard"},
};

INSTANTIATE_TEST_SUITE_P(Recorded, RecordedRunTest, testing::ValuesIn(recordedCases),
                         [](const testing::TestParamInfo<RecordedCase>& info) { return std::string(info.param.name); });

// Needs the plug-in's cause for ERRM 6002 (kCauseNotSupported).
TEST_F(RunCommandTest, ARunWithNothingMeasuredIsNoPassAndSaysWhy)
{
    const QString none = writeFile(QStringLiteral("none.scn"), QByteArray("identity VORN(IN) SIM00046 2.10\nunsupported 210\n"
                                                                           "unsupported 1020\nunsupported 710\nunsupported 720\n"
                                                                           "unsupported 910\n"));
    const CommandRun run = velmo(runArguments(procedure(QStringLiteral("class2-b-stepwise.xml")), QStringLiteral("auto"), none));
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Summary: tests (5): passed 0, failed 0, not measurable by the tester 5\n")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Overall result: nothing measured: the tester cannot measure any of the tests")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("not applicable: the tester cannot measure it: ")));
    EXPECT_EQ(outcomes(loadResults(path("class2-b-stepwise.results.xml"))), allOf("cannotmeasure", 5));
}

TEST_F(RunCommandTest, AnAbortedRunIsAbortedWithWhatWasAndWasNotDone)
{
    const QString script = writeFile(QStringLiteral("operator.txt"),
                                     QByteArray("run\nnext\nrun\nnext\nrun\nnext\nrun\nnext\nabort yes\n"));
    QStringList arguments = runArguments(procedure(QStringLiteral("class1-bf-stepwise.xml")), script, scenario(QStringLiteral("class1-fail.scn")));
    arguments << "--report" << path("report.html") << "--junit" << path("junit.xml");
    const CommandRun run = velmo(arguments);
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    const QString overall = QStringLiteral("aborted after 4 of 7 tests, with 1 failed");
    EXPECT_TRUE(run.output.contains(QStringLiteral("Summary: tests (7): passed 3, failed 1, aborted 1, not run 2\n")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Overall result: ") + overall + u'\n')) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("[5/7]")));
    const QStringList lines = run.output.split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("[5/7]"))) {
            EXPECT_TRUE(line.contains(QStringLiteral("aborted: ")) && line.contains(QStringLiteral("stopped"))) << line.toStdString();
        }
        if (line.startsWith(QStringLiteral("[6/7]")) || line.startsWith(QStringLiteral("[7/7]"))) {
            EXPECT_TRUE(line.endsWith(QStringLiteral("not run: not reached: the run was aborted"))) << line.toStdString();
        }
    }
    const std::vector<workbench::ResultRow> rows = loadResults(path("class1-bf-stepwise.results.xml"));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[6].causeText(), u"not reached: the run was aborted");

    const QString html = readFile(path("report.html"));
    EXPECT_TRUE(html.contains(overall)) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>failed</b>")));
    const QString junit = readFile(path("junit.xml"));
    EXPECT_TRUE(junit.contains(QStringLiteral("<error message=\"not run: not reached: the run was aborted\"")));
    EXPECT_EQ(readJUnit(junit).failures, 1);
}

// A first user's run of one test: its count reads "1 test", and the picture folder is made.
TEST_F(RunCommandTest, ARunOfOneTestSaysSoAndMakesItsPictureFolder)
{
    const QString text = readFile(procedure(QStringLiteral("class2-b-stepwise.xml")));
    const qsizetype first = text.indexOf(QStringLiteral("<TestElement "));
    const qsizetype end = text.indexOf(QStringLiteral("</TestElement>")) + qsizetype(sizeof("</TestElement>") - 1);
    const QString file = writeFile(QStringLiteral("one.xml"),
                                   (QStringLiteral("<Procedure Name=\"one\">") + text.mid(first, end - first) +
                                    QStringLiteral("</Procedure>"))
                                       .toUtf8());
    QStringList arguments = runArguments(file, QStringLiteral("auto"), scenario(QStringLiteral("class2-pass.scn")));
    arguments << "--pictures" << path("shots/new") << "--report" << path("one.html");
    const CommandRun run = velmo(arguments);
    ASSERT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("one: 1 test, judged by EN 62353\n"))) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("shots/new/report-1.png")));
}

TEST_F(RunCommandTest, AGroupWhoseTesterHangsUpAfterItsFirstTestIsNoPass)
{
    // The five tests take five commands each; the group's session asks for the identity, then its
    // first test is started and read (commands 26 to 28), and the line dies.
    QFile shipped(scenario(QStringLiteral("class1-pass.scn")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString tester = writeFile(QStringLiteral("hangup.scn"), shipped.readAll() + "\nhangup-after 28\n");
    ASSERT_EQ(velmo({"create", "2200", "--out", path("group.xml")}).code, 0);
    QString group = readFile(path("group.xml"));
    group = group.mid(group.indexOf(QStringLiteral("<Sequence")));
    QString text = readFile(procedure(QStringLiteral("class2-b-stepwise.xml")));
    text.replace(QStringLiteral("</Procedure>"), group + QStringLiteral("</Procedure>"));
    const QString file = writeFile(QStringLiteral("grouped.xml"), text.toUtf8());
    const CommandRun run = velmo(runArguments(file, QStringLiteral("auto"), tester));
    EXPECT_NE(run.code, 0) << run.output.toStdString() << run.error.toStdString();

    const std::vector<workbench::ResultRow> rows = loadResults(path("grouped.results.xml"));
    ASSERT_EQ(rows.size(), 9u);
    ASSERT_TRUE(rows[5].sequence);
    EXPECT_EQ(rows[5].outcome, workbench::Outcome::NotRun) << "two of its three tests were not measured";
    // A group made without limits records its readings, judged by none.
    const bool limited = group.contains(QStringLiteral("<ExpectedResult>"));
    EXPECT_EQ(rows[6].outcome, limited ? workbench::Outcome::Passed : workbench::Outcome::Recorded)
        << "the measured test is stored with the group";
    EXPECT_EQ(rows[7].outcome, workbench::Outcome::NotRun);
    EXPECT_EQ(rows[8].outcome, workbench::Outcome::NotRun);
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX IREM")), 6);
}

TEST_F(RunCommandTest, HelpNamesEveryOption)
{
    const CommandRun run = velmo({"run", "--help"});
    EXPECT_EQ(run.code, 0);
    for (const char* option : {"--standard NAME", "--standards FILE", "--dut TEXT", "--operator auto", "--operator SCRIPT",
                               "--simulate", "--results FILE", "--report FILE.pdf|FILE.html", "--junit FILE"})
        EXPECT_TRUE(run.output.contains(QLatin1String(option))) << option;
}

} // namespace
