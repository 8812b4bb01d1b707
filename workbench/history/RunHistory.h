// A run's record in the results history, for the run engine: one output of a run.
//
//     RunHistory history(DatabaseAddress::chosen(options.database), TrendSettings::read(standardsFile));
//     history.beginRun(record);                                    // when the run starts
//     QStringList warnings = history.storeReading(record.id, r);   // each element done; for the
//                                                                  // progress line, stored with it
//     history.endRun(record.id, "complete", "passed", QDateTime::currentDateTimeUtc());
//
// With a server: a server that cannot be reached when the run begins, or that goes away during
// the run, leaves the run to the spool (the embedded database at DatabaseAddress::spoolPath()):
// what was stored on the server so far is stored in the spool too, and the run goes on there.
// sync() sends the spool's runs to the server; a run that is there already is stored once all the
// same, so a sync cut off at any moment and done again loses and doubles nothing. An embedded
// database has no spool: its failures are the caller's.
#pragma once

#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/Reading.h"
#include "workbench/history/ResultsDatabase.h"
#include "workbench/history/RunRecord.h"
#include "workbench/history/TrendSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace workbench::history {

class RunHistory {
public:
    struct SyncCount {
        int runs = 0;
        int readings = 0;
        // Runs left in the spool: still going on (another velmo writes them) or not sent.
        int waiting = 0;
    };

    // Opens the database at `address` (throws HistoryError only for an embedded database that
    // cannot be opened, or a spool that cannot).
    RunHistory(const DatabaseAddress& address, const TrendSettings& settings, const QString& spoolPath = DatabaseAddress::spoolPath());
    ~RunHistory();

    void beginRun(const RunRecord& run);
    // The tester of the run as it became known: the fields of `run` about it.
    void updateTester(const RunRecord& run);
    // Stores `reading` with its warnings, which it returns; a reading of an element stored before
    // replaces it.
    QStringList storeReading(const QString& runId, Reading reading);
    void endRun(const QString& runId, const QString& state, const QString& verdict, const QDateTime& ended);

    // The device `id` of the register; none when the register holds none. Spooled, the register
    // is out of reach: throws HistoryError with the reason.
    std::optional<DeviceRecord> device(const QString& id);
    // Sends the spool's runs to the server this history writes to (nothing for an embedded one or a
    // server out of reach).
    SyncCount syncSpool();

    // The database the run is stored in now (the spool's once spooled).
    ResultsDatabase* database() const { return m_database.get(); }

    // Whether the run went to the spool, and why.
    bool spooled() const { return !m_spoolReason.isEmpty(); }
    const QString& spoolReason() const { return m_spoolReason; }
    // Sends every run of the spool at `spoolPath` to `server`; a run that has ended leaves the spool
    // once the server has committed it. No spool file: nothing to send.
    static SyncCount sync(ResultsDatabase& server, const QString& spoolPath = DatabaseAddress::spoolPath());
    // The runs the spool holds (for velmo doctor); 0 without a spool file.
    static int waitingRuns(const QString& spoolPath = DatabaseAddress::spoolPath());

private:
    template <class Write>
    void write(const Write& toDatabase);
    void moveToSpool(const QString& reason);

    TrendSettings m_settings;
    QString m_spoolPath;
    std::unique_ptr<ResultsDatabase> m_database;
    QString m_spoolReason;
    bool m_begun = false;
    RunRecord m_run;
    std::vector<Reading> m_readings;
};

} // namespace workbench::history
