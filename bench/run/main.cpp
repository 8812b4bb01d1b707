// Whole-run figures of the main job: `velmo run` of the class I example procedure in both its forms,
// unattended against vorn-sim (--operator auto --simulate), with both reports, as a user starts it:
// the grouped form (class1-bf.xml, the seven tests as the children of one group, one remote
// session of the tester) and the stepwise form (class1-bf-stepwise.xml, seven top-level tests, a
// session each). Printed as JSON, each figure beside its reference from the same run:
//   run_time      per form: the wall time from starting velmo to its exit (start-up, every test, the
//                 results, the PDF and HTML reports) beside the protocol's minimum from the
//                 simulator's log: a pause before every frame it received plus its turnaround for
//                 every reply; with the frames, the start-up and the tail (from the last reply to
//                 velmo's exit)
//   grouped_over_stepwise  the grouped form's wall time over the stepwise form's
//   start_up      from starting velmo to the first frame on the wire, less the pause the session
//                 makes before that frame (the part that is start-up: loading the plug-in, the
//                 procedure, the simulator, the first guide window), the larger of the two forms
//   peak_rss      the largest resident set of velmo and the simulator (getrusage of the children)
//
//   run_bench [--scale S] [--runs N]
// VORN_TIME_SCALE = --scale (default 0.1); each form runs N times (default 3), the two forms in
// turn so that both meet the same load, and the best run of each is reported. Exit code 1 when a
// figure misses its target (each form within 1.005 of its protocol minimum, the grouped form at
// most 0.5 of the stepwise one, start-up <= 300 ms).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double pauseBeforeSend = 3.5; // seconds, before scaling
constexpr double targetRatio = 1.005;
constexpr double targetGroupedOverStepwise = 0.5;
constexpr double targetStartUp = 0.3; // seconds

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Frames {
    std::vector<double> received;
    std::vector<double> sent;
};

Frames readLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no simulator log");
    Frames frames;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() < 2) continue;
        if (words[1] == "RX") frames.received.push_back(words[0].toDouble());
        else if (words[1] == "TX") frames.sent.push_back(words[0].toDouble());
    }
    return frames;
}

int velmo(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(VELMO_APP_PATH), arguments);
    if (!process.waitForFinished(600000)) throw std::runtime_error("velmo did not finish");
    process.readAllStandardOutput();
    return process.exitCode();
}

struct Form {
    const char* name;
    const char* procedure;
};

constexpr std::array<Form, 2> kForms = {{
    {"grouped", "class1-bf.xml"},
    {"stepwise", "class1-bf-stepwise.xml"},
}};

struct Run {
    double wall = 0;
    double minimum = 0;
    double firstFrame = 0;
    double tail = 0;
    std::size_t frames = 0;

    double ratio() const { return wall / minimum; }
};

Run runOnce(const QTemporaryDir& folder, const QProcessEnvironment& environment, double scale, const Form& form,
            int index)
{
    const QString log = folder.filePath(QStringLiteral("sim-%1-%2.log").arg(QLatin1String(form.name)).arg(index));
    const QStringList arguments = {"run", QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/") + QLatin1String(form.procedure),
                                   "--standard", "EN 62353", "--operator", "auto", "--simulate", "--sim-log", log,
                                   "--results", folder.filePath(QStringLiteral("results.xml")),
                                   "--report", folder.filePath(QStringLiteral("report.pdf")),
                                   "--report", folder.filePath(QStringLiteral("report.html"))};
    Run run;
    const double start = monotonicSeconds();
    if (velmo(arguments, environment) != 0) throw std::runtime_error(std::string("velmo run of ") + form.procedure + " did not pass");
    const double end = monotonicSeconds();
    run.wall = end - start;
    const Frames frames = readLog(log);
    if (frames.received.empty() || frames.sent.empty()) throw std::runtime_error("no frame on the wire");
    const double pause = std::ceil(pauseBeforeSend * 1000.0 * scale) / 1000.0;
    double turnaround = 0;
    for (std::size_t i = 0; i < std::min(frames.received.size(), frames.sent.size()); ++i)
        turnaround += frames.sent[i] - frames.received[i];
    run.frames = frames.received.size();
    run.minimum = static_cast<double>(frames.received.size()) * pause + turnaround;
    run.firstFrame = frames.received.front() - start - pause;
    run.tail = end - frames.sent.back();
    return run;
}

