// Whole-run figures of the main job: `velmo run` of the class I example procedure, unattended
// against vorn-sim (--operator auto --simulate), with both reports, as a user starts it; printed as
// JSON, each figure beside its reference from the same run:
//   run_time      the wall time from starting velmo to its exit (start-up, every test, the results,
//                 the PDF and HTML reports) beside the protocol's minimum from the simulator's log:
//                 a pause before every frame it received plus its turnaround for every reply
//   start_up      from starting velmo to the first frame on the wire, less the pause the session
//                 makes before that frame (the part that is start-up: loading the plug-in, the
//                 procedure, the simulator, the first guide window)
//   peak_rss      the largest resident set of velmo and the simulator (getrusage of the children)
//
//   run_bench [--scale S] [--runs N]
// VORN_TIME_SCALE = --scale (default 0.1); the best of N runs (default 3) is reported. Exit code 1
// when a figure misses its target (ratio <= 1.01, start-up <= 300 ms).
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

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr double pauseBeforeSend = 3.5; // seconds, before scaling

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

struct Run {
    double wall = 0;
    double minimum = 0;
    double firstFrame = 0;
    std::size_t frames = 0;
};

Run runOnce(const QTemporaryDir& folder, const QProcessEnvironment& environment, double scale, int index)
{
    const QString log = folder.filePath(QStringLiteral("sim-%1.log").arg(index));
    const QStringList arguments = {"run", QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/class1-bf.xml"),
                                   "--standard", "EN 62353", "--operator", "auto", "--simulate", "--sim-log", log,
                                   "--results", folder.filePath(QStringLiteral("results.xml")),
                                   "--report", folder.filePath(QStringLiteral("report.pdf")),
                                   "--report", folder.filePath(QStringLiteral("report.html"))};
    Run run;
    const double start = monotonicSeconds();
    if (velmo(arguments, environment) != 0) throw std::runtime_error("velmo run did not pass");
    run.wall = monotonicSeconds() - start;
    const Frames frames = readLog(log);
    if (frames.received.empty()) throw std::runtime_error("no frame on the wire");
    const double pause = std::ceil(pauseBeforeSend * 1000.0 * scale) / 1000.0;
    double turnaround = 0;
    for (std::size_t i = 0; i < std::min(frames.received.size(), frames.sent.size()); ++i)
        turnaround += frames.sent[i] - frames.received[i];
    run.frames = frames.received.size();
    run.minimum = static_cast<double>(frames.received.size()) * pause + turnaround;
    run.firstFrame = frames.received.front() - start - pause;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"scale", "VORN_TIME_SCALE of the runs", "S", "0.1"});
    parser.addOption({"runs", "runs, the best reported", "N", "3"});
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
        Run best;
        QJsonArray all;
        for (int index = 0; index < runs; ++index) {
            const Run run = runOnce(folder, environment, scale, index);
            all.append(QJsonObject{{"wall_s", run.wall}, {"ratio", run.wall / run.minimum}});
            if (index == 0 || run.wall / run.minimum < best.wall / best.minimum) best = run;
        }
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const bool timeMet = best.wall / best.minimum <= 1.01;
        const bool startMet = best.firstFrame <= 0.3;
        const QJsonObject report{
            {"run_time", QJsonObject{{"scale", scale}, {"tests", 7}, {"frames", static_cast<qint64>(best.frames)},
                                     {"wall_s", best.wall}, {"protocol_minimum_s", best.minimum},
                                     {"ratio", best.wall / best.minimum}, {"target_ratio", 1.01},
                                     {"within_target", timeMet}, {"runs", all}}},
            {"start_up", QJsonObject{{"to_first_frame_less_pause_ms", best.firstFrame * 1000.0}, {"target_ms", 300},
                                     {"within_target", startMet}}},
            {"peak_rss", QJsonObject{{"largest_child_kib", static_cast<qint64>(usage.ru_maxrss)}}},
        };
        std::printf("%s", QJsonDocument(report).toJson().constData());
        return timeMet && startMet ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "run_bench: %s\n", e.what());
        return 2;
    }
}
