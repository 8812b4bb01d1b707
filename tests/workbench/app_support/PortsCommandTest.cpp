// `velmo ports`: assignments in the (temporary) registry store, and its errors.
#include "PtyClient.h"

#include "platform/registry/RegistryStore.h"
#include "workbench/app_support/PortsCommand.h"
#include "workbench/services/comms/PortAssignments.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using workbench::PortAssignments;
using workbench::PortsCommand;

namespace {

// Calls PortsCommand in the test process and catches both streams as strings. What the command
// stored is then read back through PortAssignments, so the tests check the store as well as the
// printed text.
class PortsCommandTest : public testing::Test {
protected:
    // The store outlives the fixture object, so assignments of an earlier test are removed first.
    // The tests rely on this, as they expect numbering to start at 1.
    void SetUp() override
    {
        registry::RegistryStore store;
        store.deleteKey(PortAssignments::commsKey);
    }

    // Both strings are emptied first, so the checks after a call see only what that call printed.
    int run(const QStringList& arguments)
    {
        output.clear();
        errors.clear();
        QTextStream out(&output);
        QTextStream err(&errors);
        return PortsCommand::run(arguments, out, err);
    }

    // Opens the store anew for each question, so the answer does not come from an object the
    // command used. 0 means that the device has no port.
    static std::int32_t portOf(const char* device)
    {
        registry::RegistryStore store;
        return PortAssignments(store).portOf(device);
    }

    static std::string pathOf(std::int32_t port)
    {
        registry::RegistryStore store;
        return PortAssignments(store).pathOf(port).value_or("(none)");
    }

    // The listed line of a path.
    QString listed(const QString& path) const
    {
        // The tab is part of the prefix, so that /dev/pts/1 does not match the line of
        // /dev/pts/10. An empty result means that the path is not listed.
        for (const QString& line : output.split(u'\n'))
            if (line.startsWith(path + u'\t')) return line;
        return {};
    }

