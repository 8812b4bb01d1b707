// Whole-run figures of the tester session against vorn-sim on a pseudo-terminal, printed as JSON,
// each beside its reference measured in the same run:
//   session_cpu       CPU time over wall time of a whole session (IREM, STST, GRES, EndSession),
//                     beside a busy-polling wait of the same length
//   session_time      the whole session's time beside the protocol's minimum (pauses and wire time)
//   reply_latency     the simulator's writing of a reply (its log's TX time) to ResultReceived,
//                     beside the same reply's arrival in the comms component (its trace's RX time)
//   pause_accuracy    how much later than its interval each pause before a transmission ended,
//                     beside a bare precise timer of the same interval
//   timeout_accuracy  how much later than its interval each reply timeout ended, beside a bare
//                     precise timer of the same interval
//   hang_up           after the tester hangs up: time until the port is closed, and the process's
//                     CPU share over the next second, during a reply wait and while idle
//
//   instrument_bench [--session-scale S] [--scale S] [--samples N]
// The whole session runs with VORN_TIME_SCALE = --session-scale (default 1: at least 17.5 s); the
// other figures with --scale (default 0.02), over --samples waits each (default 24). Exit code 1
// when a figure misses its target.
#include "SimulatorLog.h"
#include "SimulatorProcess.h"
#include "bench/support/BenchApplication.h"
#include "bench/support/RunFigures.h"
#include "bench/support/Verdict.h"
#include "TesterHost.h"

#include "velmoVORN/instrument/CVORNInstrument.h"
#include "velmoVORN/instrument/FClock.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int exchangesPerSession = 5;

// Runs the event loop for a while: what a host does while no run is in progress.
void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The reference of the accuracy figures: how late a bare precise Qt timer of the same interval
// ends on this machine now, waited for the same way (blocking in the event loop).
std::vector<double> bareTimerLateness(double intervalSeconds, int samples)
{
    std::vector<double> late;
    const int interval = static_cast<int>(intervalSeconds * 1000 + 0.5);
    for (int i = 0; i < samples; ++i) {
        bool elapsed = false;
        const double started = monotonicSeconds();
        QTimer::singleShot(interval, Qt::PreciseTimer, [&] { elapsed = true; });
        while (!elapsed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        late.push_back(1000 * (monotonicSeconds() - started - intervalSeconds));
    }
    return late;
}

// One simulator, one session with its port open, and the times of the session's ResultReceived.
class Bench {
public:
    Bench(const QString& folder, const QString& name, double scale, const QStringList& options)
        : m_log(folder + "/" + name + ".log"), m_trace(folder + "/" + name + ".trace")
    {
        qputenv("VELMO_COMMS_TRACE", m_trace.toLocal8Bit());
        qputenv("VORN_TIME_SCALE", QByteArray::number(scale, 'g', 17));
        m_tester.emplace(m_log, options);
        tester_host::assignTesterPort(m_tester->slavePath());
        m_session = make<CVORNInstrument>();
        m_events = m_session->Subscribe({.ResultReceived = [this](LONG& ecsCommsState, SHORT) {
            m_results.push_back(monotonicSeconds());
            m_states.push_back(ecsCommsState);
        }});
        m_session->OpenPort();
        m_pause = FClock::scaledInterval(CVORNInstrument::PauseBeforeSend, scale) / 1000.0;
        m_timeout = FClock::scaledInterval(CVORNInstrument::ReplyTimeout, scale) / 1000.0;
    }

    CVORNInstrument& session() { return *m_session; }
    SimulatorProcess& tester() { return *m_tester; }
    const std::vector<double>& results() const { return m_results; }
    const std::vector<LONG>& states() const { return m_states; }
    double pause() const { return m_pause; }
    double timeout() const { return m_timeout; }
    std::vector<SimulatorLogLine> testerLog(const QString& kind) const
    {
        return SimulatorLog::ofKind(SimulatorLog::read(m_log), kind);
    }
    std::vector<SimulatorLogLine> trace(const QString& kind) const
    {
        return SimulatorLog::ofKind(SimulatorLog::read(m_trace), kind);
    }
    void drop()
    {
        m_events.reset();
        m_session = nullptr;
    }

private:
    QString m_log;
    QString m_trace;
    std::optional<SimulatorProcess> m_tester;
    ComPtr<CVORNInstrument> m_session;
    CVORNInstrument::Subscription m_events;
    std::vector<double> m_results;
    std::vector<LONG> m_states;
    double m_pause = 0;
    double m_timeout = 0;
};

// A whole session at the session scale: its CPU share beside a busy-polling wait of the same
// length, and its time beside the protocol's minimum.
void wholeSession(const QString& folder, double scale, QJsonObject& report, Verdict& verdict)
{
    Bench bench(folder, "session", scale, {});
    const double wallStart = monotonicSeconds();
    const double cpuStart = RunFigures::processCpuSeconds();
    bench.session().RunTest(610, 1);
    bench.session().EndSession();
    const double wall = monotonicSeconds() - wallStart;
    const double cpu = RunFigures::processCpuSeconds() - cpuStart;

    QJsonObject cpuFigure = RunFigures::cpuFigure(scale, wall, cpu, 0.5);
    verdict.require(cpuFigure, 100 * cpu / wall <= 0.5);
    report["session_cpu"] = cpuFigure;

    // The wire time: from each transmission to the arrival of its reply, as the comms trace saw them.
    const std::vector<double> sent = RunFigures::timesOf(bench.trace("TX"));
    const std::vector<double> arrived = RunFigures::timesOf(bench.trace("RX"));
    double wire = 0;
    for (std::size_t i = 0; i < std::min(sent.size(), arrived.size()); ++i) wire += arrived[i] - sent[i];
    const double minimum = exchangesPerSession * bench.pause() + wire;
    // Each pause at the session's scale, from the end of the exchange before (or the start).
    std::vector<double> pausesLate;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const double begun = i == 0 ? wallStart : (i - 1 < bench.results().size() ? bench.results()[i - 1] : sent[i]);
        pausesLate.push_back(1000 * (sent[i] - begun - bench.pause()));
    }
    QJsonObject timeFigure{{"scale", scale},
                           {"wall_s", wall},
                           {"protocol_minimum_s", minimum},
                           {"pauses_s", exchangesPerSession * bench.pause()},
                           {"wire_s", wire},
                           {"pauses_late", RunFigures::spread(pausesLate)},
                           {"ratio", wall / minimum},
                           {"exchanges", static_cast<qint64>(bench.states().size())},
                           {"target_ratio", 1.005}};
    verdict.require(timeFigure, wall / minimum <= 1.005 && sent.size() == exchangesPerSession);
    report["session_time"] = timeFigure;
}

