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
//   long_run      a long procedure (the example's tests over and over, 200 tests) at
//                 VORN_TIME_SCALE 0.01, once with the PDF, HTML and JUnit reports and once with the
//                 results file only: velmo's CPU time (with the simulator's), its peak resident set
//                 and the time from the tester's last reply to velmo's exit, each beside the run
//                 without reports (targets: CPU <= 2x, peak <= 60 MiB, last reply to exit <= 300 ms)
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
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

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

// The long procedure: the example procedure's tests repeated until there are `tests`, numbered anew.
QString writeLongProcedure(const QTemporaryDir& folder, int tests)
{
    QFile example(QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/class1-bf.xml"));
    if (!example.open(QIODevice::ReadOnly)) throw std::runtime_error("no example procedure");
    const QString text = QString::fromUtf8(example.readAll());
    const qsizetype first = text.indexOf(QStringLiteral("<TestElement "));
    const qsizetype end = text.lastIndexOf(QStringLiteral("</TestElement>")) + qsizetype(sizeof("</TestElement>") - 1);
    if (first < 0 || end <= first) throw std::runtime_error("the example procedure holds no test");
    QStringList elements;
    for (qsizetype at = first; at >= 0 && at < end;) {
        const qsizetype close = text.indexOf(QStringLiteral("</TestElement>"), at) + qsizetype(sizeof("</TestElement>") - 1);
        elements.append(text.mid(at, close - at));
        at = text.indexOf(QStringLiteral("<TestElement "), close);
    }
    static const QRegularExpression identifier(QStringLiteral(R"( ID="\d+")"));
    QString body;
    for (int number = 1; number <= tests; ++number) {
        QString element = elements[(number - 1) % elements.size()];
        element.replace(identifier, QStringLiteral(" ID=\"%1\"").arg(number));
        body += QStringLiteral("  ") + element + QStringLiteral("\n");
    }
    const QString path = folder.filePath(QStringLiteral("long.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("the long procedure cannot be written");
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Procedure Name=\"Long run\">\n%1</Procedure>\n")
                   .arg(body)
                   .toUtf8());
    return path;
}

struct LongRun {
    double cpu = 0;
    double peakMiB = 0;
    double lastReplyToExit = 0;
};

// velmo run as its own process, waited for with wait4 so that its CPU time and peak resident set
// are its own (with the simulator it waits for), not those of every child of this benchmark.
LongRun longRunOnce(const QStringList& arguments, const QProcessEnvironment& environment, const QString& log)
{
    std::vector<std::string> texts{VELMO_APP_PATH};
    for (const QString& argument : arguments) texts.push_back(argument.toStdString());
    std::vector<std::string> variables;
    for (const QString& variable : environment.toStringList()) variables.push_back(variable.toStdString());
    std::vector<char*> argv, envp;
    for (std::string& text : texts) argv.push_back(text.data());
    for (std::string& text : variables) envp.push_back(text.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, VELMO_APP_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("velmo could not be started");
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("velmo could not be waited for");
    const double exited = monotonicSeconds();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the long run did not pass");
    const Frames frames = readLog(log);
    if (frames.sent.empty()) throw std::runtime_error("no reply on the wire");
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), static_cast<double>(usage.ru_maxrss) / 1024.0,
            exited - frames.sent.back()};
}

// The long procedure with every report beside the same procedure with the results file only.
bool longRunFigures(const QTemporaryDir& folder, QProcessEnvironment environment, QJsonObject& report)
{
    constexpr int tests = 200;
    constexpr double scale = 0.01;
    environment.insert("VORN_TIME_SCALE", QString::number(scale));
    const QString procedure = writeLongProcedure(folder, tests);
    const QStringList common = {"run", procedure, "--standard", "EN 62353", "--operator", "auto", "--simulate",
                                "--results", folder.filePath(QStringLiteral("long.results.xml"))};
    const QString bareLog = folder.filePath(QStringLiteral("long-bare.log"));
    const LongRun bare = longRunOnce(common + QStringList{"--sim-log", bareLog}, environment, bareLog);
    const QString fullLog = folder.filePath(QStringLiteral("long-full.log"));
    const LongRun full = longRunOnce(common + QStringList{"--sim-log", fullLog, "--report",
                                                          folder.filePath(QStringLiteral("long.pdf")), "--report",
                                                          folder.filePath(QStringLiteral("long.html")), "--junit",
                                                          folder.filePath(QStringLiteral("long.junit.xml"))},
                                     environment, fullLog);
    const bool cpuMet = full.cpu <= 2 * bare.cpu;
    const bool peakMet = full.peakMiB <= 60;
    const bool tailMet = full.lastReplyToExit <= 0.3;
    report.insert("long_run",
                  QJsonObject{{"scale", scale},
                              {"tests", tests},
                              {"cpu_s", QJsonObject{{"with_reports", full.cpu}, {"without_reports", bare.cpu},
                                                    {"ratio", full.cpu / bare.cpu}, {"target_ratio", 2},
                                                    {"within_target", cpuMet}}},
                              {"peak_rss_mib", QJsonObject{{"with_reports", full.peakMiB}, {"without_reports", bare.peakMiB},
                                                           {"target", 60}, {"within_target", peakMet}}},
                              {"last_reply_to_exit_ms",
                               QJsonObject{{"with_reports", full.lastReplyToExit * 1000}, {"without_reports", bare.lastReplyToExit * 1000},
                                           {"target", 300}, {"within_target", tailMet}}}});
    return cpuMet && peakMet && tailMet;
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
        QJsonObject report{
            {"run_time", QJsonObject{{"scale", scale}, {"tests", 7}, {"frames", static_cast<qint64>(best.frames)},
                                     {"wall_s", best.wall}, {"protocol_minimum_s", best.minimum},
                                     {"ratio", best.wall / best.minimum}, {"target_ratio", 1.01},
                                     {"within_target", timeMet}, {"runs", all}}},
            {"start_up", QJsonObject{{"to_first_frame_less_pause_ms", best.firstFrame * 1000.0}, {"target_ms", 300},
                                     {"within_target", startMet}}},
            {"peak_rss", QJsonObject{{"largest_child_kib", static_cast<qint64>(usage.ru_maxrss)}}},
        };
        const bool longMet = longRunFigures(folder, environment, report);
        std::printf("%s", QJsonDocument(report).toJson().constData());
        return timeMet && startMet && longMet ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "run_bench: %s\n", e.what());
        return 2;
    }
}
