// The fault soak: whole standalone sequences run through IVORNTest against vorn-sim on a
// pseudo-terminal, each against a new simulator with faults drawn at random for that run (silence,
// a wrong reply word, ERRM codes, garbage and over-long lines before the replies, replies delayed
// to near the reply timeout, a hang-up after any command, unsupported tests). After every run:
//   agreement   every measurement a test recorded is a "gres" reading the simulator's log says it
//               sent for that test; without a delay fault, every reading sent was recorded
//   no hang     the run ended within the protocol's maximum: every command of the run sent three
//               times, each after its pause and followed by a whole reply timeout (and a delay)
// Over the soak:
//   CPU         the process's CPU time over the wall time of the runs (no wait spins): <= 1 %
//   memory      the resident set after the last run within 5 % of the one after a tenth of the
//               runs (judged from 100 runs on; shorter soaks only print it)
//
//   soak [--runs N] [--seed S] [--scale S]
// Runs with VORN_TIME_SCALE = --scale (default 0.04). Prints the figures as JSON; exit code 1 when
// a check fails.
#include "ModalScript.h"
#include "bench/support/BenchApplication.h"
#include "bench/support/BenchSequence.h"
#include "bench/support/RunFigures.h"
#include "SimulatorLog.h"
#include "SimulatorProcess.h"
#include "TesterHost.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/instrument/CVORNInstrument.h"
#include "velmoVORN/instrument/FClock.h"
#include "workbench/framework/TestSetup.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Tests whose readings are recorded as sent (no unit conversion).
constexpr LONG kTests[] = {610, 620, 710, 720};
constexpr const char* kWords[] = {"IREM", "STST", "GRES", "EREM"};
// IREM, STST and GRES of every test, STST 210 and EREM.
constexpr int kCommands = 1 + 2 * static_cast<int>(std::size(kTests)) + 2;

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The faults of one run, as simulator options, and what they allow.
struct Faults {
    QStringList options;
    QStringList names;
    int delayMs = 0;
};

Faults drawFaults(std::mt19937& random, int replyTimeoutMs)
{
    Faults faults;
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    const auto test = [&] { return QString::number(kTests[pick(static_cast<int>(std::size(kTests)))]); };
    for (LONG id : kTests) {
        const double reading = std::uniform_int_distribution<int>(1, 99999)(random) / 1000.0;
        faults.options << QStringLiteral("--reading") << QStringLiteral("%1=%2").arg(id).arg(reading, 0, 'f', 3);
    }
    const int count = pick(3);
    for (int i = 0; i < count; ++i) {
        switch (pick(9)) {
        case 0:
            faults.names << QStringLiteral("silent-word");
            faults.options << QStringLiteral("--silent-word") << QString::fromLatin1(kWords[pick(4)]);
            break;
        case 1:
            faults.names << QStringLiteral("wrong-reply");
            faults.options << QStringLiteral("--wrong-reply") << QString::fromLatin1(kWords[pick(4)]);
            break;
        case 2: {
            constexpr int codes[] = {6002, 1003, 0, 1, 32767};
            faults.names << QStringLiteral("errm");
            faults.options << QStringLiteral("--unsupported")
                           << QStringLiteral("%1=%2%3").arg(test()).arg(codes[pick(5)]).arg(pick(2) ? ":2" : "");
            break;
        }
        case 3:
            faults.names << QStringLiteral("garbage");
            faults.options << QStringLiteral("--garbage-after") << QString::number(pick(kCommands));
            break;
        case 4:
            faults.names << QStringLiteral("overlong");
            faults.options << QStringLiteral("--overlong-after") << QString::number(pick(kCommands));
            break;
        case 5:
            // Near the reply timeout: from 70 % to 130 % of it.
            faults.delayMs = replyTimeoutMs * (70 + pick(61)) / 100;
            faults.names << QStringLiteral("delay");
            faults.options << QStringLiteral("--delay") << QString::number(faults.delayMs);
            break;
        case 6:
            faults.names << QStringLiteral("hangup");
            faults.options << QStringLiteral("--hangup-after") << QString::number(1 + pick(kCommands));
            break;
        case 7:
            faults.names << QStringLiteral("unsupported");
            faults.options << QStringLiteral("--unsupported") << test();
            break;
        default:
            faults.names << QStringLiteral("silent");
            faults.options << QStringLiteral("--silent") << QString::number(1 + pick(3));
            break;
        }
    }
    return faults;
}

