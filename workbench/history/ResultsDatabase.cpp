/*
 * Keeps devices, runs, readings and testers in a SQLite file or on a PostgreSQL server, over one
 * Qt connection per object. The constructor opens it and brings the schema up to date, so the
 * other methods can count on the tables. Prepared statements are kept by their SQL text and
 * shared, so a result must be read and finished before the same text runs again. Writes that
 * belong together stand in a Transaction, and errors leave as HistoryError. Lists are stored as
 * JSON text and times as UTC text of one fixed form, which sorts in order of time.
 */
#include "workbench/history/ResultsDatabase.h"

#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsSchema.h"
#include "workbench/history/Trend.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>

namespace workbench::history {

namespace {

// How long SQLite waits for another connection's lock before a statement fails, in milliseconds:
// 10 seconds.
constexpr int kBusyTimeoutMs = 10000;
// PostgreSQL's advisory lock that keeps two stations from bringing one server's schema up at once.
constexpr qint64 kMigrationLock = 0x76656C6D6F;

// The order is the one deviceFrom reads by position, 0 to 12. A new column goes to the end, and
// dueBy, which reads its last_tested as column 13, moves with it.
const QString kDeviceColumns = QStringLiteral(
    "id, serial_number, manufacturer, model, type, location, owner, protection_class, applied_part,"
    " interval_months, procedure, notes, reference_run");
// Read by position in runFrom. The table name stands before each column because forEachReading
// selects them together with those of the joined readings table.
const QString kRunColumns = QStringLiteral(
    "runs.id, runs.device_id, runs.device_text, runs.procedure_name, runs.procedure_digest, runs.standards,"
    " runs.started, runs.ended, runs.state, runs.verdict, runs.technician, runs.station, runs.software_version,"
    " runs.tester_type, runs.tester_serial, runs.firmware, runs.lead_calibration, runs.results_file,"
    " runs.tester_calibration_due, runs.operator_mode, runs.tester_model");
// Where the reading's columns start in the joined row of forEachReading: the run takes 0 to 20. It
// must grow with kRunColumns, or every reading is read from shifted columns.
constexpr int kRunColumnCount = 21;
const QString kReadingColumns = QStringLiteral(
    "readings.run_id, readings.element_path, readings.test_id, readings.lead, readings.name, readings.value,"
    " readings.unit, readings.limits, readings.status, readings.outcome, readings.cause, readings.method,"
    " readings.warnings");

// Turns an empty text into NULL for columns where "not known" has to differ from a text, such as
// the end of a run, which insertRun tests with IS NULL.
QVariant orNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

QString textAt(const QSqlQuery& query, int column) { return query.value(column).toString(); }

QJsonValue numberOrNull(const std::optional<double>& value) { return value ? QJsonValue(*value) : QJsonValue(); }

// A null and a missing key both give no number, while 0 stays a number; so a limit without a lower
// bound does not come back as one with the bound 0.
std::optional<double> optionalNumber(const QJsonValue& value)
{
    if (!value.isDouble()) return std::nullopt;
    return value.toDouble();
}

QString compact(const QJsonArray& array) { return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)); }

// Empty or unreadable text gives an empty array instead of an error, so such a column reads as an
// empty list.
QJsonArray arrayOf(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).array(); }

// One JSON array per reading, read back by limitsOf. An upper bound of 0.3 alone is stored as
// [{"high":0.3,"low":null,"standard":"X","unit":"mA"}].
QString limitsText(const std::vector<Reading::Limit>& limits)
{
    QJsonArray array;
    for (const Reading::Limit& limit : limits)
        array.append(QJsonObject{{QStringLiteral("standard"), limit.standard},
                                 {QStringLiteral("low"), numberOrNull(limit.low)},
                                 {QStringLiteral("high"), numberOrNull(limit.high)},
                                 {QStringLiteral("unit"), limit.unit}});
    return compact(array);
}

std::vector<Reading::Limit> limitsOf(const QString& text)
{
    std::vector<Reading::Limit> limits;
    for (const QJsonValue& value : arrayOf(text)) {
        const QJsonObject object = value.toObject();
        limits.push_back({object.value(QStringLiteral("standard")).toString(), optionalNumber(object.value(QStringLiteral("low"))),
                          optionalNumber(object.value(QStringLiteral("high"))), object.value(QStringLiteral("unit")).toString()});
    }
    return limits;
}

QString standardsText(const std::vector<RunRecord::Standard>& standards)
{
    QJsonArray array;
    for (const RunRecord::Standard& standard : standards) {
        QJsonObject object{{QStringLiteral("short"), standard.shortName}, {QStringLiteral("full"), standard.fullName}};
        // The key is left out when there is no edition; standardsOf reads a missing key as an
        // empty text, so both forms come back alike.
        if (!standard.edition.isEmpty()) object.insert(QStringLiteral("edition"), standard.edition);
        array.append(object);
    }
    return compact(array);
}

