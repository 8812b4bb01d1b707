// Whole-run figures of a guided sequence of ten tests, performed in the test guide window against
// vorn-sim on a pseudo-terminal and driven through the toolbar's buttons, printed as JSON, each
// beside its reference measured in the same process:
//   input_latency  a synthetic key event posted to the result list every 20 ms while the run
//                  waits for the tester, from its posting to its handler (p50, p99, max), beside
//                  the same with the window idle
//   run_cpu        CPU time over wall time of a second run (run clicked to the guide idle again,
//                  without the probing events), beside a busy-polling wait of the same length
//   run_time       that run's wall time beside the protocol's minimum: every pause before a
//                  transmission plus the wire time of every exchange (from the comms trace)
//
//   guide_bench [--scale S]
// Runs with VORN_TIME_SCALE = --scale (default 0.1), offscreen unless QT_QPA_PLATFORM says
// otherwise. Exit code 1 when a figure misses its target.
#include "SimulatorLog.h"
#include "SimulatorProcess.h"
#include "bench/support/BenchSequence.h"
#include "bench/support/BenchApplication.h"
#include "bench/support/RunFigures.h"
#include "bench/support/Verdict.h"
#include "TesterHost.h"

#include "platform/automation/Bstr.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/instrument/CVORNInstrument.h"
#include "velmoVORN/instrument/FClock.h"
#include "velmoVORN/views/FTestGuide.h"
#include "velmoVORN/views/XVORNResultView.h"
#include "workbench/framework/TestSetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr LONG kTests[] = {610, 620, 630, 640, 710, 720, 730, 740, 750, 760};
constexpr int kProbeIntervalMs = 20;

// Posts a key event to the target every interval and notes how long each waited for its handler.
class Prober : public QObject {
public:
    explicit Prober(QWidget* target) : m_target(target)
    {
        target->installEventFilter(this);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kProbeIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { post(); });
        m_timer.start();
    }
    ~Prober() override
    {
        if (m_target) m_target->removeEventFilter(this);
    }
    std::vector<double> latencies;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_target || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F24) return false;
        const auto posted = m_posted.find(key->text());
        if (posted != m_posted.end()) latencies.push_back(1000 * (monotonicSeconds() - posted->second));
        return true;
    }

private:
    void post()
    {
        if (!m_target) return;
        // Each event names itself, so that one posted by an earlier prober is not taken for ours.
        const QString name = QStringLiteral("%1:%2").arg(reinterpret_cast<quintptr>(this)).arg(++m_count);
        m_posted[name] = monotonicSeconds();
        QCoreApplication::postEvent(m_target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier, name));
    }
    QPointer<QWidget> m_target;
    QTimer m_timer;
    std::map<QString, double> m_posted;
    int m_count = 0;
};

struct Run {
    double wall = 0;
    double cpu = 0;
    std::vector<double> busyLatency;
    std::vector<double> idleLatency;
    QString trace;
};

QAbstractButton* button(QWidget* guide, const char* name)
{
    return guide->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// Waits in the event loop for seconds.
void idleFor(double seconds)
{
    bool over = false;
    QTimer::singleShot(static_cast<int>(seconds * 1000), [&] { over = true; });
    while (!over) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Performs a new sequence in its guide against a new simulator: (probing, a second idle), run,
// next.
Run performGuided(const QString& folder, const QString& name, bool probe)
{
    Run run;
    run.trace = folder + "/" + name + ".trace";
    qputenv("VELMO_COMMS_TRACE", run.trace.toLocal8Bit());
    SimulatorProcess tester(folder + "/" + name + ".log", {});
    tester_host::assignTesterPort(tester.slavePath());
    ComPtr<CVORNSequence> sequence = BenchSequence::of(kTests);
    ComPtr<workbench::TestSetup> setup = make<workbench::TestSetup>();

    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* guide = qobject_cast<FTestGuide*>(QApplication::activeModalWidget());
        if (!guide) return;
        watcher.stop();
        QTimer::singleShot(0, guide, [&, guide] {
            QWidget* list = guide->ResultView()->list();
            std::optional<Prober> busy;
            if (probe) {
                {
                    Prober idle(list);
                    idleFor(1.0);
                    run.idleLatency = idle.latencies;
                }
                busy.emplace(list);
            }
            const double wallStart = monotonicSeconds();
            const double cpuStart = RunFigures::processCpuSeconds();
            button(guide, "cmd202")->click();
            run.cpu = RunFigures::processCpuSeconds() - cpuStart;
            run.wall = monotonicSeconds() - wallStart;
            if (busy) run.busyLatency = busy->latencies;
            busy.reset();
            button(guide, "cmd103")->click();
        });
    });
    watcher.start();
    if (FAILED(sequence->Perform(setup.get()))) throw std::runtime_error("Perform failed");
    setup->clearElementsDone();
    qunsetenv("VELMO_COMMS_TRACE");
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv, {{"scale", "VORN_TIME_SCALE of the runs (default 0.1)", "S", "0.1"}});
    if (!bench.valid()) return 2;
    const double scale = bench.value("scale").toDouble();
    BenchApplication::useTimeScale(scale);

    QJsonObject report;
    Verdict verdict;

    const Run probed = performGuided(bench.folder(), "probed", true);
    QJsonObject latency{{"while_running", RunFigures::spread(probed.busyLatency)},
                        {"idle", RunFigures::spread(probed.idleLatency)},
                        {"probe_interval_ms", kProbeIntervalMs},
                        {"target_p99_ms", 16}};
    verdict.require(latency, !probed.busyLatency.empty() && RunFigures::percentile(probed.busyLatency, 0.99) <= 16);
    report["input_latency"] = latency;

    const Run run = performGuided(bench.folder(), "timed", false);
    QJsonObject cpu = RunFigures::cpuFigure(scale, run.wall, run.cpu, 1.0);
    verdict.require(cpu, 100 * run.cpu / run.wall <= 1.0);
    report["run_cpu"] = cpu;

    const double pause = FClock::scaledInterval(CVORNInstrument::PauseBeforeSend, scale) / 1000.0;
    const std::vector<double> sent = RunFigures::timesOf(SimulatorLog::ofKind(SimulatorLog::read(run.trace), "TX"));
    const std::vector<double> arrived = RunFigures::timesOf(SimulatorLog::ofKind(SimulatorLog::read(run.trace), "RX"));
    double wire = 0;
    for (std::size_t i = 0; i < std::min(sent.size(), arrived.size()); ++i) wire += arrived[i] - sent[i];
    const double minimum = static_cast<double>(sent.size()) * pause + wire;
    QJsonObject time{{"scale", scale},
                     {"tests", static_cast<qint64>(std::size(kTests))},
                     {"transmissions", static_cast<qint64>(sent.size())},
                     {"wall_s", run.wall},
                     {"protocol_minimum_s", minimum},
                     {"ratio", run.wall / minimum},
                     {"target_ratio", 1.005}};
    verdict.require(time, run.wall / minimum <= 1.005);
    report["run_time"] = time;

    tester_host::unassignTesterPort();
    return verdict.print(report);
}
