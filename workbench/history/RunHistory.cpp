/*
 * Records one run in the results database and, when a server fails, carries on in an embedded
 * spool database. The writes of a run go through write(), which answers a server failure with
 * moveToSpool() and then runs the same operation again there. So that the spool can take over the
 * whole run, m_run and m_readings mirror what was stored so far. The move is one way: m_database
 * then stays the spool, and sync() is what brings its runs to a server.
 */
#include "workbench/history/RunHistory.h"

#include "workbench/history/HistoryError.h"
#include "workbench/history/Trend.h"

#include <QFileInfo>

#include <algorithm>

namespace workbench::history {

RunHistory::RunHistory(const DatabaseAddress& address, const TrendSettings& settings, const QString& spoolPath)
    : m_settings(settings), m_spoolPath(spoolPath)
{
    try {
        m_database = std::make_unique<ResultsDatabase>(address);
    } catch (const HistoryError& failure) {
        if (address.kind() != DatabaseAddress::Kind::Server || failure.code() == HistoryError::kUsage) throw;
        moveToSpool(failure.message());
    }
}

RunHistory::~RunHistory() = default;

void RunHistory::moveToSpool(const QString& reason)
{
    m_spoolReason = reason;
    m_database.reset();
    m_database = std::make_unique<ResultsDatabase>(DatabaseAddress::embedded(m_spoolPath));
    // Before the first beginRun() has succeeded there is nothing to replay, and write() repeats
    // beginRun() itself; replaying here as well would begin the run twice.
    if (!m_begun) return;
    m_database->beginRun(m_run);
    m_database->updateTester(m_run);
    for (const Reading& reading : m_readings) m_database->storeReading(m_run.id, reading);
}

// Runs toDatabase once, and again on the spool if the server fails, so the callable must bear
// running twice and must use the database it is handed. A failure of the second call reaches the
// caller.
template <class Write>
void RunHistory::write(const Write& toDatabase)
{
    try {
        toDatabase(*m_database);
    } catch (const HistoryError& failure) {
        if (spooled() || !m_database->isServer() || failure.code() == HistoryError::kUsage) throw;
        moveToSpool(failure.message());
        toDatabase(*m_database);
    }
}

void RunHistory::beginRun(const RunRecord& run)
{
    m_run = run;
    m_readings.clear();
    write([&](ResultsDatabase& database) { database.beginRun(run); });
    m_begun = true;
}

void RunHistory::updateTester(const RunRecord& run)
{
    m_run.testerType = run.testerType;
    m_run.testerSerial = run.testerSerial;
    m_run.firmware = run.firmware;
    m_run.leadCalibration = run.leadCalibration;
    m_run.resultsFile = run.resultsFile;
    write([&](ResultsDatabase& database) { database.updateTester(m_run); });
}

std::optional<DeviceRecord> RunHistory::device(const QString& id)
{
    if (spooled()) throw HistoryError(m_spoolReason);
    std::optional<DeviceRecord> found;
    write([&](ResultsDatabase& database) {
        // write() may call this again with the spool, whose register must not answer in place of
        // the server's.
        if (spooled()) throw HistoryError(m_spoolReason);
        found = database.device(id);
    });
    return found;
}

RunHistory::SyncCount RunHistory::syncSpool()
{
    if (spooled() || !m_database->isServer()) return {};
    SyncCount count;
    // count is assigned only when sync() returns; if the server goes away meanwhile, the repeated
    // call finds the history spooled, skips the copy and leaves the count at zero.
    write([&](ResultsDatabase& database) {
        if (!spooled()) count = sync(database, m_spoolPath);
    });
    return count;
}

QStringList RunHistory::storeReading(const QString& runId, Reading reading)
{
    try {
        reading.warnings = m_database->warningsFor(runId, reading, m_settings);
    } catch (const HistoryError& failure) {
        // The warnings are a help, the reading is the record: without the reference the reading
        // is stored with the warnings of its own limits, and a server gone is seen by the write.
        if (failure.code() == HistoryError::kUsage) throw;
        reading.warnings = Trend::readingWarnings(reading, m_run, nullptr, nullptr, m_settings);
    }
    write([&](ResultsDatabase& database) { database.replaceReading(runId, reading); });
    // The mirror follows the write: if the write moves the run, the replay brings the earlier
    // readings and the repeated write adds this one.
    const auto same = std::find_if(m_readings.begin(), m_readings.end(),
                                   [&](const Reading& stored) { return stored.elementPath == reading.elementPath; });
    if (same != m_readings.end()) *same = reading;
    else m_readings.push_back(reading);
    return reading.warnings;
}

void RunHistory::endRun(const QString& runId, const QString& state, const QString& verdict, const QDateTime& ended)
{
    m_run.state = state;
    m_run.verdict = verdict;
    m_run.ended = ended;
    write([&](ResultsDatabase& database) { database.endRun(runId, state, verdict, ended); });
}

RunHistory::SyncCount RunHistory::sync(ResultsDatabase& server, const QString& spoolPath)
{
    SyncCount count;
    if (!QFileInfo::exists(spoolPath)) return count;
    ResultsDatabase spool(DatabaseAddress::embedded(spoolPath));
    for (const QString& id : spool.runIds()) {
        const std::optional<StoredRun> stored = spool.run(id);
        if (!stored) continue;
        server.storeCopy(*stored, stored->run.deviceId.isEmpty() ? std::nullopt : spool.device(stored->run.deviceId));
        count.runs += 1;
        count.readings += static_cast<int>(stored->readings.size());
        // An ended run leaves the spool only after storeCopy() has returned; one still going stays
        // and is sent again by a later sync. Three runs with one unfinished give runs 3 and
        // waiting 1.
        if (stored->run.ended.isValid()) spool.removeRun(id);
        else count.waiting += 1;
    }
    return count;
}

int RunHistory::waitingRuns(const QString& spoolPath)
{
    if (!QFileInfo::exists(spoolPath)) return 0;
    ResultsDatabase spool(DatabaseAddress::embedded(spoolPath));
    return static_cast<int>(spool.runIds().size());
}

} // namespace workbench::history
