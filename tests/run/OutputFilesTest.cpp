// What `velmo run` writes cannot be turned against the user: two outputs, or an output and the
// procedure, that are one file (by name, through a symbolic link or a linked folder) are refused;
// a file that another run is writing is refused, naming that run's process; and every control
// character of a name reaches the terminal as a visible escape, seen through a pseudo-terminal as
// the bytes velmo wrote. One table of cases, each run as a user runs it.
#include "VelmoRun.h"

#include "PtyClient.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace {

enum class Setup {
    None,
    // link.xml points to the procedure, linked/ to the test's folder.
    Links,
    // Another run is under way on held.xml.
    AnotherRun,
    // The procedure names its test and itself with control characters.
    HostileNames,
};

struct OutputCase {
    const char* name;
    Setup setup;
    QStringList extra;
    int code;
    // On standard error ("@" the test's folder); for HostileNames, on the terminal.
    const char* message;
};

void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

// One test, protective earth, named with CR, DEL, C1 CSI and a C1 OSC; the procedure's own name
// with a C1 CSI. XML 1.0 carries them all.
const char kHostileProcedure[] =
    "<Procedure Name=\"Earth &#x9B;2J\">\n"
    "<TestElement PlugInID=\"VORN(IN)\" TestID=\"410\" ID=\"1\"><Info Name=\"Earth&#13;&#x7F;&#x9B;8m&#x9D;0;pwned&#x9C;\" "
    "Type=\"Protective earth resistance\" Parameter=\"\"/><Filter PrintEnabled=\"True\"/><PlugInData><VORNConfig Options=\"3\" "
    "ValueFilter=\"No values\"/></PlugInData><ExpectedResult><Standard AlphaName=\"EN 62353\" CompleteName=\"Medical electrical "
    "equipment - Recurrent test and test after repair of medical electrical equipment\" Flags=\"1\"><Limit Key=\"NO LIMIT KEY\" "
    "Unit=\"mOhm\" High=\"300\"/></Standard></ExpectedResult></TestElement>\n"
    "</Procedure>\n";

class OutputFilesTest : public VelmoRunTest, public testing::WithParamInterface<OutputCase> {
protected:
    // Everything velmo writes to the terminal until it ends, and how it ended.
    CommandRun runOnATerminal(const QStringList& arguments, QByteArray& terminal) const
    {
        PtyClient pty;
        const std::unique_ptr<QProcess> process = startVelmo(arguments, pty.slavePath());
        const auto drain = [&] {
            pollfd ready{pty.descriptor(), POLLIN, 0};
            while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN)) {
                char bytes[4096];
                const ssize_t count = ::read(pty.descriptor(), bytes, sizeof bytes);
                if (count <= 0) return;
                terminal.append(bytes, count);
            }
        };
        // The terminal is read while velmo runs, so that it never waits for room on the line.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (process->state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline) {
            process->waitForFinished(20);
            drain();
        }
        if (process->state() != QProcess::NotRunning) return finish(*process, 0);
        drain();
        CommandRun run;
        run.code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        run.error = QString::fromUtf8(process->readAllStandardError());
        return run;
    }
};