QJsonObject figures(const Form& form, const Run& best, const QJsonArray& all)
{
    return QJsonObject{{"procedure", QLatin1String(form.procedure)},
                       {"frames", static_cast<qint64>(best.frames)},
                       {"wall_s", best.wall},
                       {"protocol_minimum_s", best.minimum},
                       {"ratio", best.ratio()},
                       {"target_ratio", targetRatio},
                       {"within_target", best.ratio() <= targetRatio},
                       {"start_up_ms", best.firstFrame * 1000.0},
                       {"tail_ms", best.tail * 1000.0},
                       {"runs", all}};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"scale", "VORN_TIME_SCALE of the runs", "S", "0.1"});
    parser.addOption({"runs", "runs of each form, the best reported", "N", "3"});
    parser.addHelpOption();
    parser.process(application);
    const double scale = parser.value("scale").toDouble();
    const int runs = std::max(1, parser.value("runs").toInt());

    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELMO_REGISTRY", folder.filePath("registry.sqlite3"));
    environment.insert("XDG_RUNTIME_DIR", folder.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VORN_TIME_SCALE", QString::number(scale));
    try {
        if (velmo({"plugin", "register", VELMOVORN_LIBRARY}, environment) != 0 ||
            velmo({"template", "install", VELMO_EXAMPLES_DIR "/template-data.xml"}, environment) != 0)
            throw std::runtime_error("the plug-in could not be registered");
        constexpr std::size_t formCount = kForms.size();
        std::array<Run, formCount> best;
        std::array<QJsonArray, formCount> all;
        for (int index = 0; index < runs; ++index)
            for (std::size_t form = 0; form < formCount; ++form) {
                const Run run = runOnce(folder, environment, scale, kForms[form], index);
                all[form].append(QJsonObject{{"wall_s", run.wall}, {"ratio", run.ratio()}});
                if (index == 0 || run.ratio() < best[form].ratio()) best[form] = run;
            }
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const Run& grouped = best[0];
        const Run& stepwise = best[1];
        const double groupedOverStepwise = grouped.wall / stepwise.wall;
        const double startUp = std::max(grouped.firstFrame, stepwise.firstFrame);
        const bool timeMet = grouped.ratio() <= targetRatio && stepwise.ratio() <= targetRatio;
        const bool groupedMet = groupedOverStepwise <= targetGroupedOverStepwise;
        const bool startMet = startUp <= targetStartUp;
        QJsonObject runTime{{"scale", scale}, {"tests", 7}};
        for (std::size_t form = 0; form < formCount; ++form)
            runTime.insert(QLatin1String(kForms[form].name), figures(kForms[form], best[form], all[form]));
        const QJsonObject report{
            {"run_time", runTime},
            {"grouped_over_stepwise", QJsonObject{{"ratio", groupedOverStepwise}, {"target", targetGroupedOverStepwise},
                                                  {"within_target", groupedMet}}},
            {"start_up", QJsonObject{{"to_first_frame_less_pause_ms", startUp * 1000.0}, {"target_ms", targetStartUp * 1000.0},
                                     {"within_target", startMet}}},
            {"peak_rss", QJsonObject{{"largest_child_kib", static_cast<qint64>(usage.ru_maxrss)}}},
        };
        std::printf("%s", QJsonDocument(report).toJson().constData());
        return timeMet && groupedMet && startMet ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "run_bench: %s\n", e.what());
        return 2;
    }
}
