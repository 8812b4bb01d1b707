// `velmo run` storing its runs in the results history, end to end against vorn-sim: a device tested
// twice and its trend, eight stations writing to one server at once, a server that goes away in the
// middle of a run, and a run killed while it measures.
#include "BackendTest.h"
#include "PostgresCluster.h"
#include "VelmoCommand.h"

#include "workbench/history/ResultsDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

using namespace workbench::history;

namespace {

// The scale a station starts with. Tests that must step in while a run is going raise it to 0.05,
// which makes the run 2.5 times slower and leaves time to act.
constexpr const char* kTimeScale = "0.02";

// One station: a registry store, a data home (its spool, its runs folder) and a time scale of its
// own, the plug-in registered, the example template installed, and the history at `address`.
class Station {
public:
    Station(const QString& folder, const QString& address) : m_folder(folder), m_address(address)
    {
        QDir().mkpath(folder);
    }

    // Built anew for each command, so a changed time scale reaches the commands started
    // afterwards, not a process already running. The offscreen platform and the removed DISPLAY
    // let the program run without a screen; the technician set here is the "A. Tester" that the
    // tests look for in the CSV and the results file.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = VelmoCommand::environmentIn(m_folder);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder);
        environment.insert(QStringLiteral("VELMO_RESULTS_DB"), m_address);
        environment.insert(QStringLiteral("VORN_TIME_SCALE"), QString::fromLatin1(m_timeScale));
        environment.insert(QStringLiteral("VELMO_TECHNICIAN"), QStringLiteral("A. Tester"));
        environment.remove(QStringLiteral("DISPLAY"));
        return environment;
    }

    // Fatal gtest assertions need a function returning void, so these steps cannot move into the
    // constructor. A failed one leaves setUp only; the calling test goes on.
    void setUp() const
    {
        ASSERT_EQ(velmo({QStringLiteral("plugin"), QStringLiteral("register"), QStringLiteral(VELMOVORN_LIBRARY)}).code, 0);
        ASSERT_EQ(velmo({QStringLiteral("template"), QStringLiteral("install"), QStringLiteral(VELMO_EXAMPLES_DIR "/template-data.xml")}).code, 0);
    }

    CommandRun velmo(const QStringList& arguments, int limitMs = 120000) const
    {
        return VelmoCommand::run(arguments, environment(), m_folder, limitMs);
    }
    std::unique_ptr<QProcess> start(const QStringList& arguments, const QString& outputFile) const
    {
        return VelmoCommand::start(arguments, environment(), m_folder, outputFile);
    }

