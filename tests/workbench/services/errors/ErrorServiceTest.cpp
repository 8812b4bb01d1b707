// The host's error service as the plug-in meets it: RaiseError fails the plug-in's call with the
// number, ReportError writes the host's error log and never holds the caller.
#include "workbench/app/HostRegistration.h"
#include "workbench/services/errors/ErrorLog.h"
#include "workbench/services/errors/ErrorService.h"

#include "ScopedEnvironment.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/HostServices.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test logs to a file in its own folder and talks to the service through its COM interface.
// plugInOperation() covers errors that are raised, report() those that are only written down.
class ErrorServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        environment.set("VELMO_LOG", logPath().toLocal8Bit());
        ASSERT_EQ(workbench::registerHostClasses(), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_ErrorService, nullptr, CLSCTX_INPROC_SERVER, IErrorService::iid,
                                   errors.put_void()),
                  S_OK);
        // Error information stays with the thread until it is taken or cleared, so a leftover
        // could pass for the result of the test's first call.
        automation::clearErrorInfo();
    }

    // Later tests of this executable find the process as it was: no host classes, no services.
    void TearDown() override
    {
        // The reference is given up before the class behind it is revoked.
        errors.reset();
        workbench::revokeHostClasses();
    }

    QString logPath() const { return folder.filePath(QStringLiteral("velmo.log")); }

    QStringList logLines() const
    {
        // A log that does not exist yields an empty list, so an empty result also means that
        // nothing was ever reported.
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // What a plug-in operation with an explicit error path does: raise through the service and
    // pass the failure on to its own caller.
    HRESULT plugInOperation(LONG number, LONG level)
    {
        // THROW_IF_FAILED turns the failed call into an exception, and guarded() turns that back
        // into a result code. The number and its error information have to survive both steps.
        return guarded([&] {
            THROW_IF_FAILED(errors->RaiseError(Bstr(u"VORN(IN)").get(), number, Bstr(u"CVORNPlugin").get(), level));
        });
    }

    HRESULT report(LONG number, std::u16string_view source, std::u16string_view description,
                   std::u16string_view className)
    {
        return errors->ReportError(number, Bstr(source).get(), Bstr(description).get(), Bstr(className).get());
    }

    QTemporaryDir folder;
    ScopedEnvironment environment;
    ComPtr<IErrorService> errors;
};

TEST_F(ErrorServiceTest, RaisedErrorFailsTheCallersCallWithSourceAndDescription)
{
    // The description is searched for fragments: a few words of the meaning, the number as eight
    // hex digits, the source and the level. The last case has no name of its own and gets only the
    // general word "error".
    struct Case {
        HRESULT number;
        LONG level;
        const char* meaning;
        const char* hex;
    };
    static constexpr Case cases[] = {
        {HOST_E_INVALID_TEMPLATE, 3, "template data", "0x8004A22C"},
        {HOST_E_NO_CONFIGURATION, 3, "configuration", "0x8004A28E"},
        {HOST_E_FILE_NOT_FOUND, 3, "not found", "0x8004A22A"},
        {REGKEY_E_CANNOT_OPEN, 1, "key cannot be opened", "0x8004A68B"},
        {REGKEY_E_STORE_FAILED, 1, "cannot be read or written", "0x8004A68D"},
        {hresult_from_bits(0x80041234u), 1, "error", "0x80041234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(plugInOperation(c.number, c.level), c.number);
        const std::optional<automation::ErrorText> info = automation::takeErrorInfo();
        ASSERT_TRUE(info) << "the error information travels with the failure";
        EXPECT_EQ(info->source, u"CVORNPlugin");
        const std::string description = automation::toUtf8(info->description);
        EXPECT_NE(description.find(c.meaning), std::string::npos) << description;
        EXPECT_NE(description.find(c.hex), std::string::npos) << description;
        EXPECT_NE(description.find("VORN(IN)"), std::string::npos) << description;
        EXPECT_NE(description.find("level " + std::to_string(c.level)), std::string::npos) << description;
    }
    EXPECT_TRUE(logLines().isEmpty()) << "raising is not reporting";
}

TEST_F(ErrorServiceTest, ANumberThatIsNoFailureStillFailsTheCall)
{
    // As HRESULTs these values have the top bit clear and mean success. Passed through unchanged
    // they would let the caller carry on as if nothing had been raised, so the call fails with
    // E_INVALIDARG.
    for (LONG number : {0, 1, 0x12345}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(errors->RaiseError(Bstr(u"VORN(IN)").get(), number, Bstr(u"CVORNPlugin").get(), 3), E_INVALIDARG);
        const std::optional<automation::ErrorText> info = automation::takeErrorInfo();
        ASSERT_TRUE(info);
        EXPECT_NE(automation::toUtf8(info->description).find("not an error number"), std::string::npos);
    }
}

TEST_F(ErrorServiceTest, ReportedErrorsGoToTheLogOneLineEach)
{
    // The line break and the tab appear as \n and \t in the log, so one report remains one line
    // whatever its text holds.
    EXPECT_EQ(report(HOST_E_INVALID_TEMPLATE, u"MSXML", u"first line\nsecond line\tand a tab", u"CVORNPlugin"), S_OK);
    // Unlike RaiseError, reporting accepts a number that is no failure code: 53 is logged as
    // 0x00000035. An empty source leaves "from : " with nothing in between.
    EXPECT_EQ(report(53, u"", u"Grüße, file not found", u"CVORNSequence"), S_OK);

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("CVORNPlugin: error 0x8004A22C from MSXML: first line\\nsecond line\\tand a tab")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("CVORNSequence: error 0x00000035 from : Grüße, file not found")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("velmo[%1]").arg(::getpid())));

    const ComPtr<workbench::ErrorService> own = query_class<workbench::ErrorService>(errors.get());
    ASSERT_TRUE(own);
    ASSERT_GE(own->reports().size(), 2u);
    const workbench::ErrorService::Report& last = own->reports().back();
    EXPECT_EQ(last.number, 53);
    EXPECT_EQ(last.className, u"CVORNSequence");
    EXPECT_EQ(last.description, u"Grüße, file not found");
}

