// What `velmo run` refuses before the first command (exit 2, one line each), and what it prepares:
// elements that cannot be loaded, tests that lack a limit a chosen standard gives their family, a
// tester port that is not ready; a results file performed again starts with nothing of the run
// before it.
#include "VelmoRun.h"

#include "SimulatorLog.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The lines of standard error that velmo run refused with, without their prefix.
QStringList refusals(const CommandRun& run)
{
    QStringList lines;
    const QString prefix = QStringLiteral("velmo run: ");
    for (const QString& line : run.error.split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(prefix)) lines.append(line.mid(prefix.size()));
    return lines;
}

class RunRefusalTest : public VelmoRunTest {
protected:
    // class2-b-stepwise.xml with `text` put before its end, and the run of it against the simulator.
    CommandRun runWithAppended(const QString& text, const QStringList& extra = {})
    {
        QString procedureText = readFile(procedure(QStringLiteral("class2-b-stepwise.xml")));
        procedureText.replace(QStringLiteral("</Procedure>"), text + QStringLiteral("</Procedure>"));
        m_procedure = writeFile(QStringLiteral("p.xml"), procedureText.toUtf8());
        QStringList arguments = {"run", m_procedure, "--operator", "auto", "--simulate", "--sim-log", path("sim.log")};
        arguments += extra;
        return velmo(arguments);
    }

    // No command reached the tester, and nothing was stored.
    void expectNothingRan()
    {
        EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX ")), 0);
        EXPECT_FALSE(QFileInfo::exists(path("p.results.xml")));
    }

    QString m_procedure;
};

struct UnloadableCase {
    const char* name;
    // Appended to the five elements of class2-b-stepwise.xml.
    QString elements;
    // Each refusal after "the procedure FILE, ".
    QStringList lines;
};

void PrintTo(const UnloadableCase& c, std::ostream* os)
{
    *os << c.name;
}

// A test (610, with its limits) at the bottom of `levels` nested groups: enclosed by more than the
// loader's 256 stored elements when levels is 257.
QString nestedGroups(int levels)
{
    QString text;
    for (int level = 0; level < levels; ++level) text += QStringLiteral("<Sequence PlugInID=\"VORN(IN)\" TestID=\"2200\">");
    text += QStringLiteral("<TestElement PlugInID=\"VORN(IN)\" TestID=\"610\"><ExpectedResult>"
                           "<Standard AlphaName=\"EN 62353\" CompleteName=\"Medical electrical equipment - Recurrent test "
                           "and test after repair of medical electrical equipment\" Flags=\"1\">"
                           "<Limit Key=\"NO LIMIT KEY\" Unit=\"uA\" High=\"500\"/></Standard></ExpectedResult></TestElement>");
    for (int level = 0; level < levels; ++level) text += QStringLiteral("</Sequence>");
    return text;
}

QString nestedPosition(int levels)
{
    QString position = QStringLiteral("6");
    for (int level = 0; level < levels; ++level) position += QStringLiteral(".1");
    return position;
}

class UnloadableElementTest : public RunRefusalTest, public testing::WithParamInterface<UnloadableCase> {};

TEST_P(UnloadableElementTest, IsRefusedNamingEachElementBeforeTheFirstCommand)
{
    const UnloadableCase& c = GetParam();
    const CommandRun run = runWithAppended(c.elements);
    EXPECT_EQ(run.code, 2) << run.output.toStdString() << run.error.toStdString();
    QStringList expected;
    for (const QString& line : c.lines) expected.append(QStringLiteral("the procedure %1, %2").arg(m_procedure, line));
    EXPECT_EQ(refusals(run), expected) << run.error.toStdString();
    expectNothingRan();
}

const UnloadableCase unloadableCases[] = {
    {"UnknownTestId", QStringLiteral("<TestElement PlugInID=\"VORN(IN)\" TestID=\"9999\" ID=\"9\"/>"),
     {QStringLiteral("element 6 (TestID 9999 of plug-in \"VORN(IN)\"): the plug-in offers no such test")}},
    {"PlugInNotRegisteredInsideAGroup",
     QStringLiteral("<Sequence PlugInID=\"VORN(IN)\" TestID=\"2200\" ID=\"8\">"
                    "<TestElement PlugInID=\"VORN(IN)\" TestID=\"610\" ID=\"9\"/>"
                    "<TestElement PlugInID=\"OTHER(X)\" TestID=\"5\" ID=\"10\"/></Sequence>"),
     {QStringLiteral("element 6.2 (TestID 5 of plug-in \"OTHER(X)\"): the plug-in is not available")}},
    {"NestedTooDeep", nestedGroups(257),
     {QStringLiteral("element %1 (TestID 610 of plug-in \"VORN(IN)\"): it is nested deeper than 256 stored elements")
          .arg(nestedPosition(257))}},
    {"SeveralOneLineEach",
     QStringLiteral("<TestElement PlugInID=\"VORN(IN)\" TestID=\"\"/><TestElement PlugInID=\"OTHER(X)\" TestID=\"5\"/>"),
     {QStringLiteral("element 6 (TestID \"\" of plug-in \"VORN(IN)\"): it has no valid \"TestID\""),
      QStringLiteral("element 7 (TestID 5 of plug-in \"OTHER(X)\"): the plug-in is not available")}},
};

