// velmo run and the results history: what it refuses about the device, the technician and the
// database before the first command, a history that cannot be opened, and the results file the run
// names itself. The history's side of a run end to end, on both back ends, is in tests/history.
#include "VelmoRun.h"

#include "workbench/run/HistoryOutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

namespace {

// Runs velmo with an automatic operator and a simulated tester, then judges it by exit code,
// standard error and the results files it leaves. runOf supplies the arguments the tests share,
// and each test adds its procedure, device or technician. Exit code 2 stands for a refusal, 1 for
// a passed run that was not stored in full, and 0 for one that was. The last test starts no
// process: it calls pathsOf on rows built in memory.
class HistoryRunTest : public VelmoRunTest {
protected:
    QStringList runOf(const QStringList& extra) const
    {
        return QStringList{QStringLiteral("run"), QStringLiteral("--operator"), QStringLiteral("auto"), QStringLiteral("--simulate")} + extra;
    }
};

TEST_F(HistoryRunTest, WhatTheHistoryCannotTakeIsRefusedBeforeTheFirstCommand)
{
    const QString file = procedure(QStringLiteral("class1-bf.xml"));
    // NOPROC has to be in the register, without a procedure, or its case below would meet the
    // refusal of an unknown device instead of the one for a missing default procedure.
    ASSERT_EQ(velmo({"device", "add", "NOPROC"}).code, 0);
    struct Case {
        const char* name;
        QStringList extra;
        const char* message;
    };
    // The first case names no procedure either, so the unknown device must be reported ahead of
    // that. The quoted case expects a command that can be pasted into a shell: the single quote is
    // closed, the apostrophe put in double quotes and the single quote opened again, so it's
    // becomes 'it'"'"'s'.
    const Case cases[] = {
        {"UnknownDevice", {"--device", "ESU 9"}, "the register holds no device ESU 9: add it first with velmo device add 'ESU 9'"},
        {"UnknownDeviceQuoted", {file, "--device", "it's"},
         "the register holds no device it's: add it first with velmo device add 'it'\"'\"'s'"},
        {"DeviceWithoutProcedure", {"--device", "NOPROC"},
         "the device NOPROC has no default procedure: name one, or set it with velmo device edit NOPROC --procedure FILE"},
        {"PasswordInTheAddress", {file, "--database", "postgresql://velmo:secret@/results?host=/nowhere"}, "password"},
        {"ControlCharacterInTheTechnician", {file, "--technician", QStringLiteral("A\x1b[8mB")}, "the technician text holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun run = velmo(runOf(c.extra));
        EXPECT_EQ(run.code, 2) << run.output.toStdString() << run.error.toStdString();
        EXPECT_TRUE(run.error.contains(QLatin1String(c.message))) << run.error.toStdString();
        EXPECT_FALSE(run.error.contains(QStringLiteral("secret"))) << "a password is never shown";
        EXPECT_FALSE(run.output.contains(QStringLiteral("judged by"))) << "refused before the run";
    }
    EXPECT_FALSE(QDir(runsFolder()).exists()) << "nothing was stored";
}

TEST_F(HistoryRunTest, AHistoryThatCannotBeOpenedLeavesTheRunToItsResultsFile)
{
    // The data home is a file: no database can be made below it.
    writeFile(QStringLiteral("data"), "not a folder");
    const QString file = procedure(QStringLiteral("class1-bf.xml"));
    const CommandRun run = velmo(runOf({file, "--dut", "SN 7"}));
    EXPECT_EQ(run.code, 1) << "passed, but not everything was stored: " << run.error.toStdString();
    EXPECT_TRUE(run.error.contains(QStringLiteral("cannot be opened (the results file keeps the run)"))) << run.error.toStdString();
    // No --results was given, and the results still land in the test's folder with the seven tests
    // passed; the exit code of 1 comes from the history alone.
    EXPECT_EQ(outcomes(loadResults(path(QStringLiteral("class1-bf.results.xml")))), (std::map<int, QString>{
        {1, "passed"}, {2, "passed"}, {3, "passed"}, {4, "passed"}, {5, "passed"}, {6, "passed"}, {7, "passed"}}));
    // A device must be found in the register, which is not there.
    ASSERT_EQ(velmo(runOf({file, "--device", "ESU-1"})).code, 2);
}

TEST_F(HistoryRunTest, ARunGivenNoResultsFileStoresThemInAFileOfItsOwn)
{
    useTheRunsFolder();
    const QString file = procedure(QStringLiteral("class1-bf.xml"));
    QStringList printed;
    for (int round = 0; round < 2; ++round) {
        const CommandRun run = velmo(runOf({file, "--dut", "SN/7 a"}));
        ASSERT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();
        const QRegularExpressionMatch line = QRegularExpression(QStringLiteral("\nresults: ([^\n]+)\n")).match(run.output);
        ASSERT_TRUE(line.hasMatch()) << run.output.toStdString();
        printed.append(line.captured(1));
    }
    const QStringList files = QDir(runsFolder()).entryList({QStringLiteral("*.results.xml")}, QDir::Files);
    ASSERT_EQ(files.size(), 2) << "the second run did not overwrite the first";
    for (const QString& name : files) {
        // The DUT text "SN/7 a" appears as SN_7_a, because a slash left in it would split the name
        // into a folder and a file. The 36 characters at the end have the length of a UUID in text
        // form, 32 hex digits and 4 hyphens.
        EXPECT_TRUE(name.contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_SN_7_a_[0-9a-f-]{36}\\.results\\.xml$"))))
            << name.toStdString();
        EXPECT_TRUE(printed.contains(QDir(runsFolder()).filePath(name))) << name.toStdString();
        EXPECT_EQ(outcomes(loadResults(QDir(runsFolder()).filePath(name))).size(), 7u);
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("class1-bf.results.xml")))) << "nothing beside the procedure";
}

TEST_F(HistoryRunTest, TheTechnicianIsTheOptionElseTheVariableElseTheAccountsName)
{
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    // The gecos field may be null or hold several parts with commas between them; "Full Name,Room
    // 1" gives "Full Name". When nothing is left after trimming, the login name is expected.
    const QString gecos = QString::fromLocal8Bit(account->pw_gecos ? account->pw_gecos : "").section(u',', 0, 0).trimmed();
    const QString accountName = gecos.isEmpty() ? QString::fromLocal8Bit(account->pw_name) : gecos;
    const QString file = procedure(QStringLiteral("class1-bf.xml"));
    struct Case {
        const char* name;
        QStringList extra;
        const char* variable;
        QString expected;
    };
    // The Option case sets the variable as well, which proves that the option wins. An empty
    // variable, as in the Account case, counts as not set.
    const Case cases[] = {
        {"Option", {"--technician", "B. Option"}, "C. Variable", QStringLiteral("B. Option")},
        {"Variable", {}, "C. Variable", QStringLiteral("C. Variable")},
        {"Account", {}, "", accountName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("VELMO_TECHNICIAN", c.variable);
        const CommandRun run = velmo(runOf(QStringList{file} + c.extra));
        // Cleared before the assertions, because a failing ASSERT leaves the test at once and
        // would let the variable leak into later tests.
        qunsetenv("VELMO_TECHNICIAN");
        ASSERT_EQ(run.code, 0) << run.error.toStdString();
        EXPECT_TRUE(readFile(path(QStringLiteral("class1-bf.results.xml"))).contains(QStringLiteral("Technician=\"%1\"").arg(c.expected)));
    }
}

TEST(HistoryOutputTest, EachRowIsStoredUnderItsPlaceInTheProcedure)
{
    std::vector<workbench::ResultRow> rows;
    for (const int depth : {0, 1, 1, 2, 2, 1, 0, 0, 1}) {
        workbench::ResultRow row;
        row.depth = depth;
        rows.push_back(row);
    }
    // A row takes the next number at its depth, and the count below it starts afresh: after 1/1,
    // the depths 1, 2, 2, 1 become 1/2, 1/2/1, 1/2/2 and 1/3. The last row is 3/1, because 3 is
    // the nearest row above it at depth 0.
    const std::vector<QString> paths = workbench::HistoryOutput::pathsOf(rows);
    const std::vector<QString> expected = {"1", "1/1", "1/2", "1/2/1", "1/2/2", "1/3", "2", "3", "3/1"};
    EXPECT_EQ(paths, expected);
}

} // namespace