// The measurement value a test recorded; nothing without one.
std::optional<double> recordedValue(ITestElement* test)
{
    ComPtr<IResultData> result;
    if (FAILED(test->get_Result(result.put())) || !result) return std::nullopt;
    ComPtr<IMeasurement> measurement;
    if (FAILED(result->get_Measurement(*Variant(1).get(), measurement.put())) || !measurement) return std::nullopt;
    Variant value;
    Variant number;
    if (FAILED(measurement->get_value(value.put())) || value.isEmpty() || FAILED(value.changeType(VT_R8, number)))
        return std::nullopt;
    return number.real64();
}

// The readings the simulator sent, by test: "gres,TEST,LEAD,VALUE,FLAG,UNIT".
std::map<LONG, std::vector<double>> sentReadings(const QString& logFile)
{
    std::map<LONG, std::vector<double>> sent;
    for (const SimulatorLogLine& line : SimulatorLog::ofKind(SimulatorLog::read(logFile), QStringLiteral("TX"))) {
        const QStringList fields = line.text.split(u',');
        if (fields.size() >= 4 && fields[0] == u"gres") sent[fields[1].toLong()].push_back(fields[3].toDouble());
    }
    return sent;
}

struct RunOutcome {
    double wall = 0;
    double cpu = 0;
    int recorded = 0;
    int sent = 0;
    QStringList disagreements;
};

