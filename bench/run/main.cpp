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
//   long_run      a long procedure (the example's tests over and over, 200 tests) at
//                 VORN_TIME_SCALE 0.01, once with the PDF, HTML and JUnit reports and once with the
//                 results file only: velmo's CPU time (with the simulator's), its peak resident set
//                 and the time from the tester's last reply to velmo's exit, each beside the run
//                 without reports (targets: CPU <= 2x, peak <= 60 MiB, last reply to exit <= 300 ms)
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
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
    parser.addOption({"runs", "runs of each form, the best reported", "N", "3"});
    parser.addHelpOption();
    parser.process(application);
    const double scale = parser.value("scale").toDouble();
    const int runs = std::max(1, parser.value("runs").toInt());

    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELMO_REGISTRY", folder.filePath("registry.sqlite3"));
    environment.insert("XDG_RUNTIME_DIR", folder.path());
    // The runs' history and runs folder too, never the user's own.
    environment.insert("XDG_DATA_HOME", folder.filePath("data"));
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
        QJsonObject report{
            {"run_time", runTime},
            {"grouped_over_stepwise", QJsonObject{{"ratio", groupedOverStepwise}, {"target", targetGroupedOverStepwise},
                                                  {"within_target", groupedMet}}},
            {"start_up", QJsonObject{{"to_first_frame_less_pause_ms", startUp * 1000.0}, {"target_ms", targetStartUp * 1000.0},
                                     {"within_target", startMet}}},
            {"peak_rss", QJsonObject{{"largest_child_kib", static_cast<qint64>(usage.ru_maxrss)}}},
        };
        const bool longMet = longRunFigures(folder, environment, report);
        std::printf("%s", QJsonDocument(report).toJson().constData());
        return timeMet && groupedMet && startMet && longMet ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "run_bench: %s\n", e.what());
        return 2;
    }
}
