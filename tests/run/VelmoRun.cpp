/*
 * Runs the real velmo program as a child process in a scratch folder and reads back what it left
 * there. Arguments go through withResults, which may add a results file, and each child gets
 * processEnvironment, built from the test's own environment with desktop and data settings
 * replaced. The files it writes are then turned into plain values to compare: result rows, outcome
 * names per test number, the stored run state and counts of simulator log lines. SetUp must
 * succeed before a test launches anything else, because it registers the plug-in and installs the
 * template through velmo itself.
 */
#include "VelmoRun.h"

#include "SimulatorLog.h"

#include "platform/automation/ComObject.h"
#include "workbench/app/HostRegistration.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/run/Procedure.h"
#include "workbench/run/RunStandards.h"
#include "workbench/services/xml/XmlDocument.h"

#include <QFile>
#include <QStandardPaths>
#include <QProcessEnvironment>

namespace {

// Starts from the inherited environment so that PATH and the like still work. Qt is sent to its
// offscreen platform and the display variables go, so a run needs no desktop and opens no window
// on one.
QProcessEnvironment runEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VORN_TIME_SCALE"), QString::fromLatin1(VelmoRunTest::timeScale));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

} // namespace

void VelmoRunTest::SetUp()
{
    // The folder is checked first because the launches below use it as working directory and data
    // home. A failed ASSERT leaves SetUp at once, and GoogleTest then skips the test body.
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_EQ(velmo({"plugin", "register", QStringLiteral(VELMOVORN_LIBRARY)}).code, 0);
    ASSERT_EQ(velmo({"template", "install", QStringLiteral(VELMO_EXAMPLES_DIR "/template-data.xml")}).code, 0);
    ASSERT_EQ(workbench::registerHostClasses(), S_OK);
}

// GoogleTest calls this even after a failed SetUp, so it can run when registration was never
// reached.
void VelmoRunTest::TearDown()
{
    workbench::revokeHostClasses();
}

QProcessEnvironment VelmoRunTest::processEnvironment() const
{
    QProcessEnvironment environment = runEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    // runsFolder() spells out data/velmo/runs, so this folder name and that path must change
    // together.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("VELMO_RESULTS_DB"));
    // Replaces the default scale set by runEnvironment; useTimeScale therefore affects processes
    // started after it, not those already running.
    environment.insert(QStringLiteral("VORN_TIME_SCALE"), QString::fromLatin1(m_timeScale));
    return environment;
}

// Finds the procedure as the first argument that is neither an option nor an option's value. For
// run a.xml --standard "EN 62353" it appends --results a.results.xml. Other subcommands, and a run
// without a procedure, pass through unchanged.
QStringList VelmoRunTest::withResults(const QStringList& arguments) const
{
    if (!m_resultsBesideTheProcedure || arguments.value(0) != u"run") return arguments;
    QString procedureFile;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--results" || argument.startsWith(u"--results=")) return arguments;
        // The ++i inside the condition below steps over a separate value; --name=value holds its
        // own and skips nothing. A new option that takes no value needs an exemption like the one
        // for --simulate, or the argument after it, perhaps the procedure, is swallowed.
        if (argument.startsWith(u"--")) {
            // The options that take a value; --simulate takes a scenario only when it ends in .scn.
            // An option without its value is wrong usage, which the run is to see as it is.
            if (!argument.contains(u'=') && argument != u"--simulate" && ++i >= arguments.size()) return arguments;
            else if (argument == u"--simulate" && arguments.value(i + 1).endsWith(u".scn")) ++i;
            continue;
        }
        if (procedureFile.isEmpty()) procedureFile = argument;
    }
    if (procedureFile.isEmpty()) return arguments;
    QString base = procedureFile;
    // The ending is matched in any case, so A.XML gives A.results.xml; a name without it keeps its
    // full text before the suffix.
    if (base.endsWith(u".xml", Qt::CaseInsensitive)) base.chop(4);
    return arguments + QStringList{QStringLiteral("--results"), base + QStringLiteral(".results.xml")};
}

std::unique_ptr<QProcess> VelmoRunTest::startVelmo(const QStringList& arguments, const QString& outputFile) const
{
    return VelmoCommand::start(withResults(arguments), processEnvironment(), m_folder.path(), outputFile);
}

// Pass an absolute path: the file is opened here and by the child, whose working directory is the
// scratch folder.
CommandRun VelmoRunTest::velmoBesideItsTrace(const QStringList& arguments, const QString& file, int limit) const
{
    QProcessEnvironment traced = processEnvironment();
    traced.insert(QStringLiteral("VELMO_COMMS_TRACE"), file);
    QProcess process;
    process.setProcessEnvironment(traced);
    process.setWorkingDirectory(m_folder.path());
    // Appending, as the trace does: every write lands at the end of the file, whoever makes it.
    process.setStandardOutputFile(file, QIODevice::Append);
    process.start(QStringLiteral(VELMO_APP_PATH), withResults(arguments));
    EXPECT_TRUE(process.waitForStarted()) << "velmo " << arguments.join(u' ').toStdString() << " did not start";
    CommandRun run = VelmoCommand::finish(process, limit);
    // Standard output went to the file, so the output is filled from there instead of from the
    // process.
    run.output = readFile(file);
    return run;
}

