// The results history at a workshop's size: 20,000 devices, 200,000 runs, 2,000,000 readings
// (--scale changes the three), and one device with 100 runs. Each figure beside the raw SQL of the
// same query through the same driver in the same run:
//   history   a device's 100 runs with their readings and the trend, in the process (p99 <= 20 ms)
//             and as the whole "velmo history" command (p99 <= 60 ms)
//   due       the devices due, over every device, in the process and as "velmo due" (<= 150 ms)
//   store     one element of a run stored and committed durably (p99 <= 5 ms SQLite, <= 10 ms
//             PostgreSQL over a Unix socket)
// SQLite is generated row by row with prepared statements in one transaction; PostgreSQL (a
// durable server of the benchmark's own) by INSERT ... SELECT over generate_series, the same rows.
// Prints JSON; exit code 1 when a figure misses its target.
//
//   bench_history [--backend sqlite|postgresql|both] [--scale F] [--folder DIR] [--repetitions N]
#include "PostgresCluster.h"
#include "bench/support/RunFigures.h"
#include "bench/support/Verdict.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/history/Trend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <functional>

using namespace workbench::history;

namespace {

// Both generators write this many readings for each run, so 200,000 runs give the 2,000,000
// readings of a full-size database.
constexpr int kReadingsPerRun = 10;
// These runs come on top of Size::runs and all belong to kHistoryDevice. measure() throws when the
// trend does not have exactly this many entries.
constexpr int kHistoryRuns = 100;
constexpr int kStoredElements = 400;
constexpr int kCommandRepetitions = 20;
// The generated ids are a D followed by digits, so this id cannot collide with one of them.
const QString kHistoryDevice = QStringLiteral("BENCH-100");
const QString kStandards = QStringLiteral(R"([{"short":"EN 62353","full":"Medical electrical equipment - Recurrent test"}])");
// The JSON form of the limit that measure() builds as a structure for storeReading(). The two must
// stay alike, or the own and the raw insert would store different limits.
const QString kLimits = QStringLiteral(R"([{"standard":"EN 62353","low":null,"high":500,"unit":"uA"}])");

// Counts without the history device and its runs. main() keeps both at 1 or more, which the
// generators need because they take the run number modulo the number of devices.
struct Size {
    int devices;
    int runs;
};

// An exception from the work passes straight through, so a failed repetition leaves no sample
// behind and ends the benchmark in main().
double milliseconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Binds by position, so the values must stand in the order of the statement's question marks. A
// failure throws the driver's text, which main() prints.
void run(QSqlQuery& query, const QVariantList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i) query.bindValue(static_cast<int>(i), values[i]);
    if (!query.exec()) throw std::runtime_error(query.lastError().text().toStdString());
}

QSqlQuery prepared(QSqlDatabase& connection, const QString& sql)
{
    QSqlQuery query(connection);
    // Has to be set before the statement is prepared. The results are read once from front to
    // back, so the driver need not keep rows for going back.
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw std::runtime_error(query.lastError().text().toStdString());
    return query;
}

void direct(QSqlDatabase& connection, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query = prepared(connection, sql);
    run(query, values);
}

// A statement without parameters, as it is (PostgreSQL prepares no BEGIN).
void plain(QSqlDatabase& connection, const QString& sql)
{
    QSqlQuery query(connection);
    if (!query.exec(sql)) throw std::runtime_error(query.lastError().text().toStdString());
}

// Pads to six digits: 7 becomes D000007. generatePostgres() builds the same text with lpad, for
// the devices as well as for the runs that refer to them.
QString deviceId(int i) { return QStringLiteral("D%1").arg(i, 6, 10, QLatin1Char('0')); }

// Five values are bound: id, serial number, location, created and updated. Both backends use it
// for the history device.
const QString kDeviceInsert = QStringLiteral(
    "INSERT INTO devices (id, serial_number, manufacturer, model, type, location, owner, protection_class, applied_part,"
    " interval_months, procedure, notes, created, updated) VALUES (?, ?, 'Maker', 'Model', 'monitor', ?, '', 'I', 'BF', 24, '', '', ?, ?)");
