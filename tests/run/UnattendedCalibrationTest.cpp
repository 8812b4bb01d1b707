// `velmo run` whose calibration cannot be stored: the message the calibration window shows is
// closed by the operator and fails the run, the window is cancelled and the procedure goes on,
// against vorn-sim on a pseudo-terminal.
#include "VelmoRun.h"

namespace {

TEST_F(VelmoRunTest, ACalibrationThatCannotBeStoredIsToldClosedAndFailsTheRunWithoutHangingIt)
{
    // The lead reading is too large for the stored calibration value.
    const QString scenarioFile = writeFile(QStringLiteral("large.scn"),
                                           QByteArray("identity VORN(IN) SIM00042 2.10\nreading 410 5e9 0 mOhm\n"));
    const QString script = writeFile(QStringLiteral("operator.txt"), QByteArray("calibrate SIM00042\n"));
    const CommandRun run = velmo({"run", procedure(QStringLiteral("class1-bf-stepwise.xml")), "--standard", "EN 62353", "--operator",
                                  script, "--simulate", scenarioFile, "--sim-log", path("sim.log")});
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    EXPECT_TRUE(run.error.contains(
        QStringLiteral("velmo run: a message was shown and closed: The calibration value is too large to be stored.")))
        << run.error.toStdString();
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX STST,410,")), 2) << "the calibration, then the procedure's own test";
    EXPECT_EQ(outcomes(loadResults(path("class1-bf-stepwise.results.xml"))).size(), 7u) << "the procedure went on to its end";
    EXPECT_FALSE(velmo({"registry", "get", "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)\\MTI", "SIM00042"})
                     .output.contains(QStringLiteral("5000000000")));
}

} // namespace
