#include "workbench/run/RecordSource.h"

#include "workbench/history/Trend.h"

#include <algorithm>

namespace workbench {

TestRecord RecordSource::ofStored(history::ResultsDatabase& database, const history::StoredRun& run,
                                  const std::vector<history::StoredRun>& deviceRuns,
                                  const std::optional<history::DeviceRecord>& device, const TestingBody& body)
{
    if (!device) return TestRecord::of(run, device, nullptr, body);
    // The thresholds only make the trend's own warnings, which the record does not show: it shows
    // those the run stored with each reading.
    const std::vector<history::TrendRun> trend = history::Trend::of(deviceRuns, database.referenceRunOf(device->id), {});
    const auto own = std::find_if(trend.begin(), trend.end(), [&](const history::TrendRun& other) { return other.run.id == run.run.id; });
    return TestRecord::of(run, device, own == trend.end() ? nullptr : &*own, body);
}

std::optional<TestRecord> RecordSource::stored(history::ResultsDatabase& database, const QString& runId, const TestingBody& body)
{
    const std::optional<history::StoredRun> run = database.run(runId);
    if (!run) return std::nullopt;
    const std::optional<history::DeviceRecord> device =
        run->run.deviceId.isEmpty() ? std::nullopt : database.device(run->run.deviceId);
    const std::vector<history::StoredRun> deviceRuns = device ? database.runsOf(device->id) : std::vector<history::StoredRun>();
    return ofStored(database, *run, deviceRuns, device, body);
}

std::vector<TestRecord> RecordSource::storedOfDevice(history::ResultsDatabase& database, const QString& deviceId,
                                                     const QDateTime& since, const TestingBody& body)
{
    const std::optional<history::DeviceRecord> device = database.device(deviceId);
    const std::vector<history::StoredRun> deviceRuns = database.runsOf(deviceId);
    std::vector<TestRecord> records;
    // The runs come newest first; the batch prints them in the order they were made.
    for (auto run = deviceRuns.rbegin(); run != deviceRuns.rend(); ++run)
        if (!since.isValid() || run->run.started >= since) records.push_back(ofStored(database, *run, deviceRuns, device, body));
    return records;
}

TestRecord RecordSource::ofRun(const RunRecord& record, const TestingBody& body)
{
    return TestRecord::of(TestRecord::storedFormOf(record), record.info.device.registered, nullptr, body);
}

} // namespace workbench