// Five values are bound: id, device, standards, started and ended. measure() also uses it to make
// the run that takes the raw inserts, with NULL for ended.
const QString kRunInsert = QStringLiteral(
    "INSERT INTO runs (id, device_id, device_text, procedure_name, procedure_digest, standards, started, ended, state, verdict,"
    " technician, station, software_version, tester_type, tester_serial, firmware, lead_calibration, results_file)"
    " VALUES (?, ?, '', 'class I', 'sha256:00', ?, ?, ?, 'complete', 'passed', 'Anna', 'bench-1', '2.2.0.2', 'VORN(IN)',"
    " 'SIM00042', '2.10', '120', '')");
// Seven values are bound: run, element path, seq, lead, value, limits and stored.
const QString kReadingInsert = QStringLiteral(
    "INSERT INTO readings (run_id, element_path, seq, test_id, lead, name, value, unit, limits, status, outcome, cause, method,"
    " warnings, stored) VALUES (?, ?, ?, 610, ?, 'Equipment leakage', ?, 'uA', ?, 1, 'passed', '', '', '[]', ?)");

// What every write of a complete run keeps: the start of each device's latest complete run.
const QString kLastTested = QStringLiteral(
    "UPDATE devices SET last_tested = (SELECT MAX(started) FROM runs WHERE runs.device_id = devices.id AND state = 'complete')");

// Row by row, prepared, one transaction.
void generateSqlite(ResultsDatabase& database, const Size& size, const QDateTime& first)
{
    QSqlDatabase& connection = database.connection();
    // Takes SQLite's write lock at once instead of at the first insert. Outside a transaction each
    // of the more than two million inserts would be a commit of its own.
    plain(connection, QStringLiteral("BEGIN IMMEDIATE"));
    // The three statements are parsed once here and only bound and executed again for each row.
    QSqlQuery devices = prepared(connection, kDeviceInsert);
    QSqlQuery runs = prepared(connection, kRunInsert);
    QSqlQuery readings = prepared(connection, kReadingInsert);
    const QString created = ResultsDatabase::timeText(first);
    for (int i = 1; i <= size.devices; ++i) run(devices, {deviceId(i), QStringLiteral("S%1").arg(i), QStringLiteral("Ward %1").arg(i % 40), created, created});
    run(devices, {kHistoryDevice, QStringLiteral("S0"), QStringLiteral("Ward 0"), created, created});
    // Run numbers above size.runs are the history device's, so its 100 runs are also the newest in
    // the database.
    for (int i = 1; i <= size.runs + kHistoryRuns; ++i) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Spreads the runs evenly over 240,000,000 seconds (about 2,778 days) at every scale; with
        // 200,100 runs that is one about every 1,199 seconds. The product needs 64 bits: it would
        // overflow an int from i = 9 on.
        const QDateTime started = first.addSecs(qint64(i) * 20 * 60 * 200000 / (size.runs + kHistoryRuns));
        // The remainder plus 1 stays within 1 to size.devices, the ids made above: with 20,000
        // devices run 1 goes to D000002 and run 20,000 to D000001. At full size each of these
        // devices gets ten runs.
        const QString device = i > size.runs ? kHistoryDevice : deviceId(i % size.devices + 1);
        run(runs, {id, device, kStandards, ResultsDatabase::timeText(started), ResultsDatabase::timeText(started.addSecs(120))});
        // The reading's number serves as element path, seq and lead. Values lie between 100 and
        // 299, below the limit of 500: run 1, reading 1 gives 100 + 8 = 108.
        for (int j = 1; j <= kReadingsPerRun; ++j)
            run(readings, {id, QString::number(j), j, j, QString::number(100 + (i * 7 + j) % 200), kLimits, ResultsDatabase::timeText(started)});
    }
    // Has to follow the run inserts, since it takes each device's latest start from the runs
    // table. One statement at the end replaces an update after every run.
    plain(connection, kLastTested);
    plain(connection, QStringLiteral("COMMIT"));
    // Gives the query planner statistics about the filled tables; those from before the load would
    // describe far fewer rows.
    plain(connection, QStringLiteral("ANALYZE"));
}

