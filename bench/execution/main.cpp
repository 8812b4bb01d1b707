// Whole-run figures of a standalone sequence of ten tests run through IVORNTest against vorn-sim
// on a pseudo-terminal, printed as JSON, each beside its reference measured in the same run:
//   sequence_time     the run's wall time (RunTest to its return) beside the protocol's minimum:
//                     every pause before a transmission plus the wire time of every exchange (a
//                     transmission to its reply's arrival, from the comms trace; the simulator's
//                     own turnaround from its log is shown beside it)
//   sequence_cpu      CPU time over wall time of the same run, beside a busy-polling wait of the
//                     same length
//   responsiveness    the lateness of a 10 ms repeating precise timer over a second run, beside
//                     the same timer while the event loop is idle: the waits must not block the
//                     user interface
//
//   sequence_bench [--scale S]
// Runs with VORN_TIME_SCALE = --scale (default 0.1). Exit code 1 when a figure misses its target.
#include "SimulatorLog.h"
#include "SimulatorProcess.h"
#include "bench/support/BenchSequence.h"
#include "bench/support/BenchApplication.h"
#include "bench/support/RunFigures.h"
#include "bench/support/Verdict.h"
#include "TesterHost.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/instrument/CVORNInstrument.h"
#include "velmoVORN/instrument/FClock.h"
#include "workbench/framework/TestSetup.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr LONG kTests[] = {610, 620, 630, 640, 710, 720, 730, 740, 750, 760};

// One standalone run of a new sequence against a new simulator; the run's wall time.
struct Run {
    double wall = 0;
    double cpu = 0;
    QString log;
    QString trace;
};

Run runSequence(const QString& folder, const QString& name)
{
    Run run{0, 0, folder + "/" + name + ".log", folder + "/" + name + ".trace"};
    qputenv("VELMO_COMMS_TRACE", run.trace.toLocal8Bit());
    SimulatorProcess tester(run.log, {});
    tester_host::assignTesterPort(tester.slavePath());
    ComPtr<CVORNSequence> sequence = BenchSequence::of(kTests);
    ComPtr<workbench::TestSetup> setup = make<workbench::TestSetup>();
    sequence->SetSetup(ComPtr<ITestSetup>(setup->interface<ITestSetup>()));
    sequence->SetStandalone(true);

    const double wallStart = monotonicSeconds();
    const double cpuStart = RunFigures::processCpuSeconds();
    if (FAILED(sequence->RunTest())) throw std::runtime_error("RunTest failed");
    run.cpu = RunFigures::processCpuSeconds() - cpuStart;
    run.wall = monotonicSeconds() - wallStart;

    sequence->SetStandalone(false);
    ignore_failure(sequence->ResetAutoRun());
    setup->clearElementsDone();
    qunsetenv("VELMO_COMMS_TRACE");
    return run;
}

void timeAndCpu(const QString& folder, double scale, QJsonObject& report, Verdict& verdict)
{
    const Run run = runSequence(folder, "timed");
    const double pause = FClock::scaledInterval(CVORNInstrument::PauseBeforeSend, scale) / 1000.0;
    const std::vector<double> sent = RunFigures::timesOf(SimulatorLog::ofKind(SimulatorLog::read(run.trace), "TX"));
    const std::vector<double> arrived = RunFigures::timesOf(SimulatorLog::ofKind(SimulatorLog::read(run.trace), "RX"));
    const std::vector<double> testerReceived = RunFigures::timesOf(SimulatorLog::ofKind(SimulatorLog::read(run.log), "RX"));
    const std::vector<double> testerSent = RunFigures::timesOf(SimulatorLog::ofKind(SimulatorLog::read(run.log), "TX"));
    double wire = 0;
    for (std::size_t i = 0; i < std::min(sent.size(), arrived.size()); ++i) wire += arrived[i] - sent[i];
    double turnaround = 0;
    for (std::size_t i = 0; i < std::min(testerReceived.size(), testerSent.size()); ++i)
        turnaround += testerSent[i] - testerReceived[i];
    const double pauses = static_cast<double>(sent.size()) * pause;
    const double minimum = pauses + wire;
    // IREM, STST and GRES of each test, then STST 210 and EREM.
    const std::size_t expected = 1 + 2 * std::size(kTests) + 2;

    QJsonObject timeFigure{{"scale", scale},
                           {"tests", static_cast<qint64>(std::size(kTests))},
                           {"transmissions", static_cast<qint64>(sent.size())},
                           {"wall_s", run.wall},
                           {"protocol_minimum_s", minimum},
                           {"pauses_s", pauses},
                           {"wire_s", wire},
                           {"tester_turnaround_s", turnaround},
                           {"ratio", run.wall / minimum},
                           {"target_ratio", 1.005}};
    verdict.require(timeFigure, run.wall / minimum <= 1.005 && sent.size() == expected);
    report["sequence_time"] = timeFigure;

    QJsonObject cpuFigure = RunFigures::cpuFigure(scale, run.wall, run.cpu, 0.5);
    verdict.require(cpuFigure, 100 * run.cpu / run.wall <= 0.5);
    report["sequence_cpu"] = cpuFigure;
}

// The lateness of each tick of a 10 ms repeating precise timer while work runs.
template <class Work>
std::vector<double> tickLateness(Work&& work)
{
    constexpr int kInterval = 10;
    std::vector<double> ticks;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(kInterval);
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks.push_back(monotonicSeconds()); });
    timer.start();
    work();
    timer.stop();
    std::vector<double> late;
    for (std::size_t i = 1; i < ticks.size(); ++i) late.push_back(std::max(0.0, 1000 * (ticks[i] - ticks[i - 1]) - kInterval));
    return late;
}

void responsiveness(const QString& folder, double scale, QJsonObject& report, Verdict& verdict)
{
    double wall = 0;
    const std::vector<double> during = tickLateness([&] { wall = runSequence(folder, "responsive").wall; });
    const std::vector<double> idle = tickLateness([&] {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(std::min(wall, 3.0) * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    });
    QJsonObject figure{{"scale", scale},
                       {"timer_interval_ms", 10},
                       {"during_run_late", RunFigures::spread(during)},
                       {"reference_idle_late", RunFigures::spread(idle)},
                       {"target_p99_ms", 5}};
    verdict.require(figure, during.size() > 10 && RunFigures::percentile(during, 0.99) <= 5);
    report["responsiveness"] = figure;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv, {{"scale", "VORN_TIME_SCALE of the runs.", "S", "0.1"}});
    if (!bench.valid()) return 2;
    const double scale = bench.value("scale").toDouble();
    BenchApplication::useTimeScale(scale);

    QJsonObject report;
    Verdict verdict;
    try {
        timeAndCpu(bench.folder(), scale, report, verdict);
        responsiveness(bench.folder(), scale, report, verdict);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sequence_bench: %s\n", error.what());
        return 2;
    }
    return verdict.print(report);
}
