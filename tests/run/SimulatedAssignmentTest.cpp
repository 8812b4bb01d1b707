// `velmo run --simulate` leaves the registry store's port assignments alone: while the simulated
// tester answers the run, after a SIGKILL, and beside a second simulated run at once, against
// vorn-sim on pseudo-terminals.
#include "VelmoRun.h"

#include <QRegularExpression>

namespace {

class SimulatedAssignmentTest : public VelmoRunTest {
protected:
    // Each run with results of its own: one results file is written by one run at a time.
    QStringList runArguments(const QString& log) const
    {
        return {"run",        procedure(QStringLiteral("class1-bf-stepwise.xml")),       "--standard", "EN 62353", "--operator", "auto",
                "--simulate", scenario(QStringLiteral("class1-pass.scn")), "--sim-log",  log, "--results", log + QStringLiteral(".results.xml")};
    }

    // Whether `velmo ports list` shows the tester's own port as it was assigned.
    ::testing::AssertionResult ownPortAssigned() const
    {
        const QString ports = velmo({"ports", "list"}).output;
        if (ports.contains(QRegularExpression(QStringLiteral("(^|\n)/dev/ttyUSB9\t[^\n]*\tVORN\\(IN\\)=1\n"))) &&
            !ports.contains(QStringLiteral("/dev/pts/")))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << ports.toStdString();
    }
};

TEST_F(SimulatedAssignmentTest, TheStoredAssignmentIsNeverChangedNotEvenByAKilledOrASecondRun)
{
    ASSERT_EQ(velmo({"ports", "assign", "VORN(IN)", "/dev/ttyUSB9", "--force"}).code, 0);
    const std::unique_ptr<QProcess> first = startVelmo(runArguments(path("first.log")));
    const std::unique_ptr<QProcess> second = startVelmo(runArguments(path("second.log")));
    // Both runs talk to their own simulated tester.
    while ((first->state() == QProcess::Running || second->state() == QProcess::Running) &&
           (logCount(path("first.log"), QStringLiteral("RX IREM")) == 0 ||
            logCount(path("second.log"), QStringLiteral("RX IREM")) == 0))
        first->waitForFinished(10);
    ASSERT_GT(logCount(path("first.log"), QStringLiteral("RX IREM")), 0);
    ASSERT_GT(logCount(path("second.log"), QStringLiteral("RX IREM")), 0);
    EXPECT_TRUE(ownPortAssigned()) << "while both runs are under way";

    first->kill();
    first->waitForFinished();
    EXPECT_TRUE(ownPortAssigned()) << "after a SIGKILL";

    const CommandRun rest = finish(*second);
    EXPECT_EQ(rest.code, 0) << rest.output.toStdString() << rest.error.toStdString();
    EXPECT_EQ(logCount(path("second.log"), QStringLiteral("RX EREM")), 7) << "the second run's tests all ran on its own tester";
    EXPECT_TRUE(ownPortAssigned()) << "after the second run";
}

TEST_F(SimulatedAssignmentTest, WithoutAStoredAssignmentNoneIsMade)
{
    // The store is the suite's: an earlier test may have assigned the port.
    velmo({"ports", "unassign", "VORN(IN)"});
    ASSERT_FALSE(velmo({"ports", "list"}).output.contains(QStringLiteral("VORN(IN)")));
    const CommandRun run = velmo(runArguments(path("sim.log")));
    EXPECT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("simulated tester on /dev/pts/"))) << run.output.toStdString();
    EXPECT_FALSE(velmo({"ports", "list"}).output.contains(QStringLiteral("VORN(IN)")));
}

} // namespace