    // velmo run of the device with the simulator playing `scenario` of the example procedures.
    static QStringList runOf(const QString& device, const char* scenario)
    {
        return {QStringLiteral("run"), QStringLiteral("--device"), device, QStringLiteral("--operator"), QStringLiteral("auto"),
                QStringLiteral("--simulate"), QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/") + QLatin1String(scenario)};
    }

    QString dataHome() const { return m_folder + QStringLiteral("/data"); }
    QStringList resultsFiles() const
    {
        return QDir(dataHome() + QStringLiteral("/velmo/runs")).entryList({QStringLiteral("*.results.xml")}, QDir::Files);
    }
    // Keeps the pointer, not a copy of the text, so pass a literal or something that outlives the
    // station. Call it before start().
    void slowDown(const char* scale) { m_timeScale = scale; }

private:
    QString m_folder;
    QString m_address;
    const char* m_timeScale = kTimeScale;
};

QStringList addDevice(const QString& id)
{
    return {QStringLiteral("device"), QStringLiteral("add"), id, QStringLiteral("--class"), QStringLiteral("I"),
            QStringLiteral("--applied-part"), QStringLiteral("BF"), QStringLiteral("--procedure"),
            QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/class1-bf.xml")};
}

// Runs of the device in the database at `address`, each with how many readings it holds.
std::map<QString, std::size_t> storedRuns(const QString& address, const QString& device)
{
    // Reads through a connection of its own, so it sees what reached the database and nothing that
    // still waits in a station's spool.
    ResultsDatabase database(DatabaseAddress::parse(address));
    std::map<QString, std::size_t> runs;
    for (const StoredRun& run : database.runsOf(device)) runs[run.run.id] = run.readings.size();
    return runs;
}

// Waits until `file` holds `text` (at most `limitMs`).
bool waitFor(const QString& file, const QString& text, int limitMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
        // Another process is writing the file, so each round opens it and reads it from the
        // beginning: a file not yet there counts as not holding the text, and text cut in two by a
        // partial write is found whole in a later round.
        QFile output(file);
        if (output.open(QIODevice::ReadOnly) && QString::fromUtf8(output.readAll()).contains(text)) return true;
        QThread::msleep(20);
    }
    return false;
}

// The class I procedure's inspection with its five items, then its seven tests and their group.
constexpr std::size_t kReadingsOfARun = 14;

class StationsTest : public BackendTest {};

TEST_P(StationsTest, ADeviceTestedTwiceShowsBothRunsWithPreviousReferenceChangeAndWarnings)
{
    const Station station(folder().filePath(QStringLiteral("station")), address());
    station.setUp();
    ASSERT_EQ(station.velmo(addDevice(QStringLiteral("ESU-0042"))).code, 0);

    // The device's own procedure, as it was added; a pass, then a leakage current twice the first.
    const CommandRun first = station.velmo(Station::runOf(QStringLiteral("ESU-0042"), "class1-pass.scn"));
    ASSERT_EQ(first.code, 0) << first.output.toStdString() << first.error.toStdString();
    const CommandRun second = station.velmo(Station::runOf(QStringLiteral("ESU-0042"), "class1-fail.scn"));
    // Exit code 1 belongs to a run that was carried out to its end with a failed verdict; it is
    // stored like the passed one, as the counts below show.
    ASSERT_EQ(second.code, 1) << second.output.toStdString() << second.error.toStdString();
    EXPECT_FALSE(first.output.contains(QStringLiteral("warning:"))) << first.output.toStdString();
    // The pattern ties the warning to its reading: [^\n]* keeps "failed" on the leakage line, and
    // the warning must be the indented line right after it. The change is 624 - 312 = +312 uA,
    // measured against the first run, which is the reference.
    EXPECT_TRUE(second.output.contains(QRegularExpression(
        QStringLiteral("Earth leakage - normal condition +624 uA[^\n]*failed\n +warning: the leakage current changed by \\+312 uA"))))
        << second.output.toStdString();

    // Each run has a results file of its own; neither overwrote the other.
    const QStringList files = station.resultsFiles();
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    for (const QString& file : files) EXPECT_TRUE(file.contains(QStringLiteral("_ESU-0042_"))) << file.toStdString();

    const CommandRun history = station.velmo({QStringLiteral("history"), QStringLiteral("ESU-0042"), QStringLiteral("--csv")});
    ASSERT_EQ(history.code, 0) << history.error.toStdString();
    const QStringList lines = history.output.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    // One header line and a line for each reading: 1 + 2 * 14 = 29.
    ASSERT_EQ(lines.size(), 1 + 2 * static_cast<qsizetype>(kReadingsOfARun)) << history.output.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("run_id,started,verdict,technician,test_id,element,value,unit,status,previous,reference,change,warnings"));
    // Newest first: the failed run's earth leakage against the passed one's.
    const QString failedLeakage = lines.filter(QStringLiteral(",610,")).value(0);
    // After the status come previous, reference and change. The passed run is both the previous
    // one and the reference, so both are 312, and the change is 624 - 312 = 312.
    EXPECT_TRUE(failedLeakage.contains(QStringLiteral(",failed,A. Tester,610,")) && failedLeakage.contains(QStringLiteral(",624,uA,failed,312,312,312,")))
        << failedLeakage.toStdString();
    EXPECT_TRUE(failedLeakage.contains(QStringLiteral("changed by +312 uA"))) << failedLeakage.toStdString();
    // value() gives an empty string when there is no such line, so a missing reading fails the
    // expectations below instead of ending the process.
    const QString passedLeakage = lines.filter(QStringLiteral(",610,")).value(1);
    // The first run has nothing before it, so previous is empty between its commas; as the
    // reference it shows its own 312 and a change of 0.
    EXPECT_TRUE(passedLeakage.contains(QStringLiteral(",passed,A. Tester,610,")) && passedLeakage.contains(QStringLiteral(",312,uA,passed,,312,0,")))
        << passedLeakage.toStdString();

