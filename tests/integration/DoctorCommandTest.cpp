// velmo doctor run as a user runs it, in its own process against a registry store of its own: what
// it finds wrong on a station, line by line, and that it changes nothing.
#include "VelmoCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test runs the velmo program in a process of its own and judges its exit code and the line
// printed for one check. The runs of a test share the store file in the temporary folder:
// preparing commands write it and doctor then reads it, so their order matters. The environment is
// built afresh for each run, with a test's own settings put in last. GoogleTest makes a new
// fixture for each test, so no store passes from one test to the next.
class DoctorCommandTest : public testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString store() const { return m_folder.filePath(QStringLiteral("registry.sqlite3")); }

    CommandRun velmo(const QStringList& arguments, const QStringList& settings = {}) const
    {
        QProcessEnvironment environment = VelmoCommand::environmentIn(m_folder.path());
        // Taken out before the settings below go in, so a case that passes DISPLAY=:97 still gets
        // it, while the other runs see none of these variables.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VELMO_LANGUAGE", "VELMO_LANG_DIR",
                                 "XDG_RUNTIME_DIR", "QT_LOGGING_RULES"})
            environment.remove(QString::fromLatin1(name));
        // Splits at the first equals sign only: "A=b=c" sets A to "b=c".
        for (const QString& setting : settings)
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        return VelmoCommand::run(arguments, environment);
    }

    // The assertion ends this method, not the test that called it, which goes on with its next
    // step. The method is public because the causes in the trouble table call it through a plain
    // fixture reference.
    void mustSucceed(const QStringList& arguments) const
    {
        const CommandRun run = velmo(arguments);
        ASSERT_EQ(run.code, 0) << arguments.join(u' ').toStdString() << ": " << run.error.toStdString();
    }

    // VORN(IN) on port 1, which is `path`, written to the store directly.
    void storePort(const char* path) const
    {
        // The two values form a chain: Devices leads from the plug-in's name to the number 1, and
        // Ports leads from the value named "1" to the path. Either one alone would not name a
        // device.
        mustSucceed({"registry", "set", "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\Comms\\Devices", "VORN(IN)", "--dword", "1"});
        mustSucceed({"registry", "set", "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\Comms\\Ports", "1", "--text", path});
    }

    // The doctor's line about `subject`, or an empty text.
    static QString lineAbout(const QString& output, const QString& subject)
    {
        // The first four characters hold the state, "ok" or "no" padded with two spaces. The blank
        // added to the subject makes it match as a whole word, so "port" does not match a line
        // about "ports". Callers see an empty result as a failed startsWith or contains.
        for (const QString& line : output.split(u'\n'))
            if (line.mid(4).startsWith(subject + u' ')) return line;
        return {};
    }

    QTemporaryDir m_folder;
};

// The default value of this key, the one with the empty name, holds the library's path. Two of the
// troubles overwrite it.
constexpr char kClassKey[] = "HKEY_CLASSES_ROOT\\CLSID\\{7C6BB59C-1E13-48CD-9822-14F2F42AA8A3}\\InprocServer32";

TEST_F(DoctorCommandTest, AFreshAccountHasNoStoreAndDoctorCreatesNone)
{
    const CommandRun run = velmo({"doctor"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.error, QString());
    EXPECT_TRUE(lineAbout(run.output, "registry store").startsWith(QStringLiteral("no  ")));
    EXPECT_TRUE(lineAbout(run.output, "registry store").contains(store() + QStringLiteral(" does not exist yet")));
    // Every check that needs the store says "no" and what to do.
    for (const auto& [subject, todo] : {std::pair{"plug-in", "velmo plugin register"}, std::pair{"template", "velmo template install"},
                                        std::pair{"port", "velmo ports assign \"VORN(IN)\" PATH"}}) {
        SCOPED_TRACE(subject);
        const QString line = lineAbout(run.output, QString::fromLatin1(subject));
        EXPECT_TRUE(line.startsWith(QStringLiteral("no  "))) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromLatin1(todo))) << line.toStdString();
    }
    EXPECT_TRUE(lineAbout(run.output, "language").startsWith(QStringLiteral("ok  language        en, ")));
    // Checked after the run, because merely opening a store to look at it could have created the
    // file.
    EXPECT_FALSE(QFileInfo::exists(store()));
}

TEST_F(DoctorCommandTest, ASetUpStationIsOkButForItsPort)
{
    mustSucceed({"plugin", "register"});
    mustSucceed({"template", "install"});
    const CommandRun run = velmo({"doctor"});
    // One check that says "no" is enough for code 1; here it is the port, which has not been
    // assigned.
    EXPECT_EQ(run.code, 1) << run.output.toStdString();
    for (const char* subject : {"files", "registry store", "plug-in", "template", "language", "display"}) {
        SCOPED_TRACE(subject);
        // The display counts as ok here although velmo() has removed DISPLAY and WAYLAND_DISPLAY.
        EXPECT_TRUE(lineAbout(run.output, QString::fromLatin1(subject)).startsWith(QStringLiteral("ok  ")))
            << run.output.toStdString();
    }
    EXPECT_TRUE(lineAbout(run.output, "plug-in").endsWith(QStringLiteral("libvelmoVORN.so, loads")));
    EXPECT_TRUE(lineAbout(run.output, "template").contains(QStringLiteral(", the shipped ")));
    EXPECT_TRUE(lineAbout(run.output, "port").startsWith(QStringLiteral("no  port            VORN(IN) has no port")));
}