    // Two pseudo-terminals supply paths that assign accepts as terminals, so no serial hardware is
    // needed.
    PtyClient first;
    PtyClient second;
    QString output;
    QString errors;
};

// Follows the numbers through their life: VORN(IN) gets 1 and Meter 2, a new path leaves the
// number alone, and unassigning frees it.
TEST_F(PortsCommandTest, AssignGivesNumbersAndKeepsThem)
{
    EXPECT_EQ(run({"assign", "VORN(IN)", first.slavePath()}), PortsCommand::success) << errors.toStdString();
    EXPECT_EQ(output.toStdString(), ("VORN(IN): port 1 = " + first.slavePath() + "\n").toStdString());
    EXPECT_EQ(run({"assign", "Meter", second.slavePath()}), PortsCommand::success);
    EXPECT_EQ(portOf("Meter"), 2);

    // A new path keeps the device's number.
    EXPECT_EQ(run({"assign", "vorn(in)", second.slavePath()}), PortsCommand::success);
    EXPECT_EQ(portOf("VORN(IN)"), 1);
    EXPECT_EQ(pathOf(1), second.slavePath().toStdString());

    EXPECT_EQ(run({"unassign", "VORN(IN)"}), PortsCommand::success) << errors.toStdString();
    EXPECT_EQ(output.toStdString(), "VORN(IN): unassigned (was port 1)\n");
    EXPECT_EQ(portOf("VORN(IN)"), 0);
    // Unassigning removes the path of port 1 as well, while port 2 keeps its entry although both
    // had the same path.
    EXPECT_EQ(pathOf(1), "(none)");
    EXPECT_EQ(pathOf(2), second.slavePath().toStdString());

    // The freed number is given again.
    EXPECT_EQ(run({"assign", "Other", first.slavePath()}), PortsCommand::success);
    EXPECT_EQ(portOf("Other"), 1);

    // Port 1 now belongs to Other, so the failure also shows that the lookup goes by device name
    // and not by the former number.
    EXPECT_EQ(run({"unassign", "VORN(IN)"}), PortsCommand::failure);
    EXPECT_EQ(errors.toStdString(), "velmo ports: VORN(IN) has no port\n");
}

TEST_F(PortsCommandTest, ListShowsAssignedDevices)
{
    ASSERT_EQ(run({"assign", "VORN(IN)", first.slavePath()}), PortsCommand::success);
    ASSERT_EQ(run({"assign", "Meter", first.slavePath()}), PortsCommand::success);
    ASSERT_EQ(run({"assign", "Gone", second.slavePath()}), PortsCommand::success);

    EXPECT_EQ(run({"list"}), PortsCommand::success) << errors.toStdString();
    EXPECT_TRUE(output.startsWith("path\tdescription\tserial number\tdevices\n")) << output.toStdString();
    // Pseudo-terminals are no serial ports the system lists; two devices may share a path.
    EXPECT_EQ(listed(first.slavePath()).toStdString(), (first.slavePath() + "\t(not listed)\t-\tVORN(IN)=1 Meter=2").toStdString());
    EXPECT_EQ(listed(second.slavePath()).toStdString(), (second.slavePath() + "\t(not listed)\t-\tGone=3").toStdString());

    registry::RegistryStore store;
    // Written straight to the store, because assign would refuse a path that does not exist. It
    // stands for a device that was unplugged after its assignment.
    store.setValue(PortAssignments::portsKey, "3", std::string("/dev/velmo-unplugged"));
    EXPECT_EQ(run({"list"}), PortsCommand::success);
    EXPECT_EQ(listed("/dev/velmo-unplugged").toStdString(),
              "/dev/velmo-unplugged\t(missing: No such file or directory)\t-\tGone=3");
    // Gone was the only device on the second path, so that path loses its line once port 3 points
    // elsewhere.
    EXPECT_TRUE(listed(second.slavePath()).isEmpty()) << output.toStdString();
}

TEST_F(PortsCommandTest, PathsThatCannotServeAreRefused)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("plain");
    {
        QFile plain(file);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    struct Refused {
        QString argument;
        QString message;
    };
    // The hint about --force belongs only to paths that do not exist. For something present that
    // is no terminal, --force would not help, so those messages end without it.
    const QString notPresent = " (--force assigns a device that is not present yet)\n";
    // A name without a slash is taken as relative to /dev: "velmo-missing" and "zero" appear in
    // the messages with their full paths.
    const Refused cases[] = {
        {"/dev/velmo-missing", "velmo ports: cannot assign /dev/velmo-missing: No such file or directory" + notPresent},
        {"velmo-missing", "velmo ports: cannot assign /dev/velmo-missing: No such file or directory" + notPresent},
        {file, "velmo ports: cannot assign " + file + ": not a terminal device\n"},
        {folder.path(), "velmo ports: cannot assign " + folder.path() + ": not a terminal device\n"},
        // Character devices that are no terminal, and the pseudo-terminal multiplexer.
        {"/dev/null", "velmo ports: cannot assign /dev/null: not a terminal device\n"},
        {"zero", "velmo ports: cannot assign /dev/zero: not a terminal device\n"},
        {"/dev/ptmx", "velmo ports: cannot assign /dev/ptmx: not a terminal device (a pseudo-terminal master)\n"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        EXPECT_EQ(run({"assign", "VORN(IN)", c.argument}), PortsCommand::failure);
        EXPECT_EQ(errors.toStdString(), c.message.toStdString());
        // A refused path must not use up a number or leave the device half assigned.
        EXPECT_EQ(portOf("VORN(IN)"), 0);
    }
}

// --force lifts only the demand that the device exists. assign takes it before or after the other
// arguments, while unassign treats it as wrong usage.
TEST_F(PortsCommandTest, ForceAssignsADeviceThatIsNotPresentYetButNeverOneThatIsNoTerminal)
{
    EXPECT_EQ(run({"assign", "VORN(IN)", "/dev/velmo-unplugged", "--force"}), PortsCommand::success)
        << errors.toStdString();
    EXPECT_EQ(pathOf(portOf("VORN(IN)")), "/dev/velmo-unplugged");
    EXPECT_EQ(run({"assign", "--force", "Meter", "/dev/null"}), PortsCommand::failure);
    EXPECT_EQ(errors.toStdString(), "velmo ports: cannot assign /dev/null: not a terminal device\n");
    EXPECT_EQ(portOf("Meter"), 0);
    EXPECT_EQ(run({"unassign", "VORN(IN)", "--force"}), PortsCommand::usage);
}

// A serial device this user may not open: the refusal says which group to join. Permissions do not
// bind root, so the check runs in a child that has become "nobody" first.
TEST_F(PortsCommandTest, ADeviceTheUserMayNotOpenNamesTheGroupThatOwnsIt)
{
    PtyClient line;
    // Mode 0600 gives the group no access either, so any supplementary groups the child keeps do
    // not let it open the device.
    ASSERT_EQ(::chmod(line.path().c_str(), 0600), 0);
    struct stat status {};
    ASSERT_EQ(::stat(line.path().c_str(), &status), 0);
    // getgrgid() returns static storage that a later call may overwrite, so the name is copied
    // into the expected text at once.
    const ::group* owner = ::getgrgid(status.st_gid);
    ASSERT_NE(owner, nullptr);
    const std::string expected = "Permission denied; the user may need to be in the group \"" + std::string(owner->gr_name) +
                                 "\" that owns it (sudo usermod -aG " + owner->gr_name + " $USER, then log in again)";
    // A code apart from 0 and 1, so that the parent can tell a child that could not change its
    // user from a wrong message.
    constexpr int cannotDrop = 125;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the process has given up root's user ID, it may no
        // longer set its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(cannotDrop);
        // What `velmo ports assign` shows after "cannot assign PATH: ".
        const std::optional<QString> problem = PortAssignments::terminalProblem(QString::fromStdString(line.path()));
        // The child can report only through its exit status, as a failed gtest check there would
        // not reach the parent. _exit() skips the exit handlers and destructors that belong to the
        // parent's copy of the test.
        if (problem && problem->toStdString() == expected) ::_exit(0);
        std::fprintf(stderr, "%s\n", problem ? problem->toStdString().c_str() : "(no problem)");
        ::_exit(1);
    }
    int exit = 0;
    ASSERT_EQ(::waitpid(child, &exit, 0), child);
    // Rules out a child ended by a signal, for which WEXITSTATUS has no meaning.
    ASSERT_TRUE(WIFEXITED(exit));
    if (WEXITSTATUS(exit) == cannotDrop) GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(exit), 0) << "expected: " << expected;
}

// Covers missing and surplus words, empty arguments and a device name with a line break. All must
// end as usage and not as failure, with the usage text on the error stream and nothing on the
// output.
TEST_F(PortsCommandTest, WrongUsage)
{
    const QStringList cases[] = {
        {},
        {"lists"},
        {"list", "extra"},
        {"assign", "VORN(IN)"},
        {"assign", "VORN(IN)", "/dev/ttyS0", "extra"},
        {"unassign"},
        {"assign", "", "/dev/ttyS0"},
        {"assign", "VORN\n(IN)", "/dev/ttyS0"},
        {"assign", "VORN(IN)", ""},
        {"unassign", ""},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(run(arguments), PortsCommand::usage);
        EXPECT_TRUE(errors.startsWith("velmo ports: ")) << errors.toStdString();
        EXPECT_TRUE(errors.contains(PortsCommand::usageText())) << errors.toStdString();
        EXPECT_TRUE(output.isEmpty());
    }
}

} // namespace