    // The results file names the run the history keeps.
    const std::map<QString, std::size_t> runs = storedRuns(address(), QStringLiteral("ESU-0042"));
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& [id, readings] : runs) {
        EXPECT_EQ(readings, kReadingsOfARun) << id.toStdString();
        // The run id is part of the file name, so exactly one of the two files must match each
        // stored id.
        EXPECT_EQ(files.filter(id).size(), 1) << id.toStdString();
        QFile results(station.dataHome() + QStringLiteral("/velmo/runs/") + files.filter(id).value(0));
        ASSERT_TRUE(results.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(results.readAll());
        EXPECT_TRUE(xml.contains(QStringLiteral("Id=\"%1\"").arg(id)) && xml.contains(QStringLiteral("DeviceId=\"ESU-0042\"")) &&
                    xml.contains(QStringLiteral("Technician=\"A. Tester\"")))
            << xml.left(600).toStdString();
    }
}

TEST_P(StationsTest, AKilledRunLeavesTheElementsItFinished)
{
    Station station(folder().filePath(QStringLiteral("station")), address());
    station.setUp();
    ASSERT_EQ(station.velmo(addDevice(QStringLiteral("K-1"))).code, 0);
    // Slowed down only now, so that registering, installing and adding the device still ran at the
    // quick scale.
    station.slowDown("0.05");
    const QString output = folder().filePath(QStringLiteral("run.out"));
    const std::unique_ptr<QProcess> run = station.start(Station::runOf(QStringLiteral("K-1"), "class1-pass.scn"), output);
    // The inspection is the first of eight; the third tester test is the fourth.
    ASSERT_TRUE(waitFor(output, QStringLiteral("[4/8]")));
    ::kill(static_cast<pid_t>(run->processId()), SIGKILL);
    // SIGKILL gives the process no chance to clean up, so whatever the database holds was written
    // while the run was going. Waiting for its end comes first, so that nothing is still being
    // written when the runs are read.
    run->waitForFinished(10000);

    ResultsDatabase database(parsedAddress());
    const std::vector<StoredRun> runs = database.runsOf(QStringLiteral("K-1"));
    ASSERT_EQ(runs.size(), 1u);
    // No one ended the run, so it keeps the state and the missing end time it was begun with.
    EXPECT_EQ(runs[0].run.state, u"running");
    EXPECT_FALSE(runs[0].run.ended.isValid());
    // The inspection and its five items make 6, the three tests make 3. It is a lower bound
    // because the run may finish another element between the printed mark and the kill.
    ASSERT_GE(runs[0].readings.size(), 6u + 3u) << "the inspection with its items and the three tests printed are stored";
    const auto earth = std::find_if(runs[0].readings.begin(), runs[0].readings.end(),
                                    [](const Reading& reading) { return reading.testId == 410; });
    ASSERT_NE(earth, runs[0].readings.end());
    EXPECT_EQ(earth->elementPath, u"2/1");
    EXPECT_EQ(earth->value, u"153");
    EXPECT_EQ(earth->outcome, u"passed");
}

VELMO_BOTH_BACKENDS(StationsTest);

TEST(StationsOnPostgreSQL, EightStationsAtOnceStoreEveryRunOnce)
{
    QString why;
    const std::optional<QString> address = PostgresServer::newDatabase(why);
    if (!address) GTEST_SKIP() << "no PostgreSQL server: " << why.toStdString();
    QTemporaryDir folder;
    constexpr int kStations = 8;
    std::vector<Station> stations;
    // The stations have the address in common but no folder, so each has its own spool and only
    // the database is shared.
    for (int i = 0; i < kStations; ++i) stations.emplace_back(folder.filePath(QStringLiteral("station-%1").arg(i)), *address);
    for (const Station& station : stations) station.setUp();
    // One station adds the device and all eight then run it, which works only through the shared
    // database.
    ASSERT_EQ(stations[0].velmo(addDevice(QStringLiteral("SHARED-1"))).code, 0);

    // All processes are started before the first is waited for; waiting inside the first loop
    // would run the stations one after another and test no concurrency.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < kStations; ++i)
        runs.push_back(stations[i].start(Station::runOf(QStringLiteral("SHARED-1"), "class1-pass.scn"),
                                         folder.filePath(QStringLiteral("run-%1.out").arg(i))));
    for (const std::unique_ptr<QProcess>& run : runs) {
        const CommandRun ended = VelmoCommand::finish(*run, 120000);
        EXPECT_EQ(ended.code, 0) << ended.error.toStdString();
    }
    const std::map<QString, std::size_t> stored = storedRuns(*address, QStringLiteral("SHARED-1"));
    // Eight distinct run ids, each with all 14 readings: neither a lost run nor one with another's
    // readings would pass.
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(kStations));
    for (const auto& [id, readings] : stored) EXPECT_EQ(readings, kReadingsOfARun) << id.toStdString();
    // Asked of each station, since a run that could not be written would wait in that station's
    // own spool.
    for (const Station& station : stations)
        EXPECT_EQ(station.velmo({QStringLiteral("doctor")}).output.count(QStringLiteral("0 runs wait")), 1);
}