TEST_P(OutputFilesTest, AreRefusedOrShownSafely)
{
    const OutputCase& c = GetParam();
    const QString file = c.setup == Setup::HostileNames ? writeFile(QStringLiteral("hostile.xml"), kHostileProcedure)
                                                        : procedure(QStringLiteral("class1-bf-stepwise.xml"));
    const QByteArray procedureBefore = readFile(file).toUtf8();
    std::unique_ptr<QProcess> holder;
    if (c.setup == Setup::Links) {
        ASSERT_TRUE(QFile::link(file, path("link.xml")));
        ASSERT_TRUE(QFile::link(m_folder.path(), path("linked")));
    }
    if (c.setup == Setup::AnotherRun) {
        // A run that waits in its first guide window: it holds its results file until it is killed.
        const QString script = writeFile(QStringLiteral("slow.txt"), "wait 60000\n");
        holder = startVelmo({"run", file, "--operator", script, "--simulate", "--results", path("held.xml")});
        for (int waited = 0; waited < 300 && !QFileInfo::exists(path("held.xml")); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(QFileInfo::exists(path("held.xml"))) << "the first run never stored its results";
    }

    QStringList arguments = {"run", file, "--standard", "EN 62353", "--operator", "auto", "--simulate"};
    for (QString argument : c.extra) arguments.append(argument.replace(QStringLiteral("@"), m_folder.path() + u'/'));
    QByteArray terminal;
    const CommandRun run = runOnATerminal(arguments, terminal);
    EXPECT_EQ(run.code, c.code) << terminal.toStdString() << run.error.toStdString();
    EXPECT_EQ(readFile(file).toUtf8(), procedureBefore) << "the procedure is never written";

    if (c.setup == Setup::HostileNames) {
        EXPECT_TRUE(terminal.contains(c.message)) << terminal.toStdString();
        EXPECT_TRUE(terminal.contains("Earth \\x9B2J: 1 test")) << terminal.toStdString();
        // Nothing of the names commands the terminal: the only escapes are velmo's own colours.
        QByteArray rest = terminal;
        for (const char* colour : {"\033[32m", "\033[0m"}) rest.replace(colour, "");
        for (const char control : {'\033', '\r', '\x7f'}) EXPECT_FALSE(rest.contains(control)) << int(control);
        for (const char* c1 : {"\xc2\x9b", "\xc2\x9d", "\xc2\x9c"}) EXPECT_FALSE(rest.contains(c1)) << c1;
        return;
    }
    const QString message = QString::fromLatin1(c.message).replace(QStringLiteral("@"), m_folder.path() + u'/');
    QString expected = message;
    if (holder) expected = message.arg(holder->processId());
    EXPECT_TRUE(run.error.contains(QStringLiteral("velmo run: ") + expected)) << run.error.toStdString();
    EXPECT_EQ(run.error.count(u'\n'), 1) << run.error.toStdString();
    if (holder) {
        holder->kill();
        holder->waitForFinished();
        const CommandRun after = velmo(arguments);
        EXPECT_EQ(after.code, 0) << "the lock of a killed run is no lock: " << after.error.toStdString();
    } else {
        EXPECT_FALSE(QFileInfo::exists(path("class1-bf-stepwise.results.xml")));
    }
}

const OutputCase outputCases[] = {
    {"ResultsAndReportInOneFile", Setup::None, {"--results", "@same.html", "--report", "@same.html"}, 2,
     "the report @same.html and the results file @same.html are the same file"},
    {"ResultsAndJUnitInOneFile", Setup::None, {"--results", "@out.xml", "--junit", "@./out.xml"}, 2,
     "the JUnit file @./out.xml and the results file @out.xml are the same file"},
    {"ResultsOverTheProcedureThroughALink", Setup::Links, {"--results", "@link.xml"}, 2,
     "the results file @link.xml and the procedure @class1-bf-stepwise.xml are the same file"},
    {"ReportAndSimulatorLogThroughALinkedFolder", Setup::Links, {"--report", "@r.pdf", "--sim-log", "@linked/r.pdf"}, 2,
     "the simulator log @linked/r.pdf and the report @r.pdf are the same file"},
    {"ResultsOfAnotherRun", Setup::AnotherRun, {"--results", "@held.xml"}, 2,
     "the results file @held.xml is in use by another run (process %1)"},
    {"ControlCharactersOfNames", Setup::HostileNames, {}, 0, "Earth\\r\\x7F\\x9B8m\\x9D0;pwned\\x9C"},
};

INSTANTIATE_TEST_SUITE_P(Outputs, OutputFilesTest, testing::ValuesIn(outputCases),
                         [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

} // namespace
