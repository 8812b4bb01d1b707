/*
 * Builds test records by gathering what the results database holds on a run and handing it to
 * TestRecord::of. Both database entry points look up the device and its runs, then pass them to
 * ofStored, which adds the comparison values and the charts. A run without history skips the
 * database and goes through the same TestRecord::of in its stored form.
 */
#include "workbench/run/RecordSource.h"

#include "workbench/history/Trend.h"

#include <algorithm>

namespace workbench {

TestRecord RecordSource::ofStored(history::ResultsDatabase& database, const history::StoredRun& run,
                                  const std::vector<history::StoredRun>& deviceRuns,
                                  const std::optional<history::DeviceRecord>& device, const TestingBody& body)
{
    // Without a device record there are no other runs to compare with, so the record gets neither
    // a trend run nor charts.
    if (!device) return TestRecord::of(run, device, nullptr, body);
    // The thresholds only make the trend's own warnings, which the record does not show: it shows
    // those the run stored with each reading.
    const QString reference = database.referenceRunOf(device->id);
    const std::vector<history::TrendRun> trend = history::Trend::of(deviceRuns, reference, {});
    const auto own = std::find_if(trend.begin(), trend.end(), [&](const history::TrendRun& other) { return other.run.id == run.run.id; });
    // The pointer refers into the local `trend`, which must outlive this call; it is null when
    // `deviceRuns` lacks this run.
    TestRecord record = TestRecord::of(run, device, own == trend.end() ? nullptr : &*own, body);
    // The charts end with this run: a record printed later shows no run made after it.
    std::vector<history::StoredRun> upToThis;
    // The comparison includes equal start times, which keeps the run itself: of runs started at
    // 9:00, 10:00 and 11:00, the 10:00 record charts the first two.
    for (const history::StoredRun& other : deviceRuns)
        if (other.run.started <= run.run.started) upToThis.push_back(other);
    const std::vector<history::TrendRun> earlier = history::Trend::of(upToThis, reference, {});
    for (const charts::TrendSeries::Test& test : charts::TrendSeries::testsOf(earlier)) {
        charts::TrendSeries series = charts::TrendSeries::of(earlier, test.key);
        if (!series.points.empty()) record.trend.push_back(std::move(series));
    }
    return record;
}

std::optional<TestRecord> RecordSource::stored(history::ResultsDatabase& database, const QString& runId, const TestingBody& body)
{
    const std::optional<history::StoredRun> run = database.run(runId);
    if (!run) return std::nullopt;
    const std::optional<history::DeviceRecord> device =
        run->run.deviceId.isEmpty() ? std::nullopt : database.device(run->run.deviceId);
    // An empty device id and an id the register doesn't know both end here with no runs.
    const std::vector<history::StoredRun> deviceRuns = device ? database.runsOf(device->id) : std::vector<history::StoredRun>();
    return ofStored(database, *run, deviceRuns, device, body);
}

// An invalid `since` selects every run, and a run started exactly at `since` is included. Each
// record is still compared against the full `deviceRuns`, so its previous values may come from
// runs before `since`.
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
