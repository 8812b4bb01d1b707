// The velmo application run as a user runs it: its own process, a temporary registry store and
// log, no display.
#include "workbench/services/report/ReportDocument.h"

#include "platform/registry/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "SmallFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The exit code stays -1 when the process could not be started, crashed or ran too long. No test
// expects -1, so such a run also fails the caller's check of the code.
struct Outcome {
    int exitCode = -1;
    QByteArray output;
    QByteArray error;
};

// Each test gets its own fixture object and so its own folder, which is removed with it. Within
// one test all commands share that folder, so a value set by one process can be read by the next.
class VelmoCommandLineTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no command is started with
    // paths in a folder that was never created.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    Outcome velmo(const QStringList& arguments, const QString& workingDirectory = {}) const
    {
        return run(QStringLiteral(VELMO_APP_PATH), arguments, workingDirectory);
    }

    // Starts a program in the prepared environment and waits for its end. velmo() passes the
    // application itself, while velmoBytes() and the redirection test pass a shell that turns into
    // the application by exec.
    Outcome run(const QString& program, const QStringList& arguments, const QString& workingDirectory = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These entries replace inherited ones of the same name, so the commands work on the
        // test's store and log rather than on the user's.
        environment.insert(QStringLiteral("VELMO_REGISTRY"), path("registry.sqlite3"));
        environment.insert(QStringLiteral("VELMO_LOG"), path("velmo.log"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        // Inherited values are taken out because the results would otherwise depend on the desktop
        // and settings of whoever runs the tests.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VELMO_LANG_DIR"})
            environment.remove(QString::fromLatin1(name));
        QProcess process;
        process.setProcessEnvironment(environment);
        // With no directory given, relative names such as "report.xml" resolve inside the
        // temporary folder.
        process.setWorkingDirectory(workingDirectory.isEmpty() ? folder.path() : workingDirectory);
        process.start(program, arguments);
        Outcome outcome;
        // waitForFinished() returns false both after 60 seconds and when the program could not be
        // started. A crash ends the wait normally and shows only in exitStatus(), hence the second
        // condition.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            // ADD_FAILURE records the failure without returning. The ASSERT macros return without
            // a value and so cannot be used in a function that returns an Outcome.
            ADD_FAILURE() << "velmo did not end normally: " << arguments.join(u' ').toStdString();
            process.kill();
            // Waits for the killed process to be gone before the QProcess object is destroyed.
            process.waitForFinished();
            return outcome;
        }
        outcome.exitCode = process.exitCode();
        outcome.output = process.readAllStandardOutput();
        outcome.error = process.readAllStandardError();
        return outcome;
    }

    // velmo with arguments that are bytes, not necessarily UTF-8: QProcess can only pass text, so a
    // shell puts each argument together from octal escapes.
    Outcome velmoBytes(const QList<QByteArray>& arguments) const
    {
        // With "sh -c script path", the path becomes $0. exec replaces the shell by velmo, so the
        // exit code and both streams are velmo's own.
        QString script = QStringLiteral("exec \"$0\"");
        for (const QByteArray& argument : arguments) {
            QString octal;
            // The cast keeps bytes above 0x7F from turning negative: 0xE9 is 233 and gives \351.
            // The width is fixed at three digits so that a digit in the next byte's place cannot
            // be read as part of this escape.
            for (const char c : argument) octal += QStringLiteral("\\%1").arg(uint(static_cast<unsigned char>(c)), 3, 8, QChar(u'0'));
            // The double quotes keep the result one argument, even when it is empty or has spaces.
            // Command substitution drops trailing newlines, so an argument that ends in one cannot
            // be passed this way.
            script += QStringLiteral(" \"$(printf '%1')\"").arg(octal);
        }
        return run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(VELMO_APP_PATH)});
    }

    QTemporaryDir folder;
};

constexpr char vornKey[] = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)";

// One command line with its expected result. A null inOutput or inError means that
// HelpAndWrongUsage makes no search in that stream.
struct UsageCase {
    const char* label;
    QStringList arguments;
    int exitCode;
    const char* inOutput;
    const char* inError;
};

