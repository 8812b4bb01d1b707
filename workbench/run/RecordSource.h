// Where a test record (TestRecord) is made from: a run stored in the results history, with the
// device's record and the run's place among the device's runs (previous and reference values and
// the changes; the warnings as each reading was stored with them), or a run's own record when it
// has no history. The run's report and every later print of a stored run take the first way, so
// that a record printed again equals the run's own.
#pragma once

#include "workbench/history/ResultsDatabase.h"
#include "workbench/run/RunRecord.h"
#include "workbench/run/TestRecord.h"
#include "workbench/run/TestingBody.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace workbench {

class RecordSource {
public:
    // The record of the run `runId` as `database` stores it; none when it stores no such run.
    // Throws HistoryError when the database cannot be read.
    static std::optional<TestRecord> stored(history::ResultsDatabase& database, const QString& runId, const TestingBody& body);
    // The records of the device's runs that started at or after `since`, oldest first.
    static std::vector<TestRecord> storedOfDevice(history::ResultsDatabase& database, const QString& deviceId,
                                                  const QDateTime& since, const TestingBody& body);
    // The record of a run that no history holds: nothing to compare it with.
    static TestRecord ofRun(const RunRecord& record, const TestingBody& body);

private:
    static TestRecord ofStored(history::ResultsDatabase& database, const history::StoredRun& run,
                               const std::vector<history::StoredRun>& deviceRuns, const std::optional<history::DeviceRecord>& device,
                               const TestingBody& body);
};

} // namespace workbench