std::vector<RunRecord::Standard> standardsOf(const QString& text)
{
    std::vector<RunRecord::Standard> standards;
    for (const QJsonValue& value : arrayOf(text))
        standards.push_back({value.toObject().value(QStringLiteral("short")).toString(),
                             value.toObject().value(QStringLiteral("full")).toString(),
                             value.toObject().value(QStringLiteral("edition")).toString()});
    return standards;
}

QString warningsText(const QStringList& warnings) { return compact(QJsonArray::fromStringList(warnings)); }

QStringList warningsOf(const QString& text)
{
    QStringList warnings;
    for (const QJsonValue& value : arrayOf(text)) warnings.append(value.toString());
    return warnings;
}

// Reads the row the query stands on, so next must have succeeded before. A NULL comes back as an
// empty text, which is how referenceRunOf sees that no reference was chosen.
DeviceRecord deviceFrom(const QSqlQuery& query)
{
    DeviceRecord device;
    device.id = textAt(query, 0);
    device.serialNumber = textAt(query, 1);
    device.manufacturer = textAt(query, 2);
    device.model = textAt(query, 3);
    device.type = textAt(query, 4);
    device.location = textAt(query, 5);
    device.owner = textAt(query, 6);
    device.protectionClass = textAt(query, 7);
    device.appliedPart = textAt(query, 8);
    device.intervalMonths = query.value(9).toInt();
    device.procedure = textAt(query, 10);
    device.notes = textAt(query, 11);
    device.referenceRun = textAt(query, 12);
    return device;
}

// The positions are those of kRunColumns. An end or a calibration date stored as NULL comes back
// as an invalid time or date, which the writing side turns into NULL again.
RunRecord runFrom(const QSqlQuery& query)
{
    RunRecord run;
    run.id = textAt(query, 0);
    run.deviceId = textAt(query, 1);
    run.deviceText = textAt(query, 2);
    run.procedureName = textAt(query, 3);
    run.procedureDigest = textAt(query, 4);
    run.standards = standardsOf(textAt(query, 5));
    run.started = ResultsDatabase::timeOf(textAt(query, 6));
    run.ended = ResultsDatabase::timeOf(textAt(query, 7));
    run.state = textAt(query, 8);
    run.verdict = textAt(query, 9);
    run.technician = textAt(query, 10);
    run.station = textAt(query, 11);
    run.softwareVersion = textAt(query, 12);
    run.testerType = textAt(query, 13);
    run.testerSerial = textAt(query, 14);
    run.firmware = textAt(query, 15);
    run.leadCalibration = textAt(query, 16);
    run.resultsFile = textAt(query, 17);
    run.testerCalibrationDue = QDate::fromString(textAt(query, 18), Qt::ISODate);
    run.operatorMode = textAt(query, 19);
    run.testerModel = textAt(query, 20);
    return run;
}

// The reading's columns start at `offset`, its run id first.
Reading readingFrom(const QSqlQuery& query, int offset)
{
    // Column `offset` itself, the run id, is left to the caller. With the offset 21 of
    // forEachReading the element path is column 22 and the warnings are column 33.
    Reading reading;
    reading.elementPath = textAt(query, offset + 1);
    reading.testId = query.value(offset + 2).toInt();
    reading.lead = query.value(offset + 3).toInt();
    reading.name = textAt(query, offset + 4);
    reading.value = textAt(query, offset + 5);
    reading.unit = textAt(query, offset + 6);
    reading.limits = limitsOf(textAt(query, offset + 7));
    reading.status = query.value(offset + 8).toInt();
    reading.outcome = textAt(query, offset + 9);
    reading.cause = textAt(query, offset + 10);
    reading.method = textAt(query, offset + 11);
    reading.warnings = warningsOf(textAt(query, offset + 12));
    return reading;
}

} // namespace

