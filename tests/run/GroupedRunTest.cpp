// `velmo run` of the example procedures in their grouped form (the tests as the children of one
// group, which one remote session of the tester serves) beside their stepwise form (each test a
// top-level element with a session of its own), against vorn-sim on a pseudo-terminal: the same
// readings, each child in the progress, the results, the report and the JUnit file, a progress
// line for each child as soon as it is measured, and a tester that goes away inside the group.
#include "VelmoRun.h"

#include "SimulatorLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <iostream>
#include <map>
#include <optional>
#include <vector>

namespace {

const char* const kGroupedStandard = "EN 62353";

struct Reading {
    const char* name;
    int testId;
    // As the results and the progress show it.
    const char* value;
    const char* unit;
};

const std::vector<Reading> kClass1Readings = {
    {"Protective earth resistance - 200 mA", 410, "153", "mOhm"},
    {"Insulation - 500 V, mains to earth", 1010, "250", "MOhm"},
    {"Insulation - 500 V, applied part to earth", 1020, "180", "MOhm"},
    {"Earth leakage - normal condition", 610, "312", "uA"},
    {"Earth leakage - reversed mains", 620, "298", "uA"},
    {"Enclosure leakage - normal condition", 710, "41", "uA"},
    {"Patient leakage - normal condition", 910, "8", "uA"},
};

const std::vector<Reading> kClass2Readings = {
    {"Mains voltage - L - N", 210, "231.4", "V"},
    {"Insulation - 500 V, applied part to earth", 1020, "210", "MOhm"},
    {"Enclosure leakage - normal condition", 710, "38", "uA"},
    {"Enclosure leakage - reversed mains", 720, "40", "uA"},
    {"Patient leakage - normal condition", 910, "6", "uA"},
};

const char* const kClass1Group = "Class I equipment, type BF: recurrent test to EN 62353";

class GroupedRunTest : public VelmoRunTest {
protected:
    QStringList runArguments(const QString& procedureFile, const QString& scenarioFile, const QString& simLog) const
    {
        return {"run",        procedureFile, "--standard", kGroupedStandard, "--operator", "auto",
                "--simulate", scenarioFile,  "--sim-log",  simLog};
    }
};

// What the JUnit file says of each test case: "passed", "failure", "skipped" or "error", by name.
std::map<QString, QString> junitVerdicts(const QString& text)
{
    std::map<QString, QString> verdicts;
    QXmlStreamReader xml(text);
    QString current;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"testcase") {
            current = xml.attributes().value(QLatin1String("name")).toString();
            verdicts[current] = QStringLiteral("passed");
        } else if (!current.isEmpty() && (xml.name() == u"failure" || xml.name() == u"skipped" || xml.name() == u"error")) {
            verdicts[current] = xml.name().toString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return verdicts;
}

// The verdict of the one test case named after `test`; none when no case or more than one is.
std::optional<QString> junitVerdictOf(const std::map<QString, QString>& verdicts, const QString& test)
{
    std::optional<QString> found;
    for (const auto& [name, verdict] : verdicts) {
        if (!name.endsWith(u' ' + test)) continue;
        if (found) return std::nullopt;
        found = verdict;
    }
    return found;
}

struct FormsCase {
    const char* name;
    const char* grouped;
    const char* stepwise;
    const char* scenario;
    // The group's name: the purpose of the procedure.
    const char* group;
    const std::vector<Reading>* readings;
};

void PrintTo(const FormsCase& c, std::ostream* os)
{
    *os << c.name;
}

class BothFormsTest : public GroupedRunTest, public testing::WithParamInterface<FormsCase> {};

TEST_P(BothFormsTest, GiveTheSameReadingsAndTheGroupNeedsOneSession)
{
    const FormsCase& c = GetParam();
    const std::vector<Reading>& readings = *c.readings;
    const int count = static_cast<int>(readings.size());
    const QString scenarioFile = scenario(QString::fromLatin1(c.scenario));

    QStringList grouped = runArguments(procedure(QString::fromLatin1(c.grouped)), scenarioFile, path("grouped.log"));
    grouped << "--report" << path("report.html") << "--junit" << path("junit.xml");
    const CommandRun groupedRun = velmo(grouped);
    ASSERT_EQ(groupedRun.code, 0) << groupedRun.output.toStdString() << groupedRun.error.toStdString();
    const CommandRun stepwiseRun =
        velmo(runArguments(procedure(QString::fromLatin1(c.stepwise)), scenarioFile, path("stepwise.log")));
    ASSERT_EQ(stepwiseRun.code, 0) << stepwiseRun.output.toStdString() << stepwiseRun.error.toStdString();

    const QString groupedResults = QString::fromLatin1(c.grouped).replace(QStringLiteral(".xml"), QStringLiteral(".results.xml"));
    const QString stepwiseResults = QString::fromLatin1(c.stepwise).replace(QStringLiteral(".xml"), QStringLiteral(".results.xml"));
    const std::vector<workbench::ResultRow> groupRows = loadResults(path(groupedResults));
    const std::vector<workbench::ResultRow> stepRows = loadResults(path(stepwiseResults));
    ASSERT_EQ(groupRows.size(), readings.size() + 1);
    ASSERT_EQ(stepRows.size(), readings.size());
    EXPECT_TRUE(groupRows[0].sequence);
    EXPECT_EQ(groupRows[0].name, QString::fromLatin1(c.group));
    EXPECT_EQ(groupRows[0].outcome, workbench::Outcome::Passed);
    EXPECT_EQ(storedState(path(groupedResults)), u"complete");

    const QString html = readFile(path("report.html"));
    const std::map<QString, QString> junit = junitVerdicts(readFile(path("junit.xml")));
    for (int index = 0; index < count; ++index) {
        const Reading& reading = readings[static_cast<std::size_t>(index)];
        const workbench::ResultRow& child = groupRows[static_cast<std::size_t>(index) + 1];
        const workbench::ResultRow& alone = stepRows[static_cast<std::size_t>(index)];
        SCOPED_TRACE(reading.name);
        const QString name = QString::fromLatin1(reading.name);
        EXPECT_FALSE(child.sequence);
        EXPECT_EQ(child.depth, 1);
        EXPECT_EQ(child.number, index + 1) << "the children are the procedure's tests, counted";
        for (const workbench::ResultRow* row : {&child, &alone}) {
            EXPECT_EQ(row->name, name);
            EXPECT_EQ(row->value, QString::fromLatin1(reading.value));
            EXPECT_EQ(row->unit, QString::fromLatin1(reading.unit));
            EXPECT_EQ(row->outcome, workbench::Outcome::Passed);
        }

        // A progress line for each child with its position among all the tests, its reading and its verdict.
        const QRegularExpression line(
            QStringLiteral("(^|\n)\\[\\s*%1/%2\\]\\s+%3\\s+%4 %5\\s[^\n]*passed\n")
                .arg(index + 1)
                .arg(count)
                .arg(QRegularExpression::escape(name), QRegularExpression::escape(QString::fromLatin1(reading.value)),
                     QRegularExpression::escape(QString::fromLatin1(reading.unit))));
        EXPECT_TRUE(groupedRun.output.contains(line)) << groupedRun.output.toStdString();
        EXPECT_TRUE(html.contains(name));
        EXPECT_EQ(junitVerdictOf(junit, name), QStringLiteral("passed")) << "each child one JUnit case";
    }
    for (const auto& [name, verdict] : junit) EXPECT_EQ(verdict, u"passed") << name.toStdString();

    // One remote session for the group: IREM, STST and GRES of every child, STST 210 and EREM.
    EXPECT_EQ(logCount(path("grouped.log"), QStringLiteral("RX IREM")), 1);
    EXPECT_EQ(logCount(path("grouped.log"), QStringLiteral("RX EREM")), 1);
    EXPECT_EQ(SimulatorLog::commands(path("grouped.log")).size(), 2 * readings.size() + 3);
    EXPECT_EQ(logCount(path("stepwise.log"), QStringLiteral("RX IREM")), count);
    EXPECT_EQ(logCount(path("stepwise.log"), QStringLiteral("RX EREM")), count);
    EXPECT_EQ(SimulatorLog::commands(path("stepwise.log")).size(), 5 * readings.size());
}

const FormsCase formsCases[] = {
    {"ClassI", "class1-bf.xml", "class1-bf-stepwise.xml", "class1-pass.scn", kClass1Group, &kClass1Readings},
    {"ClassII", "class2-b.xml", "class2-b-stepwise.xml", "class2-pass.scn",
     "Class II equipment, type B: recurrent test to EN 62353", &kClass2Readings},
};

INSTANTIATE_TEST_SUITE_P(Examples, BothFormsTest, testing::ValuesIn(formsCases),
                         [](const testing::TestParamInfo<FormsCase>& info) { return std::string(info.param.name); });

TEST_F(GroupedRunTest, AFailedChildFailsTheGroupAndAChildTheTesterCannotMeasureIsNotApplicable)
{
    const CommandRun run = velmo(runArguments(procedure(QStringLiteral("class1-bf.xml")),
                                              scenario(QStringLiteral("class1-fail.scn")), path("sim.log")));
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    const std::vector<workbench::ResultRow> rows = loadResults(path("class1-bf.results.xml"));
    ASSERT_EQ(rows.size(), kClass1Readings.size() + 1);
    EXPECT_EQ(rows[0].outcome, workbench::Outcome::Failed);
    std::map<int, QString> expected;
    for (int number = 1; number <= 7; ++number) expected[number] = QStringLiteral("passed");
    expected[4] = QStringLiteral("failed");
    expected[7] = QStringLiteral("cannotmeasure");
    EXPECT_EQ(outcomes(rows), expected);
    EXPECT_EQ(rows[4].value, u"624");
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX IREM")), 1) << "the group's one session";
}

// The index of the first line of `lines` from `from` on that `matches`; -1 when none does.
template <typename Match>
qsizetype firstLine(const QStringList& lines, Match matches, qsizetype from = 0)
{
    for (qsizetype index = from; index < lines.size(); ++index)
        if (matches(lines[index])) return index;
    return -1;
}

TEST_F(GroupedRunTest, EachChildsLineIsPrintedAsSoonAsTheChildIsMeasured)
{
    // Its progress line goes out before the session sends the next child's first command: the run
    // shows each reading while the group goes on, not all of them when the group has ended.
    const QString file = path("run.txt");
    const CommandRun run = velmoBesideItsTrace(
        runArguments(procedure(QStringLiteral("class1-bf.xml")), scenario(QStringLiteral("class1-pass.scn")), path("sim.log")),
        file);
    ASSERT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();
    const QStringList lines = run.output.split(u'\n');
    const auto sent = [](const QString& command) {
        return [command](const QString& line) { return line.contains(QStringLiteral(" TX ") + command); };
    };
    const qsizetype count = static_cast<qsizetype>(kClass1Readings.size());
    qsizetype previous = -1;
    for (qsizetype index = 0; index < count; ++index) {
        const Reading& reading = kClass1Readings[static_cast<std::size_t>(index)];
        SCOPED_TRACE(reading.name);
        const QString position = QStringLiteral("[%1/%2]").arg(index + 1).arg(count);
        const QString name = QString::fromLatin1(reading.name);
        const QString value = QString::fromLatin1(reading.value) + u' ' + QString::fromLatin1(reading.unit);
        const qsizetype printed = firstLine(lines, [&](const QString& line) {
            return line.startsWith(position) && line.contains(name) && line.contains(value) && line.endsWith(QStringLiteral("passed"));
        });
        ASSERT_GE(printed, 0) << run.output.toStdString();
        EXPECT_GT(printed, previous) << "the children's lines in their order";
        // Its own reading came in before it.
        const qsizetype measured = firstLine(lines, [&](const QString& line) {
            return line.contains(QStringLiteral(" RX gres,%1,").arg(reading.testId));
        });
        ASSERT_GE(measured, 0);
        EXPECT_LT(measured, printed);
        // The next child's first command, or for the last child the end of the session.
        const QString next = index + 1 < count
                                 ? QStringLiteral("STST,%1,").arg(kClass1Readings[static_cast<std::size_t>(index) + 1].testId)
                                 : QStringLiteral("STST,210,");
        const qsizetype nextSent = firstLine(lines, sent(next), measured);
        ASSERT_GE(nextSent, 0) << next.toStdString();
        EXPECT_LT(printed, nextSent) << "printed before " << next.toStdString() << " went to the tester";
        previous = printed;
    }
    // The group's verdict, which its children make, only after them.
    const qsizetype groupLine = firstLine(lines, [](const QString& line) {
        return line.contains(QLatin1String(kClass1Group)) && line.endsWith(QStringLiteral("passed"));
    });
    ASSERT_GE(groupLine, 0) << run.output.toStdString();
    EXPECT_GT(groupLine, previous);
    if (HasFailure()) std::cout << "what velmo printed, among the frames of its comms trace:\n" << run.output.toStdString();
}

TEST_F(GroupedRunTest, ATesterThatGoesAwayInsideTheGroupLeavesTheMeasuredChildrenTheirResultsAndTheRestNotRun)
{
    // IREM, then STST and GRES of each child: the line goes dead once the third child's reading
    // was answered.
    QFile shipped(scenario(QStringLiteral("class1-pass.scn")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString gone = writeFile(QStringLiteral("gone.scn"), shipped.readAll() + "\nhangup-after 7\n");
    QStringList arguments = runArguments(procedure(QStringLiteral("class1-bf.xml")), gone, path("sim.log"));
    arguments << "--report" << path("report.html") << "--junit" << path("junit.xml");
    const CommandRun run = velmo(arguments);
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    ASSERT_EQ(logCount(path("sim.log"), QStringLiteral("HANGUP")), 1);

    const QString results = path("class1-bf.results.xml");
    EXPECT_EQ(storedState(results), u"complete");
    const std::vector<workbench::ResultRow> rows = loadResults(results);
    ASSERT_EQ(rows.size(), kClass1Readings.size() + 1);
    EXPECT_TRUE(rows[0].sequence);
    EXPECT_NE(rows[0].outcome, workbench::Outcome::Passed) << "a group with tests not run is not passed";
    const std::map<QString, QString> junit = junitVerdicts(readFile(path("junit.xml")));
    for (std::size_t index = 0; index < kClass1Readings.size(); ++index) {
        const Reading& reading = kClass1Readings[index];
        const workbench::ResultRow& child = rows[index + 1];
        SCOPED_TRACE(reading.name);
        const bool measured = index < 3;
        EXPECT_EQ(child.outcome, measured ? workbench::Outcome::Passed : workbench::Outcome::NotRun);
        EXPECT_EQ(child.value, measured ? QString::fromLatin1(reading.value) : QString());
        EXPECT_EQ(junitVerdictOf(junit, QString::fromLatin1(reading.name)),
                  measured ? QStringLiteral("passed") : QStringLiteral("error"));
    }
    EXPECT_TRUE(run.output.contains(QStringLiteral("not run 4"))) << run.output.toStdString();
    EXPECT_TRUE(readFile(path("report.html")).contains(QStringLiteral("4 test(s) were not run")));
}

} // namespace