RunOutcome runOnce(const QString& folder, int index, const Faults& faults)
{
    const QString log = folder + QStringLiteral("/run-%1.log").arg(index);
    RunOutcome outcome;
    {
        SimulatorProcess tester(log, faults.options);
        tester_host::assignTesterPort(tester.slavePath());
        const ComPtr<CVORNSequence> sequence = BenchSequence::of(kTests);
        const ComPtr<workbench::TestSetup> setup = make<workbench::TestSetup>();
        sequence->SetSetup(ComPtr<ITestSetup>(setup->interface<ITestSetup>()));
        sequence->SetStandalone(true);
        const double wallStart = monotonicSeconds();
        const double cpuStart = RunFigures::processCpuSeconds();
        if (FAILED(sequence->RunTest())) outcome.disagreements << QStringLiteral("RunTest failed");
        outcome.cpu = RunFigures::processCpuSeconds() - cpuStart;
        outcome.wall = monotonicSeconds() - wallStart;
        sequence->SetStandalone(false);
        ignore_failure(sequence->ResetAutoRun());

        const auto sent = sentReadings(log);
        ITestContainer* children = sequence->interface<ITestContainer>();
        for (LONG position = 1; position <= static_cast<LONG>(std::size(kTests)); ++position) {
            ComPtr<ITestElement> child;
            if (FAILED(children->get_item(position, child.put())) || !child) continue;
            const LONG id = kTests[position - 1];
            const std::optional<double> value = recordedValue(child.get());
            const auto found = sent.find(id);
            const bool wasSent = found != sent.end();
            outcome.recorded += value ? 1 : 0;
            outcome.sent += wasSent ? 1 : 0;
            const auto sentValue = [&](double v) {
                for (double s : found->second)
                    if (std::abs(s - v) <= 1e-9 * std::max(1.0, std::abs(s))) return true;
                return false;
            };
            if (value && (!wasSent || !sentValue(*value)))
                outcome.disagreements << QStringLiteral("test %1 recorded %2, which the tester never sent").arg(id).arg(*value);
            if (!value && wasSent && faults.delayMs == 0)
                outcome.disagreements << QStringLiteral("test %1 recorded nothing of the reading it was sent").arg(id);
        }
        setup->clearElementsDone();
    }
    tester_host::unassignTesterPort();
    QFile::remove(log);
    return outcome;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv,
                           {{"runs", "Number of runs.", "N", "200"},
                            {"seed", "Seed of the faults drawn.", "S", "1"},
                            {"scale", "VORN_TIME_SCALE of the runs.", "S", "0.04"}});
    if (!bench.valid()) return 2;
    const int runs = std::max(1, bench.value("runs").toInt());
    const unsigned seed = bench.value("seed").toUInt();
    const double scale = bench.value("scale").toDouble();
    BenchApplication::useTimeScale(scale);

    // A person who reads every prompt a fault brings up and clicks OK.
    ModalScript person;
    person.whenever(QStringLiteral("FPretestPrompt"), [](QWidget* window) { ModalScript::click(window, QStringLiteral("cmdOK")); });

    const int pause = FClock::scaledInterval(CVORNInstrument::PauseBeforeSend, scale);
    const int timeout = FClock::scaledInterval(CVORNInstrument::ReplyTimeout, scale);
    std::mt19937 random(seed);
    const int baselineRun = std::max(1, runs / 10);
    double wall = 0;
    double cpu = 0;
    double longestRatio = 0;
    double baselineRss = 0;
    double lastRss = 0;
    int hung = 0;
    int recorded = 0;
    int sent = 0;
    QJsonArray disagreements;
    std::map<QString, int> drawn;
    try {
        for (int index = 1; index <= runs; ++index) {
            const Faults faults = drawFaults(random, timeout);
            for (const QString& name : faults.names) ++drawn[name];
            const RunOutcome outcome = runOnce(bench.folder(), index, faults);
            // Each command sent three times, each after its pause and waiting a whole timeout (and
            // the delay), plus a second for the simulator's start and the prompts.
            const double maximum = kCommands * 3 * (pause + timeout + faults.delayMs) / 1000.0 + 1.0;
            longestRatio = std::max(longestRatio, outcome.wall / maximum);
            if (outcome.wall > maximum) ++hung;
            wall += outcome.wall;
            recorded += outcome.recorded;
            sent += outcome.sent;
            cpu += outcome.cpu;
            for (const QString& text : outcome.disagreements)
                disagreements.append(QStringLiteral("run %1 (%2): %3").arg(index).arg(faults.options.join(u' '), text));
            lastRss = residentMegabytes();
            if (index == baselineRun) baselineRss = lastRss;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soak: %s\n", error.what());
        return 2;
    }

    const double cpuPercent = wall > 0 ? 100 * cpu / wall : 0;
    const double rssGrowth = baselineRss > 0 ? 100 * (lastRss - baselineRss) / baselineRss : 0;
    const bool judgeRss = runs >= 100;
    QJsonObject faultCounts;
    for (const auto& [name, count] : drawn) faultCounts[name] = count;
    QJsonObject report{{"runs", runs},
                       {"seed", static_cast<qint64>(seed)},
                       {"scale", scale},
                       {"faults_drawn", faultCounts},
                       {"tests_sent_a_reading", sent},
                       {"tests_that_recorded_one", recorded},
                       {"disagreements", disagreements},
                       {"runs_past_protocol_maximum", hung},
                       {"longest_run_of_its_maximum", longestRatio},
                       {"wall_s", wall},
                       {"cpu_s", cpu},
                       {"cpu_percent_of_one_core", cpuPercent},
                       {"target_cpu_percent", 1},
                       {"rss_mb_after_run", QJsonObject{{QString::number(baselineRun), baselineRss},
                                                        {QString::number(runs), lastRss}}},
                       {"rss_growth_percent", rssGrowth},
                       {"target_rss_growth_percent", 5},
                       {"rss_judged", judgeRss}};
    const bool met = disagreements.isEmpty() && hung == 0 && cpuPercent <= 1 && (!judgeRss || rssGrowth <= 5);
    report["all_within_target"] = met;
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Indented).constData(), stdout);
    return met ? 0 : 1;
}
