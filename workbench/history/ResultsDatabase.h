// The results history's database: devices, runs and readings, in an SQLite file or on a
// PostgreSQL server, through Qt SQL with one code path and bound parameters only.
//
// Opening connects (SQLite: WAL, synchronous=FULL, a busy timeout; the file's folder is made),
// then brings the schema to the current version in one transaction, or refuses a database whose
// version is newer than this velmo knows. Every write is committed before the call returns: a run
// is stored as it goes, one reading a transaction, so that a run cut off (kill -9, a power cut)
// keeps every element that was done. A run stored twice (the same UUID) is stored once, and so is
// a reading (the same run and element path).
//
// Failures throw HistoryError naming the database by DatabaseAddress::shown().
//
// For the run engine (one output of a run):
//     ResultsDatabase database(DatabaseAddress::chosen(options.database));
//     database.beginRun(record);
//     reading.warnings = database.warningsFor(record.id, reading, settings);  // the progress line's
//     database.storeReading(record.id, reading);                               // per element done
//     database.endRun(record.id, "complete", "passed", QDateTime::currentDateTimeUtc());
// RunHistory adds the spool for a server that cannot be reached.
#pragma once

#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/DeviceRecord.h"
#include "workbench/history/Reading.h"
#include "workbench/history/RunRecord.h"
#include "workbench/history/StoredRun.h"
#include "workbench/history/TesterRecord.h"
#include "workbench/history/TrendSettings.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace workbench::history {

class ResultsDatabase {
public:
    explicit ResultsDatabase(const DatabaseAddress& address);
    ~ResultsDatabase();
    ResultsDatabase(const ResultsDatabase&) = delete;
    ResultsDatabase& operator=(const ResultsDatabase&) = delete;

    const DatabaseAddress& address() const { return m_address; }
    bool isServer() const { return m_address.kind() == DatabaseAddress::Kind::Server; }

    // Devices. add refuses an id that is there, update one that is not (HistoryError kUsage).
    void addDevice(const DeviceRecord& device);
    void updateDevice(const DeviceRecord& device);
    // Adds the devices that are new and updates those that are there, all or none.
    void importDevices(const std::vector<DeviceRecord>& devices);
    std::optional<DeviceRecord> device(const QString& id);
    // Every device, by id.
    std::vector<DeviceRecord> devices();
    // Makes `runId`, a run of the device, its reference (kUsage when it is not the device's).
    void setReference(const QString& deviceId, const QString& runId);
    // The set reference, else the device's first complete run; empty without either.
    QString referenceRunOf(const QString& deviceId);

    // Testers. setTester adds the tester or replaces what the register held of it (kUsage for a
    // serial number that is empty or has blanks at its ends).
    void setTester(const TesterRecord& tester);
    std::optional<TesterRecord> tester(const QString& serial);
    // Every tester, by serial number.
    std::vector<TesterRecord> testers();

    // Runs, stored as they go.
    void beginRun(const RunRecord& run);
    void storeReading(const QString& runId, const Reading& reading);
    // Stores `reading`, or replaces the one of its element stored before (the run's own writes: an
    // element performed again replaces what it recorded first). Its place in the run stays.
    void replaceReading(const QString& runId, const Reading& reading);
    // The tester of the run as it became known (type, serial number, firmware, lead calibration)
    // and its results file.
    void updateTester(const RunRecord& run);
    void endRun(const QString& runId, const QString& state, const QString& verdict, const QDateTime& ended);
    // The trend's warnings for `reading` of the run `runId` (stored or not yet) against the reference
    // run of the run's device.
    QStringList warningsFor(const QString& runId, const Reading& reading, const TrendSettings& settings);

    std::optional<StoredRun> run(const QString& runId);
    // The device's runs with their readings, newest first.
    std::vector<StoredRun> runsOf(const QString& deviceId);

    struct DueDevice {
        DeviceRecord device;
        // The start of its last complete run; invalid when it was never tested.
        QDateTime lastTested;
        // lastTested plus the interval; invalid when it was never tested.
        QDate due;
    };
    // The devices due on or before `until` (never tested counts as due), the oldest due first.
    std::vector<DueDevice> dueBy(const QDate& until);

    // Every reading of the runs started at or after `since` (invalid: all), run by run in the order
    // of their start, with its run.
    void forEachReading(const QDateTime& since, const std::function<void(const RunRecord&, const Reading&)>& visit);

    // The ids of every run, oldest first.
    QStringList runIds();
    // Stores a run taken from another database as it is: a run that is there keeps its rows and gets
    // the end it lacks, a reading that is there is left, a device that is missing is added. One
    // transaction.
    void storeCopy(const StoredRun& run, const std::optional<DeviceRecord>& device);
    // Removes a run with its readings.
    void removeRun(const QString& runId);

    // The connection, for a query of one's own (the benchmarks' raw SQL).
    QSqlDatabase& connection() { return m_connection; }
    // Times as the database keeps them: ISO 8601 UTC with milliseconds.
    static QString timeText(const QDateTime& time);
    static QDateTime timeOf(const QString& text);

private:
    class Transaction;

    void open();
    void migrate();
    QSqlQuery& statement(const QString& sql);
    QSqlQuery& execute(const QString& sql, const QVariantList& values);
    void executeDirect(const QString& sql);
    [[noreturn]] void failed(const QString& what, const QSqlQuery& query) const;
    void writeDevice(const DeviceRecord& device, bool insert);
    void insertRun(const RunRecord& run, bool takeEnd);
    void noteTested(const QString& deviceId, const QDateTime& started);
    void insertReading(const QString& runId, const Reading& reading, bool replace = false);
    std::vector<Reading> readingsOf(const QString& runId);

    DatabaseAddress m_address;
    QString m_connectionName;
    QSqlDatabase m_connection;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_statements;
};

} // namespace workbench::history