// Help that was asked for goes to standard output with code 0; wrong usage goes to standard error
// with code 2. The two "too large" cases are the same number, 2^32 = 4294967296 = 0x100000000, the
// first that does not fit into 32 bits.
TEST_F(VelmoCommandLineTest, HelpAndWrongUsage)
{
    const QString key = QString::fromLatin1(vornKey);
    const UsageCase cases[] = {
        {"help", {"--help"}, 0, "usage: velmo <group>", nullptr},
        {"version", {"--version"}, 0, "velmo ", nullptr},
        {"group help", {"registry", "--help"}, 0, "velmo registry set KEY NAME", nullptr},
        {"report help", {"report", "-h"}, 0, "velmo report render FILE", nullptr},
        {"nothing", {}, 2, nullptr, "usage: velmo"},
        {"unknown group", {"teleport"}, 2, nullptr, "unknown command group \"teleport\""},
        {"registry alone", {"registry"}, 2, nullptr, "usage: velmo registry"},
        {"unknown registry command", {"registry", "copy", key}, 2, nullptr, "usage: velmo registry"},
        {"list without key", {"registry", "list"}, 2, nullptr, "usage: velmo registry"},
        {"set without type", {"registry", "set", key, "LastMTI", "A1"}, 2, nullptr, "usage: velmo registry"},
        {"set with unknown type", {"registry", "set", key, "LastMTI", "--float", "1"}, 2, nullptr, "usage"},
        {"dword that is no number", {"registry", "set", key, "n", "--dword", "ten"}, 2, nullptr, "\"ten\" is not a 32-bit"},
        {"dword too large", {"registry", "set", key, "n", "--dword", "4294967296"}, 2, nullptr, "is not a 32-bit"},
        {"hex dword too large", {"registry", "set", key, "n", "--dword", "0x100000000"}, 2, nullptr, "is not a 32-bit"},
        {"unknown root", {"registry", "list", "HKEY_NOWHERE\\Software"}, 2, nullptr, "HKEY_NOWHERE"},
        {"empty key component", {"registry", "get", "HKLM\\Software\\\\x", "n"}, 2, nullptr, "velmo registry:"},
        {"report without output choice", {"report", "render", "r.xml"}, 2, nullptr, "usage: velmo report"},
    };
    for (const UsageCase& c : cases) {
        // Adds the label to each failure message in this round, since the checks below are shared
        // by all cases.
        SCOPED_TRACE(c.label);
        const Outcome outcome = velmo(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.error.toStdString();
        if (c.inOutput) {
            EXPECT_TRUE(outcome.output.contains(c.inOutput)) << outcome.output.toStdString();
        }
        if (c.inError) {
            EXPECT_TRUE(outcome.error.contains(c.inError)) << outcome.error.toStdString();
        }
        // A refused command must leave standard output empty, so that a script reading it does not
        // take an error text for a result.
        if (c.exitCode != 0) {
            EXPECT_TRUE(outcome.output.isEmpty()) << outcome.output.toStdString();
        }
    }
}

// Every step is a process of its own, so a value that is read back must have gone through the
// store file.
TEST_F(VelmoCommandLineTest, RegistryValuesAreSetReadListedAndDeleted)
{
    const QString key = QString::fromLatin1(vornKey);
    // Holds a newline, a tab, a backslash and letters outside ASCII: get must print them
    // unchanged, while list must escape the first three.
    const QString text = QStringLiteral("<TemplateData>\n  Grüße Ω\t\\</TemplateData>");
    ASSERT_EQ(velmo({"registry", "set", key, "Configuration", "--text", text}).exitCode, 0);
    ASSERT_EQ(velmo({"registry", "set", key + "\\MTI", "A1234", "--dword", "-250"}).exitCode, 0);
    // Hexadecimal input may use all 32 bits but is read back as signed: 0xFFFFFFFE is 4294967294,
    // and less 2^32 that is -2.
    ASSERT_EQ(velmo({"registry", "set", key + "\\MTI", "B5", "--dword", "0xFFFFFFFE"}).exitCode, 0);
    // The empty name stands for the key's default value, which get reads when no name is given and
    // list shows as "(default)".
    ASSERT_EQ(velmo({"registry", "set", key, "", "--text", "unnamed"}).exitCode, 0);

    // The name was set as "Configuration", so this lookup shows that case does not matter. The
    // listing below still has the spelling used when it was set.
    const Outcome got = velmo({"registry", "get", key, "configuration"});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(got.output), text + u'\n') << "get prints the value as it is";
    EXPECT_EQ(velmo({"registry", "get", key + "\\MTI", "B5"}).output, "-2\n");
    EXPECT_EQ(velmo({"registry", "get", key}).output, "unnamed\n");

    // Opens the file that VELMO_REGISTRY named for the commands, this time through the store class
    // in the test process.
    const registry::RegistryStore store(path("registry.sqlite3").toStdString());
    EXPECT_EQ(store.value(vornKey + std::string("\\MTI"), "A1234"), registry::Value(std::int32_t{-250}))
        << "the command writes the store the plug-in reads";

    const Outcome listed = velmo({"registry", "list", key});
    EXPECT_EQ(listed.exitCode, 0);
    // Subkeys come first, marked by a trailing backslash, then one line for each value with name,
    // type and data parted by tabs. Escaping newlines and tabs in the data keeps a value on one
    // line and its columns countable.
    EXPECT_EQ(QString::fromUtf8(listed.output),
              QStringLiteral("MTI\\\nConfiguration\ttext\t<TemplateData>\\n  Grüße Ω\\t\\\\</TemplateData>\n"
                             "(default)\ttext\tunnamed\n"));
    EXPECT_EQ(velmo({"registry", "list", key + "\\MTI"}).output, "A1234\tdword\t-250\nB5\tdword\t-2\n");

    EXPECT_EQ(velmo({"registry", "delete", key + "\\MTI", "A1234"}).exitCode, 0);
    const Outcome gone = velmo({"registry", "get", key + "\\MTI", "A1234"});
    // A request that is well formed but finds nothing ends with 1, as distinct from 2 for wrong
    // usage.
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_TRUE(gone.error.contains("no value \"A1234\"")) << gone.error.toStdString();

    // Without a value name, delete removes the whole key. The listing that follows asks for the
    // MTI subkey, which still held B5 until then.
    EXPECT_EQ(velmo({"registry", "delete", key}).exitCode, 0);
    const Outcome noKey = velmo({"registry", "list", key + "\\MTI"});
    EXPECT_EQ(noKey.exitCode, 1) << "deleting a key deletes its subkeys";
    EXPECT_TRUE(noKey.error.contains("no key")) << noKey.error.toStdString();
}