// One thing wrong at a time, on an otherwise set-up station.
struct Trouble {
    const char* name;
    // Empty where the settings alone make the trouble. The loop tests it first, since calling an
    // empty std::function throws.
    std::function<void(const DoctorCommandTest&)> cause;
    QStringList settings;
    const char* subject;
    // Without its padding; the test adds the two spaces of the state column.
    const char* state;
    const char* found;
};

TEST_F(DoctorCommandTest, TellsWhatIsWrong)
{
    const QString missingLibrary = m_folder.filePath(QStringLiteral("gone/libvelmoVORN.so"));
    const QString notALibrary = m_folder.filePath(QStringLiteral("not-a-library.so"));
    const Trouble troubles[] = {
        {"library gone", [&](const DoctorCommandTest& t) { t.mustSucceed({"registry", "set", kClassKey, "", "--text", missingLibrary}); },
         {}, "plug-in", "no", ", which is missing"},
        {"library unloadable",
         [&](const DoctorCommandTest& t) {
             QFile file(notALibrary);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not an ELF file");
             file.close();
             t.mustSucceed({"registry", "set", kClassKey, "", "--text", notALibrary});
         },
         {}, "plug-in", "no", ", does not load: "},
        {"no template",
         [](const DoctorCommandTest& t) {
             t.mustSucceed({"registry", "delete", "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)", "Configuration"});
         },
         {}, "template", "no", "not installed: velmo template install"},
        {"other template",
         [](const DoctorCommandTest& t) {
             // The text "<Catalogue/>" is 12 characters long, which gives the "12 bytes" in the
             // expected line. A foreign template is reported but still counts as ok.
             t.mustSucceed({"registry", "set", "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)", "Configuration",
                            "--text", "<Catalogue/>"});
         },
         {}, "template", "ok", "installed, 12 bytes, not the shipped "},
        {"port device gone",
         [](const DoctorCommandTest& t) { t.mustSucceed({"ports", "assign", "VORN(IN)", "/dev/no-such-tty", "--force"}); },
         {}, "port", "no", "VORN(IN) on port 1, /dev/no-such-tty: No such file or directory"},
        // Written to the store as it was before `velmo ports assign` refused such devices.
        {"port on no terminal", [](const DoctorCommandTest& t) { t.storePort("/dev/null"); }, {}, "port", "no",
         "VORN(IN) on port 1, /dev/null: not a terminal device"},
        {"port on a pseudo-terminal master", [](const DoctorCommandTest& t) { t.storePort("/dev/ptmx"); }, {}, "port", "no",
         "VORN(IN) on port 1, /dev/ptmx: not a terminal device (a pseudo-terminal master)"},
        {"language unknown", nullptr, {"VELMO_LANGUAGE=fr"}, "language", "no", "fr: no "},
        {"language no code", nullptr, {"VELMO_LANGUAGE=../de"}, "language", "no", "\"../de\" is no language code"},
        {"display gone", nullptr, {"DISPLAY=:97"}, "display", "no", "DISPLAY=:97, but there is no /tmp/.X11-unix/X97"},
    };
    for (const Trouble& trouble : troubles) {
        SCOPED_TRACE(trouble.name);
        // The write-ahead log and shared memory files belong to the removed database, so they go
        // with it; the next round's new database must not meet them.
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(store() + QString::fromLatin1(suffix));
        // Registering and installing come before the cause, which spoils what these two commands
        // have just written.
        mustSucceed({"plugin", "register"});
        mustSucceed({"template", "install"});
        if (trouble.cause) trouble.cause(*this);
        const CommandRun run = velmo({"doctor"}, trouble.settings);
        // The code is 1 even for the trouble whose state is "ok", because that round has no port
        // assigned. Only the line below tells the cases apart.
        EXPECT_EQ(run.code, 1);
        const QString line = lineAbout(run.output, QString::fromLatin1(trouble.subject));
        EXPECT_TRUE(line.startsWith(QString::fromLatin1(trouble.state) + QStringLiteral("  "))) << run.output.toStdString();
        EXPECT_TRUE(line.contains(QString::fromUtf8(trouble.found))) << line.toStdString();
    }
}

TEST_F(DoctorCommandTest, ADamagedStoreIsNamedAndKept)
{
    {
        // The inner block closes the file, so the bytes are on disk before doctor runs. A block of
        // x characters has no SQLite header.
        QFile file(store());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const CommandRun run = velmo({"doctor"});
    EXPECT_EQ(run.code, 1);
    const QString line = lineAbout(run.output, "registry store");
    EXPECT_TRUE(line.startsWith(QStringLiteral("no  "))) << run.output.toStdString();
    EXPECT_TRUE(line.contains(store())) << line.toStdString();
    EXPECT_EQ(QFileInfo(store()).size(), 4096);
}

TEST_F(DoctorCommandTest, RefusesArguments)
{
    const CommandRun run = velmo({"doctor", "now"});
    // Code 2 marks a wrong command line, code 1 a station with something amiss.
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.error, QStringLiteral("usage: velmo doctor\n"));
}

} // namespace
