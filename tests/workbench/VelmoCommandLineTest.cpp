// The velmo application run as a user runs it: its own process, a temporary registry store and
// log, no display.
#include "workbench/services/ReportDocument.h"

#include "platform/registry/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What one run left behind. The exit code stays -1 when the process did not end normally, which
// matches none of the codes the tests expect.
struct Outcome {
    int exitCode = -1;
    QByteArray output;
    QByteArray error;
};

// Each test gets its own temporary folder and so starts with no registry store, while the runs
// within one test share the store and see each other's changes.
class VelmoCommandLineTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Runs the application to its end and collects both output channels. Without a working
    // directory it runs in the test folder, so a plain "report.xml" means the file there.
    Outcome velmo(const QStringList& arguments, const QString& workingDirectory = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The same file that tests open directly through path("registry.sqlite3"), either to check
        // what a command wrote or to damage it.
        environment.insert(QStringLiteral("VELMO_REGISTRY"), path("registry.sqlite3"));
        environment.insert(QStringLiteral("VELMO_LOG"), path("velmo.log"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        // The rest of the caller's environment is inherited, so these must be taken out: a desktop
        // session or a chosen Qt platform would otherwise hide a command that needs a display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VELMO_LANG_DIR"})
            environment.remove(QString::fromLatin1(name));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory.isEmpty() ? folder.path() : workingDirectory);
        process.start(QStringLiteral(VELMO_APP_PATH), arguments);
        Outcome outcome;
        // Also false when the program could not be started, not only after the 60 seconds have run
        // out.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "velmo did not end normally: " << arguments.join(u' ').toStdString();
            process.kill();
            // Waits again after the kill so that the QProcess is not destroyed while its child
            // still runs.
            process.waitForFinished();
            return outcome;
        }
        outcome.exitCode = process.exitCode();
        outcome.output = process.readAllStandardOutput();
        outcome.error = process.readAllStandardError();
        return outcome;
    }

    QTemporaryDir folder;
};

constexpr char vornKey[] = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)";

// One command line and what it must answer. The texts are fragments to look for; HelpAndWrongUsage
// skips a null one.
struct UsageCase {
    const char* label;
    QStringList arguments;
    int exitCode;
    const char* inOutput;
    const char* inError;
};

// Help and version requests end with 0 and wrong usage with 2, which keeps usage errors apart from
// the 1 of a well-formed command that fails.
TEST_F(VelmoCommandLineTest, HelpAndWrongUsage)
{
    const QString key = QString::fromLatin1(vornKey);
    // 4294967296 and 0x100000000 are both 2^32, one more than 32 bits can hold. The r.xml of the
    // last row does not exist, yet the answer is the usage text and not a missing file.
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
        SCOPED_TRACE(c.label);
        const Outcome outcome = velmo(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.error.toStdString();
        if (c.inOutput) {
            EXPECT_TRUE(outcome.output.contains(c.inOutput)) << outcome.output.toStdString();
        }
        if (c.inError) {
            EXPECT_TRUE(outcome.error.contains(c.inError)) << outcome.error.toStdString();
        }
        // Complaints go to the error channel alone, so a caller that reads standard output never
        // takes them for data.
        if (c.exitCode != 0) {
            EXPECT_TRUE(outcome.output.isEmpty()) << outcome.output.toStdString();
        }
    }
}