// The same rows, made by the server itself.
void generatePostgres(ResultsDatabase& database, const Size& size, const QDateTime& first)
{
    QSqlDatabase& connection = database.connection();
    // Written in UTC and without a zone, because the server casts it to a plain timestamp and the
    // format below appends the Z itself.
    const QString start = first.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The same spacing as in generateSqlite(), but as text with six significant digits:
    // 240,000,000 / 200,100 becomes 1199.4. The start times of the two backends therefore agree
    // closely, not to the second.
    const QString stepSeconds = QString::number(20.0 * 60 * 200000 / (size.runs + kHistoryRuns));
    // Each use brings two question marks, the start and the step, which must be bound in that
    // order. %1 takes an addition to the time: nothing for started, two minutes for ended.
    const QString time = QStringLiteral("to_char(CAST(? AS timestamp) + i * CAST(? AS interval)%1, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')");
    plain(connection, QStringLiteral("BEGIN"));
    direct(connection, QStringLiteral("INSERT INTO devices (id, serial_number, manufacturer, model, type, location, owner, protection_class,"
                                      " applied_part, interval_months, procedure, notes, created, updated)"
                                      " SELECT 'D' || lpad(i::text, 6, '0'), 'S' || i, 'Maker', 'Model', 'monitor', 'Ward ' || (i % 40), '',"
                                      " 'I', 'BF', 24, '', '', ?, ? FROM generate_series(1, ?) AS i"),
           {ResultsDatabase::timeText(first), ResultsDatabase::timeText(first), size.devices});
    direct(connection, kDeviceInsert, {kHistoryDevice, QStringLiteral("S0"), QStringLiteral("Ward 0"), ResultsDatabase::timeText(first),
                                       ResultsDatabase::timeText(first)});
    // The nine values follow the question marks from left to right: the last ordinary run, the
    // history device, the number of devices, the standards, start and step for started, start and
    // step again for ended, and the number of runs. The id is computed from the run number, so it
    // is unique and the same each time, where SQLite's rows get random ones.
    direct(connection, QStringLiteral("INSERT INTO runs (id, device_id, device_text, procedure_name, procedure_digest, standards, started, ended,"
                                      " state, verdict, technician, station, software_version, tester_type, tester_serial, firmware,"
                                      " lead_calibration, results_file)"
                                      " SELECT md5('run' || i)::uuid::text,"
                                      " CASE WHEN i > ? THEN ? ELSE 'D' || lpad((i % ? + 1)::text, 6, '0') END, '', 'class I', 'sha256:00', ?, ") +
                           time.arg(QString()) + QStringLiteral(", ") + time.arg(QStringLiteral(" + interval '2 minutes'")) +
                           QStringLiteral(", 'complete', 'passed', 'Anna', 'bench-1', '2.2.0.2', 'VORN(IN)', 'SIM00042', '2.10', '120', ''"
                                          " FROM generate_series(1, ?) AS i"),
           {size.runs, kHistoryDevice, size.devices, kStandards, start, stepSeconds + QStringLiteral(" seconds"), start,
            stepSeconds + QStringLiteral(" seconds"), size.runs + kHistoryRuns});
    // Joins the runs inserted just before, in the same transaction, with the numbers 1 to 10, so
    // it must come after them. The value is taken from a hash of the run's id: again 100 to 299,
    // but equal for all ten readings of a run.
    direct(connection, QStringLiteral("INSERT INTO readings (run_id, element_path, seq, test_id, lead, name, value, unit, limits, status, outcome,"
                                      " cause, method, warnings, stored)"
                                      " SELECT runs.id, j::text, j, 610, j, 'Equipment leakage', (100 + abs(hashtext(runs.id)) % 200)::text, 'uA',"
                                      " ?, 1, 'passed', '', '', '[]', runs.started FROM runs CROSS JOIN generate_series(1, ?) AS j"),
           {kLimits, kReadingsPerRun});
    plain(connection, kLastTested);
    plain(connection, QStringLiteral("COMMIT"));
    // Without it the figures would depend on whether the server's background analysis had already
    // reached the new tables.
    plain(connection, QStringLiteral("ANALYZE"));
}

// Only the 99th percentile of our own times decides the verdict. The raw times are reported for
// comparison, and an empty list, as the command figures pass, leaves them out.
QJsonObject figure(const std::vector<double>& own, const std::vector<double>& raw, double targetMs, Verdict& verdict)
{
    QJsonObject result{{QStringLiteral("velmo"), RunFigures::spread(own)}, {QStringLiteral("target_p99_ms"), targetMs}};
    if (!raw.empty()) result.insert(QStringLiteral("raw_sql"), RunFigures::spread(raw));
    verdict.require(result, RunFigures::percentile(own, 0.99) <= targetMs);
    return result;
}

