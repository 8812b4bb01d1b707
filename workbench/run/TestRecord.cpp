/*
 * Converts a run between its stored form and the record that reports are made from. A run straight
 * from the tester goes through storedFormOf first, then through of(), which sorts the readings by
 * path and walks them once, splitting them into measurements and the items of inspections. The
 * summary is computed last, from the finished measurements. The evaluation and calibration
 * questions read the record alone, so they need a record that of() has filled.
 */
#include "workbench/run/TestRecord.h"

#include "workbench/run/HistoryOutput.h"
#include "workbench/run/ResultRow.h"

#include <algorithm>
#include <array>
#include <utility>

namespace workbench {

namespace {

// The history's outcome words (HistoryOutput::readingOf) back to the outcomes they name.
Outcome outcomeOfWord(const QString& word, int status)
{
    static constexpr std::array<std::pair<const char*, Outcome>, 9> kWords{{
        {"not run", Outcome::NotRun},
        {"passed", Outcome::Passed},
        {"failed", Outcome::Failed},
        {"not applicable", Outcome::NotApplicable},
        {"aborted", Outcome::Aborted},
        {"skipped", Outcome::Skipped},
        {"recorded", Outcome::Recorded},
        {"not judged", Outcome::NotJudged},
        {"cannot measure", Outcome::CannotMeasure},
    }};
    for (const auto& [text, outcome] : kWords)
        if (word == QLatin1String(text)) return outcome;
    // A word this velmo does not know: the stored status alone, never a pass.
    switch (status) {
    case 2: return Outcome::Failed;
    case 3: return Outcome::NotApplicable;
    case 4: return Outcome::Aborted;
    default: break;
    }
    // Status 1 ends here too, though answerOf reads it as passed: with an unknown word it becomes
    // NotJudged, which keeps evaluation() from giving SafeForUse.
    return Outcome::NotJudged;
}

QString limitText(const history::Reading::Limit& limit)
{
    const QString unit = limit.unit.isEmpty() ? QString() : u' ' + limit.unit;
    // The tests ask whether a bound is present, not for its value, so a bound of 0 is still
    // printed. With both bounds the text is a range, low first, and the unit follows once at the
    // end.
    if (limit.high && limit.low)
        return ResultRow::valueText(*limit.low) + QStringLiteral(" ... ") + ResultRow::valueText(*limit.high) + unit;
    if (limit.high) return QStringLiteral("<= ") + ResultRow::valueText(*limit.high) + unit;
    if (limit.low) return QStringLiteral(">= ") + ResultRow::valueText(*limit.low) + unit;
    return QString();
}

// Counts the separators: "2" lies at depth 0, "2/1/3" at depth 2.
int depthOf(const QString& path)
{
    return static_cast<int>(path.count(u'/'));
}

// The readings in the procedure's order (the history keeps them in the order they were stored: a
// sequence after the tests inside it).
std::vector<history::Reading> inProcedureOrder(std::vector<history::Reading> readings)
{
    // Compares paths as lists of numbers, since as text "2/10" would come before "2/9". A shorter
    // list that begins a longer one is the lesser, so "2" comes before "2/1" and a parent stands
    // directly before its children, as hasChildren needs.
    const auto placeOf = [](const QString& path) {
        std::vector<int> place;
        for (const QStringView part : QStringView(path).split(u'/')) place.push_back(part.toInt());
        return place;
    };
    // Stable, so readings with equal paths keep their stored order.
    std::stable_sort(readings.begin(), readings.end(),
                     [&](const history::Reading& a, const history::Reading& b) { return placeOf(a.elementPath) < placeOf(b.elementPath); });
    return readings;
}

// A reading whose path the next reading's path continues is a sequence, or an inspection with its
// items.
bool hasChildren(const std::vector<history::Reading>& readings, std::size_t index)
{
    // Looks at the next reading alone, so it holds only for readings sorted by inProcedureOrder.
    // The added slash keeps "1" from taking "10" for its child.
    return index + 1 < readings.size() && readings[index + 1].elementPath.startsWith(readings[index].elementPath + u'/');
}

// An inspection is the one element with children that names no test: a sequence carries the
// catalogue's test identifier.
bool isInspection(const std::vector<history::Reading>& readings, std::size_t index)
{
    // An inspection stored without items has no children and is treated as a plain test.
    return readings[index].testId == 0 && hasChildren(readings, index);
}

CheckAnswer answerOf(int status)
{
    switch (status) {
    case 1: return CheckAnswer::Passed;
    case 2: return CheckAnswer::Failed;
    case 3: return CheckAnswer::NotApplicable;
    default: break;
    }
    return CheckAnswer::None;
}

// Matches by the element's path. The pointer leads into `trend` and is valid as long as that is;
// null when the trend has no reading for the path.
const history::TrendReading* trendOf(const history::TrendRun& trend, const QString& path)
{
    for (const history::TrendReading& reading : trend.readings)
        if (reading.reading.elementPath == path) return &reading;
    return nullptr;
}

// A rise gets its plus sign here; zero gets none.
QString signedText(double change)
{
    return (change > 0 ? QStringLiteral("+") : QString()) + history::Trend::numberText(change);
}

RunSummary summaryOf(const std::vector<TestRecord::Measurement>& measurements, const TestRecord& record)
{
    // RunSummary counts result rows, so each measurement is turned into a row with just the fields
    // copied below.
    std::vector<ResultRow> rows;
    rows.reserve(measurements.size());
    for (const TestRecord::Measurement& measurement : measurements) {
        ResultRow row;
        row.sequence = measurement.sequence;
        row.depth = measurement.depth;
        row.outcome = measurement.outcome;
        row.value = measurement.value;
        rows.push_back(std::move(row));
    }
    RunSummary summary = RunSummary::of(rows);
    // Reads the state and times from `record`, so of() must have set them before it calls this.
    summary.aborted = record.state == u"aborted";
    summary.interrupted = record.state == u"interrupted";
    // Without both times the duration stays as RunSummary::of left it. The division turns
    // milliseconds into seconds: 90500 gives 90.5.
    if (record.started.isValid() && record.ended.isValid())
        summary.seconds = static_cast<double>(record.started.msecsTo(record.ended)) / 1000.0;
    return summary;
}

} // namespace

QString TestRecord::Standard::shown() const
{
    return edition.isEmpty() ? name : name + u':' + edition;
}

TestRecord TestRecord::of(const history::StoredRun& stored, const std::optional<history::DeviceRecord>& device,
                          const history::TrendRun* trend, TestingBody body)
{
    const history::RunRecord& run = stored.run;
    TestRecord record;
    record.body = std::move(body);
    record.runId = run.id;
    record.deviceText = run.deviceText;
    record.device = device;
    record.procedure = run.procedureName;
    record.started = run.started;
    record.ended = run.ended;
    record.state = run.state;
    for (const history::RunRecord::Standard& standard : run.standards)
        record.standards.push_back({standard.shortName, standard.fullName, standard.edition});
    record.technician = run.technician;
    record.operatorMode = run.operatorMode;
    record.station = run.station;
    // The register's model where it names one; else the type the tester reported.
    record.tester = {run.testerModel.isEmpty() ? run.testerType : run.testerModel, run.testerSerial, run.firmware,
                     run.leadCalibration, run.testerCalibrationDue};
    if (trend) record.testerWarnings = trend->warnings;
    QStringList standardNames;
    for (const Standard& standard : record.standards) standardNames.append(standard.name);
    // The loop below depends on this order: it recognizes sequences, inspections and their items
    // by neighbouring paths.
    const std::vector<history::Reading> readings = inProcedureOrder(stored.readings);
    int number = 0;
    QString inspectionPath;
    for (std::size_t index = 0; index < readings.size(); ++index) {
        const history::Reading& reading = readings[index];
        // While an inspection is open, readings below its path become its items and get neither a
        // number nor a measurement. The path is set only together with a new entry in
        // `inspections`, so back() exists here.
        if (!inspectionPath.isEmpty() && reading.elementPath.startsWith(inspectionPath + u'/')) {
            record.inspections.back().items.push_back({reading.name, answerOf(reading.status), reading.cause});
            continue;
        }
        // The first reading outside the inspection closes it, before the reading is itself tested
        // for being one.
        inspectionPath.clear();
        if (isInspection(readings, index)) {
            inspectionPath = reading.elementPath;
            record.inspections.push_back({reading.name, outcomeOfWord(reading.outcome, reading.status), {}});
        }
        Measurement measurement;
        // An inspection has children too, but counts as a test. With "1" a test, "2" a sequence of
        // two tests and "3" an inspection with one item, the numbers are 1 for "1", 0 for "2", 2
        // and 3 for "2/1" and "2/2", and 4 for "3"; "3/1" becomes an item.
        measurement.sequence = inspectionPath.isEmpty() && hasChildren(readings, index);
        measurement.number = measurement.sequence ? 0 : ++number;
        measurement.depth = depthOf(reading.elementPath);
        measurement.name = reading.name;
        measurement.value = reading.value;
        measurement.unit = reading.unit;
        for (const history::Reading::Limit& limit : reading.limits) measurement.limits.append(limit.standard + QStringLiteral(": ") + limitText(limit));
        measurement.outcome = outcomeOfWord(reading.outcome, reading.status);
        measurement.cause = reading.cause;
        // A recorded value without a cause of its own gets one that names the run's standards; a
        // stored cause is kept.
        if (measurement.outcome == Outcome::Recorded && measurement.cause.isEmpty())
            measurement.cause = RunTexts::text("30063::no limit in %%1", {standardNames.join(QStringLiteral(", "))});
        measurement.warnings = reading.warnings;
        // Without a trend, or without this path in it, the three comparison texts stay empty. Each
        // of them is also filled on its own, as a test may have a previous value but no reference.
        if (const history::TrendReading* found = trend ? trendOf(*trend, reading.elementPath) : nullptr) {
            const history::TrendReading& row = *found;
            if (row.previous) measurement.previous = history::Trend::numberText(*row.previous);
            if (row.reference) measurement.reference = history::Trend::numberText(*row.reference);
            if (row.changeFromReference) measurement.change = signedText(*row.changeFromReference);
        }
        record.measurements.push_back(std::move(measurement));
    }
    // Must follow the loop, as it counts the finished measurements.
    record.summary = summaryOf(record.measurements, record);
    return record;
}

history::StoredRun TestRecord::storedFormOf(const RunRecord& record)
{
    const RunInfo& info = record.info;
    history::StoredRun stored;
    history::RunRecord& run = stored.run;
    run.id = info.id;
    run.deviceId = info.device.registered ? info.device.registered->id : QString();
    run.deviceText = info.device.identification;
    run.procedureName = info.procedure;
    // The editions belong to the standards by index. value() gives an empty text where that list
    // is shorter, so a missing edition does no harm. The full name is left empty.
    for (qsizetype index = 0; index < info.standards.size(); ++index)
        run.standards.push_back({info.standards[index], QString(), info.editions.value(index)});
    run.started = info.started;
    run.ended = info.finished;
    run.state = info.state;
    run.verdict = HistoryOutput::verdictOf(record.summary);
    run.technician = info.technician;
    run.operatorMode = info.operatorMode;
    run.station = info.station;
    // The register's model is not set here, so of() shows this reported type as the tester's
    // model.
    run.testerType = info.testerType;
    run.testerSerial = info.serialNumber;
    run.firmware = info.firmware;
    run.leadCalibration = info.calibration;
    // Holds the path of each row at the row's own index. An inspection's items get their paths
    // from that of their row.
    const std::vector<QString> paths = HistoryOutput::pathsOf(record.rows);
    for (std::size_t row = 0; row < record.rows.size(); ++row) {
        stored.readings.push_back(HistoryOutput::readingOf(record.rows[row], paths[row]));
        for (history::Reading& item : HistoryOutput::itemReadingsOf(record.rows[row], paths[row]))
            stored.readings.push_back(std::move(item));
    }
    return stored;
}

TestRecord::Evaluation TestRecord::evaluation() const
{
    if (state != u"complete" || summary.overall() != RunSummary::Overall::Passed) return Evaluation::NotSafe;
    // Every test passed, or was found not to apply by the operator: a reading without a limit, a
    // test skipped or one the tester cannot measure leaves the device's safety open.
    const bool everyPassed = std::all_of(measurements.begin(), measurements.end(), [](const Measurement& measurement) {
        // Sequences are among the measurements, so their own outcome must meet this as well as
        // that of the tests inside them.
        return measurement.outcome == Outcome::Passed || measurement.outcome == Outcome::NotApplicable;
    });
    return everyPassed ? Evaluation::SafeForUse : Evaluation::NotSafe;
}

QString TestRecord::deviceName() const
{
    // A device record with an empty id counts as none, so the name falls back to the run's own
    // text.
    return device && !device->id.isEmpty() ? device->id : deviceText;
}

bool TestRecord::calibrationUnknown() const
{
    return !tester.calibrationDue.isValid();
}

bool TestRecord::calibrationOverdue() const
{
    // Compares whole days in local time, as a start kept in UTC may fall on another date near
    // midnight. A run on the due day itself is not overdue, one on the next day is. An unknown due
    // date or start gives false; calibrationUnknown() tells the missing due date apart.
    return tester.calibrationDue.isValid() && started.isValid() && tester.calibrationDue < started.toLocalTime().date();
}

} // namespace workbench