// Well-formed commands that cannot be carried out. The first loop runs on a store in which nothing
// was set; the damaged store comes last because it makes later commands in this folder fail.
TEST_F(VelmoCommandLineTest, RegistryFailures)
{
    const QString key = QString::fromLatin1(vornKey);
    const UsageCase cases[] = {
        {"missing value", {"registry", "get", key, "Nothing"}, 1, nullptr, "velmo registry: no value \"Nothing\""},
        {"missing key", {"registry", "list", key + "\\Nothing"}, 1, nullptr, "no key"},
        {"delete missing value", {"registry", "delete", key, "Nothing"}, 1, nullptr, "no value"},
        {"delete missing key", {"registry", "delete", key + "\\Nothing"}, 1, nullptr, "no key"},
        {"delete a root", {"registry", "delete", "HKEY_CURRENT_USER"}, 1, nullptr, "cannot be deleted"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome outcome = velmo(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_TRUE(outcome.error.contains(c.inError)) << outcome.error.toStdString();
    }

    // Opening with WriteOnly truncates the file, so 2048 bytes of 'z' replace the database, and
    // they lack the header SQLite looks for. The file is closed before the command runs so that
    // the bytes are written out.
    QFile damaged(path("registry.sqlite3"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(2048, 'z'));
    damaged.close();
    const Outcome outcome = velmo({"registry", "get", key, "Configuration"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.error.contains("registry.sqlite3")) << "the message names the store file";
    // An unchanged size shows that the command did not put a new, empty store in place of the
    // damaged one.
    EXPECT_EQ(QFileInfo(damaged.fileName()).size(), 2048) << "a damaged store is left as it is";
}

TEST_F(VelmoCommandLineTest, RendersASavedReportWithoutADisplay)
{
    workbench::ReportDocument report;
    report.applySetting(5, 7);
    report.addTable(QStringLiteral("<+560|<2240|>+1600;"), QStringLiteral("|{\\i\\b Result:}|{\\i\\b Value};"),
                    QStringLiteral("|      Resistance|0.12;"));
    QString problem;
    // The report is written by this process and read by velmo, so the saved file is all that
    // passes between them.
    ASSERT_TRUE(report.save(path("report.xml"), problem)) << problem.toStdString();

    // Started from another folder, with paths relative to it.
    QDir(folder.path()).mkdir(QStringLiteral("elsewhere"));
    // "../report.xml" is found, and "out.html" lands in "elsewhere", only if velmo resolves both
    // against its working directory.
    const QString elsewhere = path("elsewhere");
    const Outcome text = velmo({"report", "render", "../report.xml", "--text"}, elsewhere);
    EXPECT_EQ(text.exitCode, 0) << text.error.toStdString();
    EXPECT_TRUE(text.output.contains("Resistance")) << text.output.toStdString();

    EXPECT_EQ(velmo({"report", "render", "../report.xml", "--html", "out.html"}, elsewhere).exitCode, 0);
    QFile html(folder.filePath(QStringLiteral("elsewhere/out.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(html.readAll().contains("Resistance"));

    const Outcome pdf = velmo({"report", "render", "report.xml", "--pdf", "out.pdf"});
    EXPECT_EQ(pdf.exitCode, 0) << pdf.error.toStdString();
    QFile pdfFile(path("out.pdf"));
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes; the check goes no further into the content.
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");

    const Outcome missing = velmo({"report", "render", "missing.xml", "--text"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.error.contains("missing.xml")) << missing.error.toStdString();
}

} // namespace

namespace {

// The ASSERT needs a function that returns void, and on failure it leaves only this function. The
// calling test goes on, marked as failed.
void saveReport(const QString& file)
{
    workbench::ReportDocument report;
    report.applySetting(5, 7);
    report.addTable(QStringLiteral("<+560|<2240;"), QStringLiteral("|{\\b Result:};"), QStringLiteral("|Resistance;"));
    QString problem;
    ASSERT_TRUE(report.save(file, problem)) << problem.toStdString();
}

// The text for an unreadable file differs from the content the test expects, so a missing file is
// not taken for a kept one.
QByteArray contentOf(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
}

// Rendering over an existing file on a full disk must leave the old content whole, report the
// system's reason and leave no partial file beside it.
TEST_F(VelmoCommandLineTest, ARenderedReportThatDoesNotFitFailsAndKeepsTheOldFile)
{
    SmallFileSystem disk(64);
    // Where the small file system cannot be mounted the test is skipped, since it would have no
    // disk to fill.
    if (!disk.mounted()) GTEST_SKIP() << disk.skipReason().toStdString();
    saveReport(path("report.xml"));
    const QString out = disk.filePath(QStringLiteral("out.pdf"));
    // With pages of 4096 bytes, 61000 bytes take 15 pages, or 61440 of the 65536 bytes, so 4096
    // remain. The new PDF therefore has to run out of space while the old file still exists.
    const QByteArray old(61000, 'o'); // leaves one page of the 64 KiB free
    {
        // The inner block closes the file, and so flushes it, before the command starts.
        QFile previous(out);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        ASSERT_EQ(previous.write(old), old.size());
    }
    const Outcome pdf = velmo({"report", "render", path("report.xml"), "--pdf", out});
    EXPECT_EQ(pdf.exitCode, 1);
    EXPECT_EQ(pdf.error.trimmed().toStdString(), ("velmo report: " + out + ": No space left on device").toStdString());
    EXPECT_EQ(contentOf(out), old);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also fail
    // this check.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.pdf"});

    // /dev/full can be opened, but each write to it fails with "No space left on device", so this
    // needs no full disk.
    const Outcome full = velmo({"report", "render", path("report.xml"), "--html", "/dev/full"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.error.trimmed().toStdString(), "velmo report: /dev/full: No space left on device");
}

// A command whose result is lost must not end with 0, or a script would take the empty result for
// a good one.
TEST_F(VelmoCommandLineTest, OutputThatCannotBeWrittenFailsTheCommand)
{
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    saveReport(path("report.xml"));
    ASSERT_EQ(velmo({"registry", "set", vornKey, "LastMTI", "--text", "A1"}).exitCode, 0);
    struct Case {
        const char* label;
        // Text for the shell, not a list of arguments. The key needs its single quotes because the
        // shell would otherwise interpret the backslashes and parentheses.
        const char* arguments;
    };
    constexpr Case cases[] = {
        {"rendered report", "report render report.xml --text"},
        {"registry value", "registry get 'HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)' LastMTI"},
        {"group help", "report --help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // %1 is put in unquoted so that the shell splits it into arguments. The redirection is the
        // shell's work, and velmo inherits the full device as its standard output.
        const QString script = QStringLiteral("exec \"$0\" %1 > /dev/full").arg(QString::fromLatin1(c.arguments));
        const Outcome outcome = run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(VELMO_APP_PATH)});
        EXPECT_EQ(outcome.exitCode, 1) << outcome.error.toStdString();
        // The comparison is exact: the same single line is expected for a report, a value and a
        // help text.
        EXPECT_EQ(outcome.error, "velmo: the output could not be written to standard output\n") << outcome.error.toStdString();
    }
    // The same commands with somewhere to write to succeed.
    EXPECT_EQ(velmo({"report", "render", "report.xml", "--text"}).exitCode, 0);
}

TEST_F(VelmoCommandLineTest, ArgumentsKeepTheirBytes)
{
    saveReport(path("report.xml"));
    const QByteArray folderBytes = QFile::encodeName(folder.path());

    // A file name that is not UTF-8 reaches the file system byte for byte, in and out.
    const QByteArray latin1Name = folderBytes + "/caf\xe9.html";
    const Outcome rendered = velmoBytes({"report", "render", QFile::encodeName(path("report.xml")), "--html", latin1Name});
    EXPECT_EQ(rendered.exitCode, 0) << rendered.error.toStdString();
    struct stat status {};
    // stat() gets the raw bytes, without a conversion through QString that could change the name
    // being checked.
    EXPECT_EQ(::stat(latin1Name.constData(), &status), 0) << "the file has exactly the given name";
    const QByteArray latin1Report = folderBytes + "/r\xe9port.xml";
    // From here on the report exists only under the name with the raw byte, so the next command
    // cannot succeed by way of the old one.
    ASSERT_EQ(::rename(QFile::encodeName(path("report.xml")).constData(), latin1Report.constData()), 0);
    const Outcome read = velmoBytes({"report", "render", latin1Report, "--text"});
    EXPECT_EQ(read.exitCode, 0) << read.error.toStdString();
    EXPECT_TRUE(read.output.contains("Resistance"));
    EXPECT_EQ(::unlink(latin1Name.constData()), 0);
    EXPECT_EQ(::unlink(latin1Report.constData()), 0);

    // Where an argument becomes stored text, one that is not UTF-8 is refused.
    const QByteArray key = vornKey;
    struct Refused {
        const char* label;
        QList<QByteArray> arguments;
        const char* message;
    };
    // Each case has one bad argument. 0xFC and 0xFF do not occur in UTF-8, 0xC0 0xAF is an
    // overlong form of "/", and a final 0xE9 is a sequence cut short.
    const Refused cases[] = {
        {"key", {"registry", "set", key + "\\M\xfc", "LastMTI", "--text", "A1"}, "the key \"" },
        {"value name", {"registry", "set", key, "Last\xff", "--text", "A1"}, "the value name \""},
        {"text", {"registry", "set", key, "LastMTI", "--text", "A\xc0\xaf"}, "the text \""},
        {"device", {"ports", "assign", "VORN\xe9", "/dev/ttyS0"}, "the device identifier \""},
        {"path", {"ports", "assign", "VORN(IN)", "/dev/tty\xe9"}, "the path \""},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome outcome = velmoBytes(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_TRUE(outcome.error.contains(c.message)) << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains("is not valid UTF-8 text")) << outcome.error.toStdString();
    }
    // Three of the refused commands would have set a value at or below this key. Its absence shows
    // that they were refused before anything was stored.
    EXPECT_FALSE(registry::RegistryStore(path("registry.sqlite3").toStdString()).keyExists(std::string(vornKey)));
}

} // namespace