TEST_F(VelmoCommandLineTest, RegistryValuesAreSetReadListedAndDeleted)
{
    const QString key = QString::fromLatin1(vornKey);
    // Line break, tab, backslash and non-ASCII letters are all in one value, because get must
    // print them unchanged and list must escape them.
    const QString text = QStringLiteral("<TemplateData>\n  Grüße Ω\t\\</TemplateData>");
    ASSERT_EQ(velmo({"registry", "set", key, "Configuration", "--text", text}).exitCode, 0);
    ASSERT_EQ(velmo({"registry", "set", key + "\\MTI", "A1234", "--dword", "-250"}).exitCode, 0);
    // Hex input covers the full unsigned range but is stored as a signed 32-bit number: 0xFFFFFFFE
    // is 4294967294, less 2^32 gives -2, which get and list print below.
    ASSERT_EQ(velmo({"registry", "set", key + "\\MTI", "B5", "--dword", "0xFFFFFFFE"}).exitCode, 0);
    // An empty name sets the key's unnamed value, which get reads when no name is given and list
    // shows as "(default)".
    ASSERT_EQ(velmo({"registry", "set", key, "", "--text", "unnamed"}).exitCode, 0);

    // Lower case on purpose: the value was set as "Configuration", and value names are found
    // regardless of case.
    const Outcome got = velmo({"registry", "get", key, "configuration"});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(got.output), text + u'\n') << "get prints the value as it is";
    EXPECT_EQ(velmo({"registry", "get", key + "\\MTI", "B5"}).output, "-2\n");
    EXPECT_EQ(velmo({"registry", "get", key}).output, "unnamed\n");

    // Reads the file past the command line, so a mistake that set and get share could not hide
    // here.
    const registry::RegistryStore store(path("registry.sqlite3").toStdString());
    EXPECT_EQ(store.value(vornKey + std::string("\\MTI"), "A1234"), registry::Value(std::int32_t{-250}))
        << "the command writes the store the plug-in reads";

    const Outcome listed = velmo({"registry", "list", key});
    EXPECT_EQ(listed.exitCode, 0);
    // Subkeys come first, marked by a trailing backslash, then one line per value with name, type
    // and data parted by tabs. Escaping the line break, tab and backslash in the data keeps a
    // value on its one line.
    EXPECT_EQ(QString::fromUtf8(listed.output),
              QStringLiteral("MTI\\\nConfiguration\ttext\t<TemplateData>\\n  Grüße Ω\\t\\\\</TemplateData>\n"
                             "(default)\ttext\tunnamed\n"));
    EXPECT_EQ(velmo({"registry", "list", key + "\\MTI"}).output, "A1234\tdword\t-250\nB5\tdword\t-2\n");

    EXPECT_EQ(velmo({"registry", "delete", key + "\\MTI", "A1234"}).exitCode, 0);
    const Outcome gone = velmo({"registry", "get", key + "\\MTI", "A1234"});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_TRUE(gone.error.contains("no value \"A1234\"")) << gone.error.toStdString();

    // Without a value name, delete removes the key itself. MTI still holds B5 at this point, so
    // the check below covers a subkey that is not empty.
    EXPECT_EQ(velmo({"registry", "delete", key}).exitCode, 0);
    const Outcome noKey = velmo({"registry", "list", key + "\\MTI"});
    EXPECT_EQ(noKey.exitCode, 1) << "deleting a key deletes its subkeys";
    EXPECT_TRUE(noKey.error.contains("no key")) << noKey.error.toStdString();
}

// Well-formed commands that cannot be carried out end with 1. Nothing has been set in this test,
// so asking for a value under an absent key also reports "no value" and not "no key".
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
    // This loop uses inError without a null check, so each row above needs an error text.
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome outcome = velmo(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_TRUE(outcome.error.contains(c.inError)) << outcome.error.toStdString();
    }

    QFile damaged(path("registry.sqlite3"));
    // Opening with WriteOnly truncates, so the file is exactly 2048 bytes of a single letter,
    // which is no SQLite database. Any other size after the run would mean that the command had
    // repaired or replaced it.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(2048, 'z'));
    damaged.close();
    const Outcome outcome = velmo({"registry", "get", key, "Configuration"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.error.contains("registry.sqlite3")) << "the message names the store file";
    EXPECT_EQ(QFileInfo(damaged.fileName()).size(), 2048) << "a damaged store is left as it is";
}

TEST_F(VelmoCommandLineTest, RendersASavedReportWithoutADisplay)
{
    // The report is built and saved in the test's own process; the application then sees only the
    // file, as it would with a user's saved report.
    workbench::ReportDocument report;
    report.applySetting(5, 7);
    report.addTable(QStringLiteral("<+560|<2240|>+1600;"), QStringLiteral("|{\\i\\b Result:}|{\\i\\b Value};"),
                    QStringLiteral("|      Resistance|0.12;"));
    QString problem;
    ASSERT_TRUE(report.save(path("report.xml"), problem)) << problem.toStdString();

    // Started from another folder, with paths relative to it.
    QDir(folder.path()).mkdir(QStringLiteral("elsewhere"));
    const QString elsewhere = path("elsewhere");
    // "../report.xml" resolves only against the caller's folder, so the run fails if the
    // application changes directory or takes paths relative to its own location.
    const Outcome text = velmo({"report", "render", "../report.xml", "--text"}, elsewhere);
    EXPECT_EQ(text.exitCode, 0) << text.error.toStdString();
    EXPECT_TRUE(text.output.contains("Resistance")) << text.output.toStdString();

    EXPECT_EQ(velmo({"report", "render", "../report.xml", "--html", "out.html"}, elsewhere).exitCode, 0);
    QFile html(folder.filePath(QStringLiteral("elsewhere/out.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(html.readAll().contains("Resistance"));

    // Runs in the test folder again, so both names are relative to it. A PDF file begins with
    // "%PDF-", and checking these five bytes avoids depending on the rendered content.
    const Outcome pdf = velmo({"report", "render", "report.xml", "--pdf", "out.pdf"});
    EXPECT_EQ(pdf.exitCode, 0) << pdf.error.toStdString();
    QFile pdfFile(path("out.pdf"));
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");

    // The arguments are valid and only the file is absent, hence 1 and not 2.
    const Outcome missing = velmo({"report", "render", "missing.xml", "--text"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.error.contains("missing.xml")) << missing.error.toStdString();
}

} // namespace