TEST(StationsOnPostgreSQL, AServerGoneInTheMiddleOfARunLeavesItToTheSpoolAndSyncSendsItOnce)
{
    // A cluster of its own, because pausing the one behind PostgresServer would take the databases
    // of the other tests away too.
    PostgresCluster cluster;
    QString why;
    if (!cluster.start({}, why)) GTEST_SKIP() << "no PostgreSQL server: " << why.toStdString();
    const std::optional<QString> address = cluster.newDatabase(why);
    ASSERT_TRUE(address) << why.toStdString();
    QTemporaryDir folder;
    Station station(folder.filePath(QStringLiteral("station")), *address);
    station.setUp();
    ASSERT_EQ(station.velmo(addDevice(QStringLiteral("GONE-1"))).code, 0);

    station.slowDown("0.05");
    const QString output = folder.filePath(QStringLiteral("run.out"));
    const std::unique_ptr<QProcess> run = station.start(Station::runOf(QStringLiteral("GONE-1"), "class1-pass.scn"), output);
    // Five of the eight elements are still to come at this mark, so the server goes away with
    // readings on both sides of the cut.
    ASSERT_TRUE(waitFor(output, QStringLiteral("[3/8]")));
    ASSERT_TRUE(cluster.pause(why)) << why.toStdString();
    const CommandRun ended = VelmoCommand::finish(*run, 120000);
    // Losing the server does not change the exit code: the measurements passed, and the notice
    // about the spool goes to the error output.
    EXPECT_EQ(ended.code, 0) << ended.error.toStdString();
    EXPECT_TRUE(ended.error.contains(QStringLiteral("the run is kept in the local spool"))) << ended.error.toStdString();
    // The server is still down here, so the count has to come from the local spool.
    EXPECT_TRUE(station.velmo({QStringLiteral("doctor")}).output.contains(QStringLiteral("1 run waits"))) << "doctor counts it";

    ASSERT_TRUE(cluster.resume(why)) << why.toStdString();
    // It must be the same station, as the spool lies in its data home.
    const CommandRun sync = station.velmo({QStringLiteral("results"), QStringLiteral("sync")});
    EXPECT_EQ(sync.code, 0) << sync.error.toStdString();
    EXPECT_TRUE(sync.output.contains(QStringLiteral("1 run"))) << sync.output.toStdString();
    // A repeated sync must succeed and add nothing; the counts below are taken after it, so a run
    // or reading sent twice would show there.
    const CommandRun again = station.velmo({QStringLiteral("results"), QStringLiteral("sync")});
    EXPECT_EQ(again.code, 0) << again.error.toStdString();
    const std::map<QString, std::size_t> stored = storedRuns(*address, QStringLiteral("GONE-1"));
    ASSERT_EQ(stored.size(), 1u);
    // The readings stored before the pause and those sent from the spool together make 14, each
    // once.
    EXPECT_EQ(stored.begin()->second, kReadingsOfARun);
    ResultsDatabase database(DatabaseAddress::parse(*address));
    // The end of the run was recorded while the server was away, so "complete" can only have come
    // with the sync. The id was just read from this database, which is why the result is used
    // unchecked.
    EXPECT_EQ(database.run(stored.begin()->first)->run.state, u"complete");
    ASSERT_TRUE(cluster.stop(why)) << why.toStdString();
}

} // namespace