// A write transaction: SQLite takes its write lock at the start (BEGIN IMMEDIATE), so that two
// writers wait for each other instead of failing when a reader turns writer. Rolled back unless
// committed.
class ResultsDatabase::Transaction {
public:
    // Transactions do not nest: SQLite refuses a second BEGIN. Methods that open one therefore use
    // the helpers insertRun, insertReading, writeDevice and noteTested, which open none, and not
    // each other.
    explicit Transaction(ResultsDatabase& database) : m_database(database)
    {
        m_database.executeDirect(m_database.isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~Transaction()
    {
        if (m_committed) return;
        QSqlQuery rollback(m_database.m_connection);
        // A rollback that fails (the server went away) leaves nothing to undo here: the server
        // drops the transaction with the connection, and the failure that got here is already on
        // its way to the caller.
        if (!rollback.exec(QStringLiteral("ROLLBACK"))) {
            // Statements go before the connection they were prepared on. Closing it keeps later
            // writes from slipping into a transaction that was never ended.
            m_database.m_statements.clear();
            m_database.m_connection.close();
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        // The flag is set after COMMIT has succeeded; when it fails, executeDirect throws and the
        // destructor still rolls back.
        m_database.executeDirect(QStringLiteral("COMMIT"));
        m_committed = true;
    }

private:
    ResultsDatabase& m_database;
    bool m_committed = false;
};

// Qt keeps connections in a table of the whole process, and adding one under a name in use
// replaces the older one. The UUID gives each object its own name, so several databases can be
// open at once, as a spool and a server.
ResultsDatabase::ResultsDatabase(const DatabaseAddress& address)
    : m_address(address), m_connectionName(QStringLiteral("velmo-history-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // A constructor that throws gets no destructor call, so the clean-up of the destructor has to
    // be done here as well.
    try {
        open();
        migrate();
    } catch (...) {
        // The failure goes to the caller; the connection made so far goes away first.
        m_statements.clear();
        m_connection.close();
        m_connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

ResultsDatabase::~ResultsDatabase()
{
    // The order matters: removeDatabase expects that no query and no handle of the connection is
    // left. So the cached statements go first, then the own handle is replaced by an empty one,
    // then the name is removed.
    m_statements.clear();
    m_connection.close();
    m_connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Connects by the kind of the address and throws by fail with the address as shown() gives it. The
// driver is checked first, so that a missing plugin is told apart from a database that does not
// answer.
void ResultsDatabase::open()
{
    const QString shown = m_address.shown();
    if (isServer()) {
        m_connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        if (!m_connection.isValid())
            fail(QStringLiteral("the results database %1 cannot be used: Qt's PostgreSQL driver (QPSQL) is not installed").arg(shown));
        // Host and port are set only when the address names them; otherwise the driver's own
        // defaults hold.
        if (!m_address.host().isEmpty()) m_connection.setHostName(m_address.host());
        if (m_address.port() > 0) m_connection.setPort(m_address.port());
        m_connection.setDatabaseName(m_address.databaseName());
        m_connection.setUserName(m_address.user());
        QStringList options = m_address.parameters();
        // Options of the address win, and the defaults are added just where they are missing.
        // "sslmode=require" alone becomes
        // "sslmode=require;connect_timeout=10;application_name=velmo". The timeout keeps a dead
        // server from holding up the command for long.
        if (!std::any_of(options.begin(), options.end(), [](const QString& o) { return o.startsWith(QLatin1String("connect_timeout=")); }))
            options.append(QStringLiteral("connect_timeout=10"));
        if (!std::any_of(options.begin(), options.end(), [](const QString& o) { return o.startsWith(QLatin1String("application_name=")); }))
            options.append(QStringLiteral("application_name=velmo"));
        m_connection.setConnectOptions(options.join(u';'));
        if (!m_connection.open())
            fail(QStringLiteral("the results database %1 cannot be reached: %2").arg(shown, m_connection.lastError().text().trimmed()));
        return;
    }
    m_connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!m_connection.isValid())
        fail(QStringLiteral("the results database %1 cannot be used: Qt's SQLite driver (QSQLITE) is not installed").arg(shown));
    const QFileInfo file(m_address.path());
    // SQLite makes a missing file but not its folder. mkpath also succeeds when the folder is
    // there already.
    if (!QDir().mkpath(file.absolutePath()))
        fail(QStringLiteral("the results database %1 cannot be made: its folder cannot be made").arg(shown));
    m_connection.setDatabaseName(m_address.path());
    // Set before open, because the driver applies connect options while it opens.
    m_connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!m_connection.open())
        fail(QStringLiteral("the results database %1 cannot be opened: %2").arg(shown, m_connection.lastError().text().trimmed()));
    // With a write-ahead log, readers go on while another connection writes. The next two
    // settings, a sync at each commit and the check of foreign keys, belong to the connection and
    // not to the file, so they are made at every opening.
    executeDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
    executeDirect(QStringLiteral("PRAGMA synchronous=FULL"));
    executeDirect(QStringLiteral("PRAGMA foreign_keys=ON"));
}

// Brings an empty or older database to ResultsSchema::kVersion in one transaction, and refuses a
// newer one before anything in it is changed. A failing step rolls back all steps, so the database
// stays at the version it had.
void ResultsDatabase::migrate()
{
    const auto version = [this]() -> int {
        // A database without the table is new and counts as version 0, so the same loop builds it
        // from the first step.
        if (!m_connection.tables().contains(QStringLiteral("schema_version"))) return 0;
        QSqlQuery& query = execute(QStringLiteral("SELECT version FROM schema_version"), {});
        const int found = query.next() ? query.value(0).toInt() : 0;
        // Finished at once: an open SELECT would hold its read lock while the steps change tables.
        query.finish();
        return found;
    };
    const auto refuseNewer = [this](int found) {
        if (found > ResultsSchema::kVersion)
            refuse(QStringLiteral("the results database %1 has schema version %2, newer than this velmo's %3: it was written "
                                  "by a newer velmo, which is the one to use with it")
                       .arg(m_address.shown()).arg(found).arg(ResultsSchema::kVersion));
    };
    int found = version();
    refuseNewer(found);
    // The usual case ends here without taking a write lock.
    if (found == ResultsSchema::kVersion) return;
    Transaction transaction(*this);
    // The lock lasts until COMMIT or ROLLBACK, so it needs no release. On SQLite the BEGIN
    // IMMEDIATE has the same effect.
    if (isServer()) execute(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kMigrationLock}).finish();
    // Read again, now under the lock, since another station may have been faster. If both read 0
    // at first, the second waits here, then finds the current version, and its loop runs no step.
    found = version();
    refuseNewer(found);
    // Each step leads from version `from` to the next one. The statements run directly, because
    // each is needed once and need not stay in the cache.
    for (int from = found; from < ResultsSchema::kVersion; ++from)
        for (const QString& sql : ResultsSchema::step(from)) executeDirect(sql);
    // An UPDATE adds no row, so the steps must have left one in schema_version. Being in the same
    // transaction, the number and the tables change together.
    execute(QStringLiteral("UPDATE schema_version SET version = ?"), {ResultsSchema::kVersion});
    transaction.commit();
}

// Ends in fail and so never returns; callers go on using their query after the check without a
// return of their own.
void ResultsDatabase::failed(const QString& what, const QSqlQuery& query) const
{
    fail(QStringLiteral("the results database %1: %2 failed: %3").arg(m_address.shown(), what, query.lastError().text().trimmed()));
}

void ResultsDatabase::executeDirect(const QString& sql)
{
    QSqlQuery query(m_connection);
    // Just the first two words of the SQL go into the message, e.g. "BEGIN IMMEDIATE".
    if (!query.exec(sql)) failed(sql.section(u' ', 0, 1), query);
}

// Prepares each SQL text once and returns the cached query afterwards. The map holds pointers, so
// a returned reference stays good while other statements are added.
QSqlQuery& ResultsDatabase::statement(const QString& sql)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) return *found->second;
    auto query = std::make_unique<QSqlQuery>(m_connection);
    // Rows can be read once, from first to last, and the driver need not keep those already
    // passed. It has to be set before the query runs.
    query->setForwardOnly(true);
    if (!query->prepare(sql)) failed(sql.section(u' ', 0, 2), *query);
    // Reached after a successful prepare, so a statement that failed is not cached and is prepared
    // anew the next time.
    return *m_statements.emplace(sql, std::move(query)).first->second;
}

// Binds the values by position and runs the cached statement. The returned query is shared:
// running the same SQL again, even from another method, drops its unread rows, so callers copy
// what they need and call finish.
QSqlQuery& ResultsDatabase::execute(const QString& sql, const QVariantList& values)
{
    QSqlQuery& query = statement(sql);
    // The drivers bind a null QString as NULL: an empty text is bound as the empty text it is.
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& value = values[i];
        // The type is asked first, because the empty QVariant of orNull holds no QString and has
        // to stay NULL.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.bindValue(static_cast<int>(i), nullText ? QVariant(QStringLiteral("")) : value);
    }
    if (!query.exec()) failed(sql.section(u' ', 0, 2), query);
    return query;
}

// Gives a fixed form such as 2026-01-31T08:00:00.000Z. Because the zone and the number of digits
// are the same each time, comparing the texts in SQL compares the times. An invalid time gives a
// null text, stored as NULL when passed through orNull and else as an empty text.
QString ResultsDatabase::timeText(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime ResultsDatabase::timeOf(const QString& text)
{
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

// Writes within the caller's transaction. Neither statement names reference_run or last_tested, so
// editing or importing a device leaves its chosen reference and its last test as they are.
void ResultsDatabase::writeDevice(const DeviceRecord& device, bool insert)
{
    device.check();
    const QString now = timeText(QDateTime::currentDateTimeUtc());
    // The 11 values both statements start with, in the same order. What differs comes after them:
    // id, created and updated for the INSERT, updated and id for the UPDATE.
    const QVariantList fields{device.serialNumber, device.manufacturer, device.model, device.type, device.location, device.owner,
                              device.protectionClass, device.appliedPart, device.intervalMonths, device.procedure, device.notes};
    if (insert) {
        execute(QStringLiteral("INSERT INTO devices (serial_number, manufacturer, model, type, location, owner, protection_class,"
                               " applied_part, interval_months, procedure, notes, id, created, updated)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                fields + QVariantList{device.id, now, now});
        return;
    }
    execute(QStringLiteral("UPDATE devices SET serial_number = ?, manufacturer = ?, model = ?, type = ?, location = ?, owner = ?,"
                           " protection_class = ?, applied_part = ?, interval_months = ?, procedure = ?, notes = ?, updated = ?"
                           " WHERE id = ?"),
            fields + QVariantList{now, device.id});
}

void ResultsDatabase::addDevice(const DeviceRecord& device)
{
    // Checked before the transaction starts, so a refused record never makes other writers wait.
    device.check();
    Transaction transaction(*this);
    // Asked inside the transaction, so on SQLite no other writer can add the device between
    // question and INSERT. "this->" is needed because the parameter hides the method of the same
    // name.
    if (this->device(device.id)) refuse(QStringLiteral("the device \"%1\" is there already (velmo device edit changes it)").arg(device.id.left(80)));
    writeDevice(device, true);
    transaction.commit();
}

void ResultsDatabase::updateDevice(const DeviceRecord& device)
{
    device.check();
    Transaction transaction(*this);
    // An UPDATE that matches no row is no error in SQL; without this question a mistyped id would
    // seem to be saved.
    if (!this->device(device.id)) refuse(QStringLiteral("there is no device \"%1\" (velmo device add makes it)").arg(device.id.left(80)));
    writeDevice(device, false);
    transaction.commit();
}

// All or nothing: every record is checked before the first is written, and one failure undoes the
// whole import. An id that occurs twice in the list is inserted first and then updated, so its
// last record stays.
void ResultsDatabase::importDevices(const std::vector<DeviceRecord>& devices)
{
    for (const DeviceRecord& device : devices) device.check();
    Transaction transaction(*this);
    for (const DeviceRecord& device : devices) writeDevice(device, !this->device(device.id).has_value());
    transaction.commit();
}

// Gives nothing for an unknown id. Other methods call it within their own transactions, so it
// opens none itself.
std::optional<DeviceRecord> ResultsDatabase::device(const QString& id)
{
    QSqlQuery& query = execute(QStringLiteral("SELECT %1 FROM devices WHERE id = ?").arg(kDeviceColumns), {id});
    std::optional<DeviceRecord> device;
    if (query.next()) device = deviceFrom(query);
    query.finish();
    return device;
}

std::vector<DeviceRecord> ResultsDatabase::devices()
{
    QSqlQuery& query = execute(QStringLiteral("SELECT %1 FROM devices ORDER BY id").arg(kDeviceColumns), {});
    std::vector<DeviceRecord> devices;
    while (query.next()) devices.push_back(deviceFrom(query));
    query.finish();
    return devices;
}

void ResultsDatabase::setReference(const QString& deviceId, const QString& runId)
{
    if (!device(deviceId)) refuse(QStringLiteral("there is no device \"%1\"").arg(deviceId.left(80)));
    // The whole run is loaded to see whose it is, so that a device cannot get another device's run
    // as its reference.
    const std::optional<StoredRun> stored = run(runId);
    if (!stored || stored->run.deviceId != deviceId)
        refuse(QStringLiteral("the run \"%1\" is no run of the device \"%2\"").arg(runId.left(80), deviceId.left(80)));
    execute(QStringLiteral("UPDATE devices SET reference_run = ?, updated = ? WHERE id = ?"),
            {runId, timeText(QDateTime::currentDateTimeUtc()), deviceId});
}

// The run chosen with setReference, or else the device's oldest complete run, the smaller id
// deciding between equal starts. The fallback is worked out at each call and not stored, so it
// changes when an older run arrives. Empty when there is no complete run.
QString ResultsDatabase::referenceRunOf(const QString& deviceId)
{
    const std::optional<DeviceRecord> record = device(deviceId);
    if (record && !record->referenceRun.isEmpty()) return record->referenceRun;
    QSqlQuery& query = execute(QStringLiteral("SELECT id FROM runs WHERE device_id = ? AND state = ? ORDER BY started, id LIMIT 1"),
                               {deviceId, QStringLiteral("complete")});
    const QString id = query.next() ? textAt(query, 0) : QString();
    query.finish();
    return id;
}

// Adds a run within the caller's transaction. If the id is there already, beginRun (takeEnd false)
// leaves the stored run alone, while storeCopy (true) fills in end, state and verdict, provided
// the stored run has no end yet. A run that has ended is thus never changed by a copy.
void ResultsDatabase::insertRun(const RunRecord& run, bool takeEnd)
{
    // Stations make run ids independently of each other, and the id alone decides whether a run is
    // already stored.
    if (QUuid::fromString(run.id).isNull()) refuse(QStringLiteral("the run's id \"%1\" is no UUID").arg(run.id.left(80)));
    if (!run.started.isValid()) refuse(QStringLiteral("the run %1 has no start").arg(run.id));
    const QString conflict = takeEnd ? QStringLiteral(" ON CONFLICT (id) DO UPDATE SET ended = excluded.ended, state = excluded.state,"
                                                      " verdict = excluded.verdict WHERE runs.ended IS NULL")
                                     : QStringLiteral(" ON CONFLICT (id) DO NOTHING");
    execute(QStringLiteral("INSERT INTO runs (id, device_id, device_text, procedure_name, procedure_digest, standards, started, ended,"
                           " state, verdict, technician, station, software_version, tester_type, tester_serial, firmware,"
                           " lead_calibration, results_file, tester_calibration_due, operator_mode, tester_model)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") +
                conflict,
            {run.id, orNull(run.deviceId), run.deviceText, run.procedureName, run.procedureDigest, standardsText(run.standards),
             timeText(run.started), orNull(timeText(run.ended)), run.state, run.verdict, run.technician, run.station,
             run.softwareVersion, run.testerType, run.testerSerial, run.firmware, run.leadCalibration, run.resultsFile,
             orNull(run.testerCalibrationDue.toString(Qt::ISODate)), run.operatorMode, orNull(run.testerModel)});
    // Also done when the run was there already; noteTested then finds the same or a later time and
    // changes nothing.
    if (run.state == u"complete") noteTested(run.deviceId, run.started);
}

void ResultsDatabase::noteTested(const QString& deviceId, const QDateTime& started)
{
    // A run may belong to no registered device; then there is nothing to note.
    if (deviceId.isEmpty()) return;
    const QString time = timeText(started);
    // Only ever later: two stations ending runs of one device at once leave the latest.
    execute(QStringLiteral("UPDATE devices SET last_tested = ? WHERE id = ? AND (last_tested IS NULL OR last_tested < ?)"),
            {time, deviceId, time});
}

// Stores a reading under its run and element path. When that pair exists, the stored one stays, or
// with `replace` takes the new values.
void ResultsDatabase::insertReading(const QString& runId, const Reading& reading, bool replace)
{
    // The path is half of the key; without it, two readings of a run would be taken for the same
    // one.
    if (reading.elementPath.isEmpty()) refuse(QStringLiteral("a reading of the run %1 has no element path").arg(runId));
    const QString conflict = replace ? QStringLiteral(" ON CONFLICT (run_id, element_path) DO UPDATE SET test_id = excluded.test_id,"
                                                      " lead = excluded.lead, name = excluded.name, value = excluded.value,"
                                                      " unit = excluded.unit, limits = excluded.limits, status = excluded.status,"
                                                      " outcome = excluded.outcome, cause = excluded.cause, method = excluded.method,"
                                                      " warnings = excluded.warnings, stored = excluded.stored")
                                     : QStringLiteral(" ON CONFLICT (run_id, element_path) DO NOTHING");
    // seq numbers the readings of a run from 1 in the order they are stored, which is why the run
    // id is bound a second time. The conflict clause does not name seq: of three readings, a
    // replaced second one keeps seq 2 and its place in readingsOf.
    execute(QStringLiteral("INSERT INTO readings (run_id, element_path, seq, test_id, lead, name, value, unit, limits, status,"
                           " outcome, cause, method, warnings, stored) VALUES (?, ?,"
                           " (SELECT COALESCE(MAX(seq), 0) + 1 FROM readings WHERE run_id = ?),"
                           " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") + conflict,
            {runId, reading.elementPath, runId, reading.testId, reading.lead, reading.name, reading.value, reading.unit,
             limitsText(reading.limits), reading.status, reading.outcome, reading.cause, reading.method,
             warningsText(reading.warnings), timeText(QDateTime::currentDateTimeUtc())});
}

// The transaction is there because insertRun may write to the device as well as to the run.
// Beginning a run twice changes nothing in the stored one.
void ResultsDatabase::beginRun(const RunRecord& run)
{
    Transaction transaction(*this);
    insertRun(run, false);
    transaction.commit();
}

// For a first result: when the element already has a reading, the stored one wins.
void ResultsDatabase::storeReading(const QString& runId, const Reading& reading) { insertReading(runId, reading); }

// For an element that was measured again: the new result takes the place of the old one.
void ResultsDatabase::replaceReading(const QString& runId, const Reading& reading) { insertReading(runId, reading, true); }

// The serial is bound three times, once as the run's value and once for each lookup. A serial that
// the testers table does not hold gives NULL for the model and the due date.
void ResultsDatabase::updateTester(const RunRecord& run)
{
    // The model and calibration due date the register holds for the tester now are the run's.
    QSqlQuery& query = execute(QStringLiteral("UPDATE runs SET tester_type = ?, tester_serial = ?, firmware = ?, lead_calibration = ?,"
                                              " results_file = ?, tester_calibration_due = (SELECT calibration_due FROM testers"
                                              " WHERE serial = ?), tester_model = (SELECT model FROM testers WHERE serial = ?)"
                                              " WHERE id = ?"),
                               {run.testerType, run.testerSerial, run.firmware, run.leadCalibration, run.resultsFile,
                                run.testerSerial, run.testerSerial, run.id});
    // Both databases count a matched row even if its values stay the same, so 0 means that the id
    // is not there.
    if (query.numRowsAffected() == 0) refuse(QStringLiteral("there is no run %1").arg(run.id.left(80)));
}

// Writes the end and, for a complete run, the device's last test in one transaction. An invalid
// `ended` is stored as NULL, which leaves the run open to the end that a later storeCopy brings.
void ResultsDatabase::endRun(const QString& runId, const QString& state, const QString& verdict, const QDateTime& ended)
{
    Transaction transaction(*this);
    QSqlQuery& query = execute(QStringLiteral("UPDATE runs SET ended = ?, state = ?, verdict = ? WHERE id = ?"),
                               {orNull(timeText(ended)), state, verdict, runId});
    if (query.numRowsAffected() == 0) refuse(QStringLiteral("there is no run %1 to end").arg(runId.left(80)));
    // Other states are saved, but they do not count as a test of the device and leave its due date
    // alone.
    if (state != u"complete") {
        transaction.commit();
        return;
    }
    // The start is read back from the stored run, since last_tested is the start of a run and not
    // its end, and the caller passes just the id.
    QSqlQuery& ran = execute(QStringLiteral("SELECT device_id, started FROM runs WHERE id = ?"), {runId});
    const bool found = ran.next();
    const QString deviceId = found ? textAt(ran, 0) : QString();
    const QDateTime started = found ? timeOf(textAt(ran, 1)) : QDateTime();
    ran.finish();
    noteTested(deviceId, started);
    transaction.commit();
}

std::vector<Reading> ResultsDatabase::readingsOf(const QString& runId)
{
    QSqlQuery& query = execute(QStringLiteral("SELECT %1 FROM readings WHERE run_id = ? ORDER BY seq").arg(kReadingColumns), {runId});
    std::vector<Reading> readings;
    while (query.next()) readings.push_back(readingFrom(query, 0));
    query.finish();
    return readings;
}

// No value means that there is no such run; a run without readings comes back with an empty list.
std::optional<StoredRun> ResultsDatabase::run(const QString& runId)
{
    QSqlQuery& query = execute(QStringLiteral("SELECT %1 FROM runs WHERE id = ?").arg(kRunColumns), {runId});
    if (!query.next()) {
        query.finish();
        return std::nullopt;
    }
    // The row is decoded before finish, which gives up the result.
    StoredRun stored{runFrom(query), {}};
    query.finish();
    stored.readings = readingsOf(runId);
    return stored;
}

// Finds the reading of the reference run that matches this one and lets Trend compare the two. The
// run must be stored already; the reading itself may be stored or not.
QStringList ResultsDatabase::warningsFor(const QString& runId, const Reading& reading, const TrendSettings& settings)
{
    const std::optional<StoredRun> current = run(runId);
    if (!current) refuse(QStringLiteral("there is no run %1").arg(runId.left(80)));
    const QString referenceId = current->run.deviceId.isEmpty() ? QString() : referenceRunOf(current->run.deviceId);
    std::optional<StoredRun> reference;
    // A run that is its own reference gets none, as comparing it with itself would show no change.
    if (!referenceId.isEmpty() && referenceId != runId) reference = run(referenceId);
    if (!reference) return Trend::readingWarnings(reading, current->run, nullptr, nullptr, settings);
    // A test can occur several times on the same lead, so its place among equals is part of the
    // key. With test 610 on lead 1 at "1/1" and "1/2", the reading at "1/2" gets 1 and is compared
    // with the second such reading of the reference.
    int occurrence = 0;
    for (const Reading& earlier : current->readings) {
        // Stops at the reading's own stored row, so that it does not count itself; one not yet
        // stored is counted after all the others.
        if (earlier.elementPath == reading.elementPath) break;
        if (earlier.testId == reading.testId && earlier.lead == reading.lead) ++occurrence;
    }
    // The map points into reference->readings, so `reference` has to live until the warnings are
    // made.
    const std::map<QString, const Reading*> referenceReadings = Trend::keyed(reference->readings);
    const auto found = referenceReadings.find(Trend::keyOf(reading, reading.testId == 0 ? 0 : occurrence));
    return Trend::readingWarnings(reading, current->run, &reference->run,
                                  found == referenceReadings.end() ? nullptr : found->second, settings);
}

// Loads a device's runs, newest first, with two queries in all instead of one more for each run,
// and joins them in memory.
std::vector<StoredRun> ResultsDatabase::runsOf(const QString& deviceId)
{
    std::vector<StoredRun> runs;
    std::map<QString, std::size_t> indexOf;
    QSqlQuery& runQuery = execute(QStringLiteral("SELECT %1 FROM runs WHERE device_id = ? ORDER BY started DESC, id DESC").arg(kRunColumns), {deviceId});
    while (runQuery.next()) {
        // Keeps the run's place in the vector and not its address, which would change as the
        // vector grows.
        indexOf.emplace(textAt(runQuery, 0), runs.size());
        runs.push_back({runFrom(runQuery), {}});
    }
    runQuery.finish();
    // The order of the run ids does not matter here, as indexOf puts each reading in its run; seq
    // keeps the order within a run.
    QSqlQuery& readingQuery = execute(QStringLiteral("SELECT %1 FROM readings JOIN runs ON runs.id = readings.run_id"
                                                     " WHERE runs.device_id = ? ORDER BY readings.run_id, readings.seq")
                                          .arg(kReadingColumns),
                                      {deviceId});
    while (readingQuery.next()) {
        const auto found = indexOf.find(textAt(readingQuery, 0));
        // Another station may store a run between the two queries; its readings have no entry here
        // and are passed over.
        if (found != indexOf.end()) runs[found->second].readings.push_back(readingFrom(readingQuery, 0));
    }
    readingQuery.finish();
    return runs;
}

// Works out the due dates here and not in SQL, so both databases give the same dates.
std::vector<ResultsDatabase::DueDevice> ResultsDatabase::dueBy(const QDate& until)
{
    QSqlQuery& query = execute(QStringLiteral("SELECT %1, last_tested FROM devices").arg(kDeviceColumns), {});
    std::vector<DueDevice> due;
    while (query.next()) {
        DueDevice entry{deviceFrom(query), timeOf(textAt(query, 13)), {}};
        // Counted from the UTC day of the last test. addMonths stays within the month: 2026-01-31
        // and 1 month give 2026-02-28.
        if (entry.lastTested.isValid()) entry.due = entry.lastTested.date().addMonths(entry.device.intervalMonths);
        // A device never tested has no due date and is listed whatever `until` is; one due on that
        // very day is listed too.
        if (!entry.due.isValid() || entry.due <= until) due.push_back(std::move(entry));
    }
    query.finish();
    // Devices never tested come first, then the longest overdue; the id settles equal dates, so
    // the order is the same each time.
    std::sort(due.begin(), due.end(), [](const DueDevice& a, const DueDevice& b) {
        if (a.due.isValid() != b.due.isValid()) return !a.due.isValid();
        if (a.due != b.due) return a.due < b.due;
        return a.device.id < b.device.id;
    });
    return due;
}

// Hands over each reading with its run while the rows are read, without gathering them first.
// `visit` must not call forEachReading on the same database, since both would use one cached
// statement.
void ResultsDatabase::forEachReading(const QDateTime& since, const std::function<void(const RunRecord&, const Reading&)>& visit)
{
    // Sorting by start and then by run id keeps the readings of a run together even when two runs
    // started at the same moment. The join leaves out runs without readings.
    QSqlQuery& query = execute(QStringLiteral("SELECT %1, %2 FROM readings JOIN runs ON runs.id = readings.run_id"
                                              " WHERE runs.started >= ? ORDER BY runs.started, runs.id, readings.seq")
                                   .arg(kRunColumns, kReadingColumns),
                               {since.isValid() ? timeText(since) : QString()});
    RunRecord run;
    while (query.next()) {
        // The run is decoded when its id changes, not for each of its readings. At the first row
        // the id is still empty and so differs.
        if (run.id != textAt(query, 0)) run = runFrom(query);
        visit(run, readingFrom(query, kRunColumnCount));
    }
    query.finish();
}

QStringList ResultsDatabase::runIds()
{
    QSqlQuery& query = execute(QStringLiteral("SELECT id FROM runs ORDER BY started, id"), {});
    QStringList ids;
    while (query.next()) ids.append(textAt(query, 0));
    query.finish();
    return ids;
}

// Takes over a run from another database as a whole or not at all. Runs and readings already here
// are kept, so sending the same run again after a broken connection adds nothing twice.
void ResultsDatabase::storeCopy(const StoredRun& stored, const std::optional<DeviceRecord>& device)
{
    Transaction transaction(*this);
    // The device goes first, so that the run finds it. One that is known here keeps its own
    // record, even if the copy differs.
    if (device && !this->device(device->id)) writeDevice(*device, true);
    insertRun(stored.run, true);
    for (const Reading& reading : stored.readings) insertReading(stored.run.id, reading);
    transaction.commit();
}

// Readings go before the run they belong to, and both in one transaction, so none is left without
// its run. An unknown id removes nothing and is not refused.
void ResultsDatabase::removeRun(const QString& runId)
{
    Transaction transaction(*this);
    execute(QStringLiteral("DELETE FROM readings WHERE run_id = ?"), {runId});
    execute(QStringLiteral("DELETE FROM runs WHERE id = ?"), {runId});
    transaction.commit();
}

void ResultsDatabase::setTester(const TesterRecord& tester)
{
    // The serial is compared exactly when a run looks up its tester, so a blank at either end
    // would keep the two from matching.
    if (tester.serial.trimmed().isEmpty() || tester.serial != tester.serial.trimmed() || tester.serial.size() > DeviceRecord::kMaxIdLength)
        refuse(QStringLiteral("a tester's serial number is text without blanks at its ends, at most %1 characters").arg(DeviceRecord::kMaxIdLength));
    // Adds the tester or overwrites its entry. Runs already stored keep the model and due date
    // they have until updateTester is called for them.
    execute(QStringLiteral("INSERT INTO testers (serial, model, calibration_due, updated) VALUES (?, ?, ?, ?)"
                           " ON CONFLICT (serial) DO UPDATE SET model = excluded.model, calibration_due = excluded.calibration_due,"
                           " updated = excluded.updated"),
            {tester.serial, tester.model, orNull(tester.calibrationDue.toString(Qt::ISODate)),
             timeText(QDateTime::currentDateTimeUtc())});
}

namespace {

// The columns must be selected as serial, model, calibration_due. A due date stored as NULL comes
// back as an invalid date.
TesterRecord testerFrom(const QSqlQuery& query)
{
    return {textAt(query, 0), textAt(query, 1), QDate::fromString(textAt(query, 2), Qt::ISODate)};
}

} // namespace

// Gives nothing for a serial that is not registered, which differs from a registered tester
// without a due date.
std::optional<TesterRecord> ResultsDatabase::tester(const QString& serial)
{
    QSqlQuery& query = execute(QStringLiteral("SELECT serial, model, calibration_due FROM testers WHERE serial = ?"), {serial});
    std::optional<TesterRecord> found;
    if (query.next()) found = testerFrom(query);
    query.finish();
    return found;
}

// Sorted by serial, so the list has the same order at each call.
std::vector<TesterRecord> ResultsDatabase::testers()
{
    QSqlQuery& query = execute(QStringLiteral("SELECT serial, model, calibration_due FROM testers ORDER BY serial"), {});
    std::vector<TesterRecord> found;
    while (query.next()) found.push_back(testerFrom(query));
    query.finish();
    return found;
}

} // namespace workbench::history