TEST_F(ErrorServiceTest, ReportingSucceedsWhenTheLogCannotBeWritten)
{
    // A regular file stands where the path needs a folder, so the log cannot be created there.
    // Unlike a missing permission, this also holds for a process running as root.
    QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    environment.set("VELMO_LOG", folder.filePath(QStringLiteral("not-a-folder/velmo.log")).toLocal8Bit());
    EXPECT_EQ(report(HOST_E_BAD_PATH, u"x", u"y", u"CVORNPlugin"), S_OK);
}

// Neither a log that names a pipe nobody reads nor a standard error that is full may hold the
// caller: both would block a plain write for ever.
TEST_F(ErrorServiceTest, ReportingNeverBlocks)
{
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    environment.set("VELMO_LOG", fifo.toLocal8Bit());

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ASSERT_EQ(::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK), 0);
    const std::string filler(4096, 'x');
    // Fills the pipe while it is non-blocking. The loop ends when a write fails with EAGAIN, which
    // means there is no room for another block.
    while (::write(pipeEnds[1], filler.data(), filler.size()) > 0) {
    }
    ASSERT_EQ(errno, EAGAIN);
    // The mode belongs to the open pipe and not to the descriptor number, so standard error blocks
    // as well once dup2 has pointed it here.
    ASSERT_EQ(::fcntl(pipeEnds[1], F_SETFL, 0), 0) << "standard error blocks as it normally does";
    const int savedError = ::dup(STDERR_FILENO);
    ASSERT_GE(savedError, 0);
    ASSERT_EQ(::dup2(pipeEnds[1], STDERR_FILENO), STDERR_FILENO);

    // The result is only stored here and checked after standard error is restored. Leaving the
    // test earlier would let later output block on the full pipe.
    const HRESULT hr = report(HOST_E_BAD_PATH, u"x", u"y", u"CVORNPlugin");

    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_EQ(hr, S_OK);
}

TEST(ErrorLogTest, FileFollowsTheEnvironment)
{
    // Null means that the variable is unset, an empty string that it is set to nothing.
    struct Case {
        const char* log;
        const char* state;
        const char* home;
        const char* expected;
    };
    // The first usable value wins: VELMO_LOG, then XDG_STATE_HOME, then .local/state under HOME.
    // An empty VELMO_LOG counts as unset, and a relative folder in either of the other two is
    // passed over.
    static constexpr Case cases[] = {
        {"/var/tmp/chosen.log", "/state", "/home/u", "/var/tmp/chosen.log"},
        {nullptr, "/state", "/home/u", "/state/velmo/velmo.log"},
        {"", "/state", "/home/u", "/state/velmo/velmo.log"},
        {nullptr, "relative/state", "/home/u", "/home/u/.local/state/velmo/velmo.log"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/state/velmo/velmo.log"},
        // No home of the user's: no log file rather than one in the current folder.
        {nullptr, nullptr, nullptr, ""},
        {nullptr, "relative/state", "relative/home", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Created anew in each round, so no case inherits the variables set by the one before.
        ScopedEnvironment environment;
        for (auto [name, value] : {std::pair{"VELMO_LOG", c.log}, {"XDG_STATE_HOME", c.state}, {"HOME", c.home}}) {
            if (value) environment.set(name, value);
            else environment.unset(name);
        }
        EXPECT_EQ(workbench::ErrorLog::filePath().string(), c.expected);
    }
}

TEST(ErrorLogTest, ControlCharactersAreShownAsEscapes)
{
    // The literal is split before the last f because \x7F would otherwise take it in as a further
    // hex digit. The backslash is doubled too, so a written \n cannot be confused with a real line
    // break.
    EXPECT_EQ(workbench::ErrorLog::escaped("a\nb\rc\td\\e\x01\x7F" "f"), "a\\nb\\rc\\td\\\\e\\x01\\x7Ff");
    // The bytes of UTF-8 letters beyond ASCII are no control characters and pass unchanged.
    EXPECT_EQ(workbench::ErrorLog::escaped("Grüße"), "Grüße");
}

} // namespace