CommandRun VelmoRunTest::velmo(const QStringList& arguments, int limit) const
{
    const std::unique_ptr<QProcess> process = startVelmo(arguments);
    return VelmoCommand::finish(*process, limit);
}

QString VelmoRunTest::writeFile(const QString& name, const QByteArray& content) const
{
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    // The QFile closes as it goes out of scope, so the content is flushed before the caller uses
    // the path.
    return file.fileName();
}

QString VelmoRunTest::readFile(const QString& name) const
{
    // QTemporaryDir::filePath does not accept absolute paths, so those bypass path().
    QFile file(name.startsWith(u'/') ? name : path(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QString VelmoRunTest::procedure(const QString& name) const
{
    QFile source(QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/") + name);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << name.toStdString();
    QByteArray text = source.readAll();
    // The first top-level element when it is the workbench's inspection, up to the next one.
    const qsizetype start = text.indexOf("  <TestElement PlugInID=\"Velmo\"");
    // With no inspection found, end stays -1: the check below fails the test and the text is
    // written uncut.
    const qsizetype end = start < 0 ? -1 : text.indexOf("  </TestElement>\n", start);
    EXPECT_GE(end, 0) << name.toStdString() << " begins with no inspection";
    // sizeof counts the terminating null, hence the -1; the closing tag and its line break are
    // removed with the element.
    if (end >= 0) text.remove(start, end - start + qsizetype(sizeof "  </TestElement>\n") - 1);
    return writeFile(name, text);
}

QString VelmoRunTest::procedureAsShipped(const QString& name) const
{
    QFile source(QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/") + name);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << name.toStdString();
    return writeFile(name, source.readAll());
}

QString VelmoRunTest::scenario(const QString& name)
{
    return QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/") + name;
}

// Fatal assertions need a void function, so each step uses EXPECT and then returns the empty list,
// keeping later steps off a missing value.
std::vector<workbench::ResultRow> VelmoRunTest::loadResults(const QString& file, const QString& standard) const
{
    QString problem;
    const auto loaded = workbench::Procedure::load(file, problem);
    EXPECT_TRUE(loaded) << problem.toStdString();
    std::vector<workbench::ResultRow> rows;
    if (!loaded) return rows;
    EXPECT_TRUE(loaded->problems().isEmpty()) << loaded->problems().join(u'\n').toStdString();
    const auto available = workbench::RunStandards::readFile(QStringLiteral(VELMO_EXAMPLES_DIR "/standards.xml"), problem);
    // When the standards file cannot be read, choose is skipped and problem keeps the reader's
    // message for the check below.
    const auto chosen = available ? workbench::RunStandards::choose(*available, {standard}, problem) : std::nullopt;
    EXPECT_TRUE(chosen) << problem.toStdString();
    if (!chosen) return rows;
    const auto selected = workbench::RunStandards::collection(*chosen);
    int number = 1;
    for (const ComPtr<ITestElement>& element : loaded->elements())
        for (workbench::ResultRow& row :
             workbench::ResultRow::rowsOf(element.get(), selected.get(), &loaded->causes(), {}, number))
            rows.push_back(std::move(row));
    return rows;
}

// Sequence rows are left out; if two rows share a number, the later one wins.
std::map<int, QString> VelmoRunTest::outcomes(const std::vector<workbench::ResultRow>& rows)
{
    std::map<int, QString> found;
    for (const workbench::ResultRow& row : rows)
        if (!row.sequence) found[row.number] = workbench::outcomeName(row.outcome);
    return found;
}

// The bracketed answers tell apart the ways of finding no run, while an empty string means a Run
// element without a State.
QString VelmoRunTest::storedState(const QString& file) const
{
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    if (FAILED(document->loadFile(file))) return QStringLiteral("(not XML)");
    ComPtr<IXmlElement> root;
    if (FAILED(document->get_DocumentElement(root.put())) || !root) return QStringLiteral("(empty)");
    for (const ComPtr<IXmlElement>& child : workbench::fwxml::childElements(root.get()))
        if (workbench::fwxml::nameOf(child.get()) == u"Run")
            return QString::fromStdU16String(workbench::fwxml::attribute(child.get(), u"State").value_or(u""));
    return QStringLiteral("(no run)");
}

QString VelmoRunTest::lintedAgainstTheJUnitSchema(const QString& file)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // A missing tool is returned as a message, since an empty string would read as a valid file.
    if (xmllint.isEmpty()) return QStringLiteral("xmllint (libxml2-utils, scripts/install-deps) is missing");
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"), QStringLiteral(VELMO_JUNIT_SCHEMA), file});
    if (!lint.waitForFinished(30000)) return QStringLiteral("xmllint did not end");
    return lint.exitCode() == 0 ? QString() : QString::fromUtf8(lint.readAllStandardError());
}

int VelmoRunTest::logCount(const QString& log, const QString& text) const
{
    // A received command counts once however often the session had to send it.
    const QString received = QStringLiteral("RX ");
    if (text.startsWith(received)) {
        // For "RX STST,410," the prefix is cut and the commands containing "STST,410," are
        // counted.
        const QString command = text.mid(received.size());
        return static_cast<int>(SimulatorLog::commands(log).filter(command).size());
    }
    int count = 0;
    for (const SimulatorLogLine& line : SimulatorLog::read(log))
        if ((line.kind + u' ' + line.text).contains(text)) ++count;
    return count;
}