// The raw reference of the history: the same two queries, every column read.
void rawHistory(QSqlQuery& runs, QSqlQuery& readings)
{
    // Adds up the length of every value read, so that each column is really fetched and converted,
    // and a result without rows can be told apart below.
    qsizetype touched = 0;
    for (QSqlQuery* query : {&runs, &readings}) {
        run(*query, {kHistoryDevice});
        const int columns = query->record().count();
        while (query->next())
            for (int column = 0; column < columns; ++column) touched += query->value(column).toString().size();
        // Releases the result but keeps the statement prepared for the next repetition. An open
        // SELECT could otherwise hold its read lock in SQLite.
        query->finish();
    }
    // Two empty results would make a very fast and meaningless reference.
    if (touched == 0) throw std::runtime_error("the raw history found nothing");
}

// Each sample covers the whole life of a process: its start, opening the database, the query, the
// output and the exit.
std::vector<double> commandTimes(const QStringList& arguments)
{
    std::vector<double> times;
    for (int i = 0; i < kCommandRepetitions; ++i)
        times.push_back(milliseconds([&] {
            QProcess velmo;
            // The output goes nowhere, so neither a terminal nor a pipe adds to the time. Standard
            // error stays readable for the message below.
            velmo.setStandardOutputFile(QProcess::nullDevice());
            velmo.start(QStringLiteral(VELMO_APP_PATH), arguments);
            // The wait also fails when the program could not be started. A non-zero exit code
            // counts as a failure too, so the time of an aborted command never enters a figure.
            if (!velmo.waitForFinished(60000) || velmo.exitCode() != 0)
                throw std::runtime_error("velmo " + arguments.join(u' ').toStdString() + " failed: " + velmo.readAllStandardError().toStdString());
        }));
    return times;
}