INSTANTIATE_TEST_SUITE_P(Unloadable, UnloadableElementTest, testing::ValuesIn(unloadableCases),
                         [](const testing::TestParamInfo<UnloadableCase>& info) { return std::string(info.param.name); });

TEST_F(RunRefusalTest, NestingUpToTheLimitIsNoRefusal)
{
    // 255 groups: the test is enclosed by 256 stored elements, the deepest that loads. The run
    // then stops at its first output check, before any command.
    const CommandRun run = runWithAppended(nestedGroups(255), {"--standard", "EN 62353", "--results", path("no/such/r.xml")});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(refusals(run), QStringList{QStringLiteral("the results file %1 cannot be written: its folder does not exist")
                                             .arg(path("no/such/r.xml"))})
        << run.error.toStdString();
}

struct MissingLimitCase {
    const char* name;
    QStringList standards;
    // Each refusal after "the procedure FILE, element ".
    QStringList lines;
};

void PrintTo(const MissingLimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class MissingLimitTest : public RunRefusalTest, public testing::WithParamInterface<MissingLimitCase> {};

// Tests made by velmo create from a standards file of their own: 610 holds EN 62353's limit only,
// 410 and 1010 hold none. The run then judges by the shipped standards file.
TEST_P(MissingLimitTest, IsRefusedWithOneLinePerTestAndStandard)
{
    const MissingLimitCase& c = GetParam();
    const QString own = writeFile(QStringLiteral("own.xml"), QByteArray(R"(<StandardsLibrary>
  <Standards Family="ELC" TestIDs="610-640">
    <Standard AlphaName="EN 62353" CompleteName="Medical electrical equipment - Recurrent test and test after repair of medical electrical equipment" Flags="1">
      <Limit Key="NO LIMIT KEY" Unit="uA" High="500" />
    </Standard>
  </Standards>
</StandardsLibrary>
)"));
    QString tests;
    for (const char* id : {"610", "410", "1010"}) {
        const QString file = path(QStringLiteral("t%1.xml").arg(QLatin1String(id)));
        ASSERT_EQ(velmo({"create", id, "--out", file, "--standards", own}).code, 0);
        QString text = readFile(file);
        tests += text.mid(text.indexOf(QStringLiteral("<TestElement")));
    }
    QStringList arguments = {"run", writeFile(QStringLiteral("p.xml"), (QStringLiteral("<Procedure>") + tests + QStringLiteral("</Procedure>")).toUtf8()),
                             "--operator", "auto", "--simulate", "--sim-log", path("sim.log"), "--results", path("no/such/r.xml")};
    for (const QString& standard : c.standards) arguments << "--standard" << standard;
    const CommandRun run = velmo(arguments);
    EXPECT_EQ(run.code, 2) << run.output.toStdString();
    QStringList expected;
    for (const QString& line : c.lines) expected.append(QStringLiteral("the procedure %1, element %2").arg(path("p.xml"), line));
    // A run without a missing limit goes on to its next check, the results file.
    if (expected.isEmpty())
        expected.append(QStringLiteral("the results file %1 cannot be written: its folder does not exist").arg(path("no/such/r.xml")));
    EXPECT_EQ(refusals(run), expected) << run.error.toStdString();
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX ")), 0);
}

const MissingLimitCase missingLimitCases[] = {
    {"OneStandard", {"EN 62353"},
     {QStringLiteral("2 (TestID 410) holds no limit of \"EN 62353\", which the standards file gives its family \"PE\""),
      QStringLiteral("3 (TestID 1010) holds no limit of \"EN 62353\", which the standards file gives its family \"ISO\"")}},
    // The insulation family has no limit of IEC 60601-1: its test needs none.
    {"AStandardWithoutALimitForAFamily", {"IEC 60601-1"},
     {QStringLiteral("1 (TestID 610) holds no limit of \"IEC 60601-1\", which the standards file gives its family \"ELC\""),
      QStringLiteral("2 (TestID 410) holds no limit of \"IEC 60601-1\", which the standards file gives its family \"PE\"")}},
    {"EveryStandardOfTheFile", {},
     {QStringLiteral("1 (TestID 610) holds no limit of \"IEC 60601-1\", which the standards file gives its family \"ELC\""),
      QStringLiteral("1 (TestID 610) holds no limit of \"VDE 0701-0702\", which the standards file gives its family \"ELC\""),
      QStringLiteral("2 (TestID 410) holds no limit of \"EN 62353\", which the standards file gives its family \"PE\""),
      QStringLiteral("2 (TestID 410) holds no limit of \"IEC 60601-1\", which the standards file gives its family \"PE\""),
      QStringLiteral("2 (TestID 410) holds no limit of \"VDE 0701-0702\", which the standards file gives its family \"PE\""),
      QStringLiteral("3 (TestID 1010) holds no limit of \"EN 62353\", which the standards file gives its family \"ISO\""),
      QStringLiteral("3 (TestID 1010) holds no limit of \"VDE 0701-0702\", which the standards file gives its family \"ISO\"")}},
};

INSTANTIATE_TEST_SUITE_P(MissingLimits, MissingLimitTest, testing::ValuesIn(missingLimitCases),
                         [](const testing::TestParamInfo<MissingLimitCase>& info) { return std::string(info.param.name); });

TEST_F(RunRefusalTest, ATestCreatedFromTheShippedStandardsIsNoRefusal)
{
    const QString file = path(QStringLiteral("t610.xml"));
    ASSERT_EQ(velmo({"create", "610", "--out", file}).code, 0);
    const CommandRun run = velmo({"run", file, "--operator", "auto", "--simulate", "--results", path("no/such/r.xml")});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(refusals(run), QStringList{QStringLiteral("the results file %1 cannot be written: its folder does not exist")
                                             .arg(path("no/such/r.xml"))})
        << run.error.toStdString();
}

TEST_F(RunRefusalTest, ATesterPortThatIsNotReadyIsRefusedWithTheDoctorsLine)
{
    const struct {
        const char* name;
        // The assignment before the run, after the tester's port was unassigned; empty: none.
        QStringList assign;
    } cases[] = {
        {"NoPortAssigned", {}},
        {"DeviceMissing", {"ports", "assign", "VORN(IN)", "/dev/velmo-no-such-tty", "--force"}},
    };
    const QString file = procedure(QStringLiteral("class2-b-stepwise.xml"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        velmo({"ports", "unassign", "VORN(IN)"}); // a port of an earlier test, when there is one
        if (!c.assign.isEmpty()) {
            ASSERT_EQ(velmo(c.assign).code, 0);
        }
        const CommandRun doctor = velmo({"doctor"});
        const QStringList portLines = doctor.output.split(u'\n').filter(QRegularExpression(QStringLiteral("^no  port ")));
        ASSERT_EQ(portLines.size(), 1) << doctor.output.toStdString();
        const CommandRun run = velmo({"run", file, "--operator", "auto", "--standard", "EN 62353"});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(refusals(run), QStringList{QStringLiteral("the tester's port is not ready (velmo doctor): ") + portLines[0]})
            << run.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("class2-b-stepwise.results.xml")));
    }
}

TEST_F(RunRefusalTest, AResultsFilePerformedAgainKeepsNothingOfTheRunBefore)
{
    const QString first = procedure(QStringLiteral("class2-b-stepwise.xml"));
    const QString scenarioFile = scenario(QStringLiteral("class2-pass.scn"));
    const CommandRun a = velmo({"run", first, "--standard", "EN 62353", "--operator", "auto", "--simulate", scenarioFile,
                                "--dut", "device A", "--results", path("a.results.xml")});
    ASSERT_EQ(a.code, 0) << a.output.toStdString() << a.error.toStdString();
    ASSERT_EQ(outcomes(loadResults(path("a.results.xml"))), (std::map<int, QString>{
                  {1, "passed"}, {2, "passed"}, {3, "passed"}, {4, "passed"}, {5, "passed"}}));

    // Device B: the first test passes again, the second is aborted before it runs.
    const QString script = writeFile(QStringLiteral("operator.txt"), QByteArray("run\nnext\nabort yes\n"));
    const CommandRun b = velmo({"run", path("a.results.xml"), "--standard", "EN 62353", "--operator", script,
                                "--simulate", scenarioFile, "--dut", "device B", "--results", path("b.results.xml")});
    EXPECT_EQ(b.code, 1) << b.output.toStdString() << b.error.toStdString();
    const QString results = path("b.results.xml");
    EXPECT_EQ(outcomes(loadResults(results)), (std::map<int, QString>{
                  {1, "passed"}, {2, "aborted"}, {3, "notrun"}, {4, "notrun"}, {5, "notrun"}}));
    const QString text = readFile(results);
    EXPECT_EQ(text.count(QStringLiteral("<Measurement")), 1) << "only B's own reading";
    EXPECT_EQ(text.count(QStringLiteral("<Run ")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Device=\"device B\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("device A")));
    EXPECT_EQ(storedState(results), u"aborted");
    EXPECT_TRUE(b.output.contains(QStringLiteral("not run 3"))) << b.output.toStdString();
}

} // namespace