// Answered exchanges: reply dispatch latency and the pauses before each transmission.
void answeredExchanges(const QString& folder, double scale, int samples, QJsonObject& report, Verdict& verdict)
{
    Bench bench(folder, "answered", scale, {});
    bench.session().RunTest(610, 1);
    while (static_cast<int>(bench.results().size()) < samples + 1) bench.session().RunTest(610, 1);

    const std::vector<double> written = RunFigures::timesOf(bench.testerLog("TX"));
    const std::vector<double> arrived = RunFigures::timesOf(bench.trace("RX"));
    const std::vector<double> sent = RunFigures::timesOf(bench.trace("TX"));
    const std::vector<double>& results = bench.results();
    std::vector<double> dispatch;
    std::vector<double> line;
    std::vector<double> pauseLate;
    for (std::size_t i = 0; i < results.size() && i < written.size() && i < arrived.size(); ++i) {
        dispatch.push_back(1000 * (results[i] - written[i]));
        line.push_back(1000 * (arrived[i] - written[i]));
        // The pause starts when the exchange before ended.
        if (i + 1 < sent.size()) pauseLate.push_back(1000 * (sent[i + 1] - results[i] - bench.pause()));
    }

    QJsonObject latency{{"scale", scale},
                        {"result_received", RunFigures::spread(dispatch)},
                        {"reference_comms_arrival", RunFigures::spread(line)},
                        {"target_p50_ms", 1},
                        {"target_p99_ms", 5}};
    verdict.require(latency, RunFigures::percentile(dispatch, 0.5) <= 1 && RunFigures::percentile(dispatch, 0.99) <= 5);
    report["reply_latency"] = latency;

    const double allowed = 1000 * bench.pause() * 0.001 + 2;
    QJsonObject pause{{"scale", scale},
                      {"interval_ms", 1000 * bench.pause()},
                      {"late", RunFigures::spread(pauseLate)},
                      {"allowed_late_ms", allowed},
                      {"reference_bare_timer_late", RunFigures::spread(bareTimerLateness(bench.pause(), samples))}};
    verdict.require(pause, !pauseLate.empty() && RunFigures::percentile(pauseLate, 0) >= 0 && RunFigures::percentile(pauseLate, 1) <= allowed &&
                               static_cast<int>(pauseLate.size()) >= 20);
    report["pause_accuracy"] = pause;
}