// The order of the figures matters: the store figure comes last because it adds two runs to the
// history device, and the history figure insists on exactly 100.
QJsonObject measure(const QString& backend, const QString& address, const Size& size, int repetitions, Verdict& verdict)
{
    QJsonObject report;
    ResultsDatabase database(DatabaseAddress::parse(address));
    // 2,920 days back, more than the 2,778 days the runs are spread over, so every generated run
    // lies in the past.
    const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-8 * 365);
    const double generation = milliseconds([&] {
        if (database.isServer()) generatePostgres(database, size, first);
        else generateSqlite(database, size, first);
    });
    // Counted in the database rather than computed, so the report shows what was really generated:
    // at full size 20,001 devices, 200,100 runs and 2,001,000 readings.
    QSqlQuery count(database.connection());
    count.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM devices), (SELECT COUNT(*) FROM runs), (SELECT COUNT(*) FROM readings)"));
    count.next();
    report.insert(QStringLiteral("database"), QJsonObject{{QStringLiteral("devices"), count.value(0).toLongLong()},
                                                          {QStringLiteral("runs"), count.value(1).toLongLong()},
                                                          {QStringLiteral("readings"), count.value(2).toLongLong()},
                                                          {QStringLiteral("generated_s"), generation / 1000}});
    count.finish();

    const TrendSettings settings;
    // Looked up once before the loop, so this query is not part of the measured history time.
    const QString reference = database.referenceRunOf(kHistoryDevice);
    std::vector<double> history;
    std::vector<double> rawHistoryTimes;
    // Both raw statements are prepared outside the timed part; a sample holds only binding,
    // executing and reading.
    QSqlQuery runQuery = prepared(database.connection(), QStringLiteral("SELECT id, device_id, device_text, procedure_name, procedure_digest, standards,"
                                                                        " started, ended, state, verdict, technician, station, software_version,"
                                                                        " tester_type, tester_serial, firmware, lead_calibration, results_file"
                                                                        " FROM runs WHERE device_id = ? ORDER BY started DESC, id DESC"));
    QSqlQuery readingQuery = prepared(database.connection(),
                                      QStringLiteral("SELECT readings.run_id, readings.element_path, readings.test_id, readings.lead, readings.name,"
                                                     " readings.value, readings.unit, readings.limits, readings.status, readings.outcome,"
                                                     " readings.cause, readings.method, readings.warnings FROM readings JOIN runs ON"
                                                     " runs.id = readings.run_id WHERE runs.device_id = ? ORDER BY readings.run_id, readings.seq"));
    std::size_t shown = 0;
    // Own and raw samples alternate, so a change in the machine's load during the loop touches
    // both figures alike.
    for (int i = 0; i < repetitions; ++i) {
        history.push_back(milliseconds([&] { shown = Trend::of(database.runsOf(kHistoryDevice), reference, settings).size(); }));
        rawHistoryTimes.push_back(milliseconds([&] { rawHistory(runQuery, readingQuery); }));
    }
    if (shown != kHistoryRuns) throw std::runtime_error("the history device has " + std::to_string(shown) + " runs");
    report.insert(QStringLiteral("history_in_process"), figure(history, rawHistoryTimes, 20, verdict));
    // The command opens the same database by its address from its own process. It has no raw
    // counterpart, hence the empty list.
    report.insert(QStringLiteral("history_command"),
                  figure(commandTimes({QStringLiteral("history"), kHistoryDevice, QStringLiteral("--database"), address}), {}, 60, verdict));

    std::vector<double> due;
    std::vector<double> rawDue;
    QSqlQuery dueQuery = prepared(database.connection(),
                                  QStringLiteral("SELECT id, serial_number, manufacturer, model, type, location, owner, protection_class,"
                                                 " applied_part, interval_months, procedure, notes, reference_run, last_tested FROM devices"));
    const QDate today = QDateTime::currentDateTimeUtc().date();
    // Each sample goes over every device, so a tenth of the history's repetitions is taken, but at
    // least five: 200 gives 20, and 10 gives 5.
    for (int i = 0; i < std::max(repetitions / 10, 5); ++i) {
        due.push_back(milliseconds([&] { static_cast<void>(database.dueBy(today)); }));
        // Column 13, counted from 0, is last_tested. The reference fetches every device's row but
        // converts only this one value and does no date arithmetic.
        rawDue.push_back(milliseconds([&] {
            run(dueQuery, {});
            while (dueQuery.next()) static_cast<void>(dueQuery.value(13).toString());
            dueQuery.finish();
        }));
    }
    report.insert(QStringLiteral("due_in_process"), figure(due, rawDue, 150, verdict));
    report.insert(QStringLiteral("due_command"), figure(commandTimes({QStringLiteral("due"), QStringLiteral("--database"), address}), {}, 150, verdict));

    RunRecord storing;
    storing.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    storing.deviceId = kHistoryDevice;
    storing.started = QDateTime::currentDateTimeUtc();
    database.beginRun(storing);
    // The raw inserts get a run of their own. In the same run they would meet the element paths
    // storeReading() has just written, and ON CONFLICT would turn them into inserts that do
    // nothing.
    const QString rawRun = QUuid::createUuid().toString(QUuid::WithoutBraces);
    direct(database.connection(), kRunInsert, {rawRun, kHistoryDevice, kStandards, ResultsDatabase::timeText(storing.started), QVariant()});
    // The run's id is bound twice, as the first and the third value. The subquery numbers the
    // reading after the run's highest seq; in a run without readings COALESCE turns NULL into 0,
    // so the first gets 1.
    QSqlQuery rawInsert = prepared(database.connection(),
                                   QStringLiteral("INSERT INTO readings (run_id, element_path, seq, test_id, lead, name, value, unit, limits, status,"
                                                  " outcome, cause, method, warnings, stored) VALUES (?, ?,"
                                                  " (SELECT COALESCE(MAX(seq), 0) + 1 FROM readings WHERE run_id = ?),"
                                                  " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (run_id, element_path) DO NOTHING"));
    std::vector<double> store;
    std::vector<double> rawStore;
    // The element path is the loop's number and so new each time; every raw sample therefore
    // inserts a row.
    for (int i = 1; i <= kStoredElements; ++i) {
        Reading reading;
        reading.elementPath = QString::number(i);
        reading.testId = 610;
        reading.lead = i;
        reading.name = QStringLiteral("Equipment leakage");
        reading.value = QString::number(100 + i % 50);
        reading.unit = QStringLiteral("uA");
        reading.limits = {{QStringLiteral("EN 62353"), std::nullopt, 500.0, QStringLiteral("uA")}};
        reading.status = 1;
        reading.outcome = QStringLiteral("passed");
        store.push_back(milliseconds([&] { database.storeReading(storing.id, reading); }));
        // No transaction is open here, so each execution commits on its own and its time includes
        // making the row durable.
        rawStore.push_back(milliseconds([&] {
            run(rawInsert, {rawRun, reading.elementPath, rawRun, 610, i, reading.name, reading.value, reading.unit, kLimits, 1,
                            reading.outcome, QStringLiteral(""), QStringLiteral(""), QStringLiteral("[]"),
                            ResultsDatabase::timeText(QDateTime::currentDateTimeUtc())});
        }));
    }
    report.insert(QStringLiteral("store_element"), figure(store, rawStore, backend == u"sqlite" ? 5 : 10, verdict));
    return report;
}

} // namespace

