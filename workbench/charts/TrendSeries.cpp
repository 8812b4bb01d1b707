/*
 * Reduces a list of runs to what one chart needs. Readings are matched between runs by the keys
 * that history::Trend computes, never by their position in a run. testsOf lists the keys that can
 * be charted, and of() takes one key and gathers its points, limit lines and reference. Both
 * expect the runs newest first, and of() walks them a second time in reverse to get its points
 * oldest first.
 */
#include "workbench/charts/TrendSeries.h"

#include <algorithm>
#include <set>

namespace workbench::charts {

namespace {

// All readings of the run are passed together, and key i is taken to belong to reading i;
// readingOf and testsOf both index by that.
std::vector<QString> readingKeys(const history::TrendRun& run)
{
    std::vector<history::Reading> readings;
    readings.reserve(run.readings.size());
    for (const history::TrendReading& reading : run.readings) readings.push_back(reading.reading);
    return history::Trend::keysOf(readings);
}

// The result points into `run`, so it must not outlive it. Null means that the run has no such
// test.
const history::TrendReading* readingOf(const history::TrendRun& run, const QString& key)
{
    const std::vector<QString> keys = readingKeys(run);
    const auto found = std::find(keys.begin(), keys.end(), key);
    return found == keys.end() ? nullptr : &run.readings[static_cast<std::size_t>(found - keys.begin())];
}

// Limits are not converted: one in mA is left out of a series in V, while one without a unit is
// accepted.
bool sameUnit(const QString& limitUnit, const QString& unit)
{
    return limitUnit.isEmpty() || limitUnit == unit;
}

// Needs to be called in order of time. A changed value first repeats the old one at the new time:
// 5 at t1 followed by 10 at t2 is stored as (t1, 5), (t2, 5), (t2, 10), which draws a vertical
// step at t2.
void addLimitPoint(std::vector<TrendLimitLine>& lines, const QString& standard, bool high, const QDateTime& time, double value)
{
    auto line = std::find_if(lines.begin(), lines.end(),
                             [&](const TrendLimitLine& each) { return each.standard == standard && each.high == high; });
    if (line == lines.end()) {
        lines.push_back({standard, high, {}});
        // Looked up again because push_back may have moved the elements and made the iterator
        // invalid.
        line = std::prev(lines.end());
    }
    if (!line->points.empty() && line->points.back().second != value)
        line->points.emplace_back(time, line->points.back().second);
    line->points.emplace_back(time, value);
}

} // namespace

QString TrendSeries::titleOf(const history::Reading& reading)
{
    const QString name = reading.name.isEmpty() ? QStringLiteral("element %1").arg(reading.elementPath) : reading.name;
    if (reading.testId == 0) return name;
    if (reading.lead == 0) return QStringLiteral("%1 (test %2)").arg(name).arg(reading.testId);
    return QStringLiteral("%1 (test %2, lead %3)").arg(name).arg(reading.testId).arg(reading.lead);
}

std::vector<TrendSeries::Test> TrendSeries::testsOf(const std::vector<history::TrendRun>& newestFirst)
{
    std::vector<Test> tests;
    std::set<QString> seen;
    for (const history::TrendRun& run : newestFirst) {
        const std::vector<QString> keys = readingKeys(run);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const history::Reading& reading = run.readings[i].reading;
            // The first sight of a key wins, so the title comes from the newest run that has the
            // test. Readings with test number 0 are not offered.
            if (reading.testId == 0 || !seen.insert(keys[i]).second) continue;
            tests.push_back({keys[i], titleOf(reading)});
        }
    }
    return tests;
}

TrendSeries TrendSeries::of(const std::vector<history::TrendRun>& newestFirst, const QString& key)
{
    TrendSeries series;
    series.key = key;
    for (const history::TrendRun& run : newestFirst) {
        const history::TrendReading* reading = readingOf(run, key);
        if (!reading) continue;
        if (series.title.isEmpty()) series.title = titleOf(reading->reading);
        // The unit comes from the newest reading that has both a number and a unit; the title may
        // come from a newer reading without a number.
        if (series.unit.isEmpty() && reading->value) series.unit = reading->reading.unit;
    }
    for (auto run = newestFirst.rbegin(); run != newestFirst.rend(); ++run) {
        const history::TrendReading* reading = readingOf(*run, key);
        // A run without this test is passed over and does not count as not shown.
        if (!reading) continue;
        if (!reading->value || reading->reading.unit != series.unit) {
            ++series.notShown;
            continue;
        }
        const TrendPoint point{run->run.started, *reading->value, run->run.id, reading->reading.status, run->isReference};
        series.points.push_back(point);
        // If several runs are marked as reference, the newest one stays, since it is visited last.
        if (point.isReference) series.reference = point;
        // Reached only for plotted readings, so the limits of a run that is not shown do not
        // appear either.
        for (const history::Reading::Limit& limit : reading->reading.limits) {
            if (!sameUnit(limit.unit, series.unit)) continue;
            if (limit.high) addLimitPoint(series.limits, limit.standard, true, point.time, *limit.high);
            if (limit.low) addLimitPoint(series.limits, limit.standard, false, point.time, *limit.low);
        }
    }
    return series;
}

} // namespace workbench::charts