// A silent tester: every third transmission's reply timeout ends in ResultReceived 7.
void silentExchanges(const QString& folder, double scale, int samples, QJsonObject& report, Verdict& verdict)
{
    Bench bench(folder, "silent", scale, {"--silent-word", "IREM"});
    while (static_cast<int>(bench.results().size()) < samples) bench.session().RunTest(610, 1);

    const std::vector<double> sent = RunFigures::timesOf(bench.trace("TX"));
    std::vector<double> timeoutLate;
    std::vector<double> retryLate;
    for (std::size_t i = 0; i < bench.results().size(); ++i) {
        const std::size_t first = 3 * i;
        if (first + 2 >= sent.size()) break;
        timeoutLate.push_back(1000 * (bench.results()[i] - sent[first + 2] - bench.timeout()));
        for (std::size_t k = first + 1; k <= first + 2; ++k)
            retryLate.push_back(1000 * (sent[k] - sent[k - 1] - bench.timeout() - bench.pause()));
    }
    const double allowed = 1000 * bench.timeout() * 0.001 + 2;
    QJsonObject timeout{{"scale", scale},
                        {"interval_ms", 1000 * bench.timeout()},
                        {"late", RunFigures::spread(timeoutLate)},
                        {"allowed_late_ms", allowed},
                        {"reference_bare_timer_late", RunFigures::spread(bareTimerLateness(bench.timeout(), samples))},
                        {"timeout_and_pause_late", RunFigures::spread(retryLate)}};
    verdict.require(timeout, static_cast<int>(timeoutLate.size()) >= 20 && RunFigures::percentile(timeoutLate, 0) >= 0 &&
                                 RunFigures::percentile(timeoutLate, 1) <= allowed);
    report["timeout_accuracy"] = timeout;
}

// The tester hangs up; the port must be closed within 100 ms and the process must stay idle.
QJsonObject hangUp(const QString& folder, const QString& name, double scale, const QStringList& options,
                   Verdict& verdict)
{
    Bench bench(folder, name, scale, options);
    bench.session().RunTest(610, 1);
    const double cpuStart = RunFigures::processCpuSeconds();
    const double wallStart = monotonicSeconds();
    idle(1000);
    const double cpuShare = 100 * (RunFigures::processCpuSeconds() - cpuStart) / (monotonicSeconds() - wallStart);

    const std::vector<SimulatorLogLine> hangUps = bench.testerLog("HANGUP");
    const std::vector<SimulatorLogLine> closes = bench.trace("CLOSE");
    const double closedAfter =
        hangUps.empty() || closes.empty() ? -1 : 1000 * (closes.front().time - hangUps.front().time);
    QJsonObject figure{{"port_closed_after_ms", closedAfter},
                       {"cpu_percent_of_one_core_next_second", cpuShare},
                       {"last_state", bench.states().empty() ? -1 : static_cast<qint64>(bench.states().back())},
                       {"target_close_ms", 100},
                       {"target_percent", 5}};
    verdict.require(figure, closedAfter >= 0 && closedAfter <= 100 && cpuShare <= 5);
    bench.session().EndSession();
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv,
                           {{"session-scale", "VORN_TIME_SCALE of the whole session.", "S", "1"},
                            {"scale", "VORN_TIME_SCALE of the other figures.", "S", "0.02"},
                            {"samples", "Waits measured for each accuracy figure.", "N", "24"}});
    if (!bench.valid()) return 2;
    const double sessionScale = bench.value("session-scale").toDouble();
    const double scale = bench.value("scale").toDouble();
    const int samples = std::max(bench.value("samples").toInt(), 20);

    QJsonObject report;
    Verdict verdict;
    wholeSession(bench.folder(), sessionScale, report, verdict);
    answeredExchanges(bench.folder(), scale, samples, report, verdict);
    silentExchanges(bench.folder(), scale, samples, report, verdict);
    report["hang_up"] = QJsonObject{
        {"during_reply_wait",
         hangUp(bench.folder(), "hangup-wait", scale, {"--silent-word", "GRES", "--hangup-after", "3"}, verdict)},
        {"while_idle", hangUp(bench.folder(), "hangup-idle", scale, {"--hangup-after", "3"}, verdict)},
    };
    return verdict.print(report);
}