// Returns 2 when a measurement could not be made at all; otherwise the exit code comes from the
// verdict.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("usage: bench_history [--backend sqlite|postgresql|both] [--scale F] [--folder DIR] [--repetitions N]"));
    parser.addHelpOption();
    parser.addOptions({{QStringLiteral("backend"), QStringLiteral("sqlite, postgresql or both"), QStringLiteral("name"), QStringLiteral("both")},
                       {QStringLiteral("scale"), QStringLiteral("the database's size against 20,000 devices"), QStringLiteral("F"), QStringLiteral("1")},
                       {QStringLiteral("folder"), QStringLiteral("where the SQLite file goes"), QStringLiteral("DIR"), QStringLiteral(VELMO_BENCH_DIR)},
                       {QStringLiteral("repetitions"), QStringLiteral("samples of the history"), QStringLiteral("N"), QStringLiteral("200")}});
    parser.process(application);
    const double scale = parser.value(QStringLiteral("scale")).toDouble();
    // At least one device and one run, however small the scale: 0.01 gives 200 and 2,000, and 0
    // gives 1 and 1. Text that is no number also reads as 0.
    const Size size{std::max(1, static_cast<int>(20000 * scale)), std::max(1, static_cast<int>(200000 * scale))};
    const int repetitions = std::max(10, parser.value(QStringLiteral("repetitions")).toInt());
    const QString backend = parser.value(QStringLiteral("backend"));
    // Set before any measurement because the velmo processes started by commandTimes() inherit
    // this environment.
    qputenv("VELMO_REGISTRY", QFile::encodeName(QDir::tempPath()) + "/bench-history-registry.sqlite3");
    Verdict verdict;
    QJsonObject report{{QStringLiteral("benchmark"), QStringLiteral("history")}, {QStringLiteral("scale"), scale}};
    try {
        if (backend == u"sqlite" || backend == u"both") {
            // The folder and the database in it are removed at the end of this block, also when
            // measure() throws. By then measure() has returned and its database object is gone.
            QTemporaryDir folder(parser.value(QStringLiteral("folder")) + QStringLiteral("/bench-history-XXXXXX"));
            if (!folder.isValid()) throw std::runtime_error("no scratch folder");
            report.insert(QStringLiteral("sqlite"), measure(QStringLiteral("sqlite"), folder.filePath(QStringLiteral("results.sqlite3")), size,
                                                            repetitions, verdict));
        }
        if (backend == u"postgresql" || backend == u"both") {
            // Declared outside measure() so that the server outlives the connection measure()
            // opens to it.
            PostgresCluster cluster;
            QString why;
            if (!cluster.start({true}, why)) throw std::runtime_error("no PostgreSQL server: " + why.toStdString());
            const std::optional<QString> address = cluster.newDatabase(why);
            if (!address) throw std::runtime_error("no database on the server: " + why.toStdString());
            report.insert(QStringLiteral("postgresql"), measure(QStringLiteral("postgresql"), *address, size, repetitions, verdict));
        }
    } catch (const std::exception& e) {
        // The figures gathered so far are dropped: the report is printed only when every chosen
        // backend was measured to the end.
        std::fprintf(stderr, "bench_history: %s\n", e.what());
        return 2;
    }
    return verdict.print(report);
}
