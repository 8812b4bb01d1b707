/*
 * Mirrors a run into the results history while it is still going on. started fills the run's
 * record and sizes the state kept per row, so it has to come before the other events; elementDone
 * stores the rows of one element, and ended goes over all rows once more before it closes the run.
 * The writes pass through attempt, which turns the first HistoryError into a message and makes
 * later writes do nothing. m_stored and m_storedItems hold what was last written for each row, so
 * a repeated event writes only rows that differ.
 */
#include "workbench/run/HistoryOutput.h"

#include "workbench/history/HistoryError.h"
#include "workbench/run/TerminalText.h"

namespace workbench {

namespace {

// The stored result status of an outcome.
int statusOf(Outcome outcome)
{
    // Several outcomes share a number: Recorded counts as 1 like Passed, and CannotMeasure as 3
    // like NotApplicable. Only the outcome word stored beside it tells them apart.
    switch (outcome) {
    case Outcome::Passed:
    case Outcome::Recorded: return 1;
    case Outcome::Failed: return 2;
    case Outcome::NotApplicable:
    case Outcome::CannotMeasure: return 3;
    case Outcome::Aborted: return 4;
    case Outcome::NotRun:
    case Outcome::Skipped:
    case Outcome::NotJudged: break;
    }
    return 0;
}

// The words of the history's "outcome" column, in English whatever the run's language.
QString outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::NotRun: return QStringLiteral("not run");
    case Outcome::Passed: return QStringLiteral("passed");
    case Outcome::Failed: return QStringLiteral("failed");
    case Outcome::NotApplicable: return QStringLiteral("not applicable");
    case Outcome::Aborted: return QStringLiteral("aborted");
    case Outcome::Skipped: return QStringLiteral("skipped");
    case Outcome::Recorded: return QStringLiteral("recorded");
    case Outcome::NotJudged: return QStringLiteral("not judged");
    case Outcome::CannotMeasure: return QStringLiteral("cannot measure");
    }
    return QStringLiteral("not run");
}

bool sameReading(const history::Reading& a, const history::Reading& b)
{
    const auto sameLimit = [](const history::Reading::Limit& x, const history::Reading::Limit& y) {
        return x.standard == y.standard && x.low == y.low && x.high == y.high && x.unit == y.unit;
    };
    // This form of std::equal also compares the lengths, so a reading that gained or lost a limit
    // counts as changed.
    return a.elementPath == b.elementPath && a.testId == b.testId && a.name == b.name && a.value == b.value &&
           a.unit == b.unit && a.status == b.status && a.outcome == b.outcome && a.cause == b.cause &&
           std::equal(a.limits.begin(), a.limits.end(), b.limits.begin(), b.limits.end(), sameLimit);
}

} // namespace

HistoryOutput::HistoryOutput(std::unique_ptr<history::RunHistory> history, Run run, QTextStream& error)
    : m_history(std::move(history)), m_run(std::move(run)), m_error(error)
{
}

HistoryOutput::~HistoryOutput() = default;

history::Reading HistoryOutput::readingOf(const ResultRow& row, const QString& path)
{
    history::Reading reading;
    reading.elementPath = path;
    // The tester's test number: the workbench's inspection is none.
    reading.testId = row.inspection ? 0 : static_cast<int>(row.testId);
    reading.name = row.name;
    reading.value = row.value;
    reading.unit = row.unit;
    for (const ResultRow::Bound& bound : row.bounds) reading.limits.push_back({bound.standard, bound.low, bound.high, bound.unit});
    reading.status = statusOf(row.outcome);
    reading.outcome = outcomeText(row.outcome);
    // A passed row is stored without a cause; causeText is asked only for the other outcomes.
    if (row.outcome != Outcome::Passed) reading.cause = row.causeText();
    return reading;
}

// Items have no test number, value or limits, so those fields keep their defaults; a row without
// checks gives an empty list.
std::vector<history::Reading> HistoryOutput::itemReadingsOf(const ResultRow& row, const QString& path)
{
    // The answer's stored status and the history's word for it.
    struct Answer {
        CheckAnswer answer;
        ResultStatus status;
        Outcome outcome;
    };
    static constexpr Answer kAnswers[] = {
        {CheckAnswer::None, ResultStatus::NotRun, Outcome::NotRun},
        {CheckAnswer::Passed, ResultStatus::Passed, Outcome::Passed},
        {CheckAnswer::Failed, ResultStatus::Failed, Outcome::Failed},
        {CheckAnswer::NotApplicable, ResultStatus::NotApplicable, Outcome::NotApplicable},
    };
    std::vector<history::Reading> readings;
    for (std::size_t index = 0; index < row.checks.size(); ++index) {
        const CheckItem& item = row.checks[index];
        history::Reading reading;
        // The index counts from 0 and the path from 1: below "1", index 2 becomes "1/3".
        reading.elementPath = path + u'/' + QString::number(index + 1);
        reading.name = item.text;
        for (const Answer& answer : kAnswers)
            if (answer.answer == item.answer) {
                reading.status = contractValue(answer.status);
                reading.outcome = outcomeText(answer.outcome);
            }
        reading.cause = item.remark;
        readings.push_back(std::move(reading));
    }
    return readings;
}

// Keeps one counter per open level and joins them into the path. Depths 0, 0, 1, 1, 0 take the
// counters through [1], [2], [2,1], [2,2], [3], which gives "1", "2", "2/1", "2/2", "3".
std::vector<QString> HistoryOutput::pathsOf(const std::vector<ResultRow>& rows)
{
    std::vector<QString> paths;
    paths.reserve(rows.size());
    std::vector<int> counters;
    for (const ResultRow& row : rows) {
        const std::size_t depth = static_cast<std::size_t>(std::max(row.depth, 0));
        // Going up cuts off the deeper counters, so the next child starts again at 1; going down
        // adds one level at most. A jump from depth 0 to 3 therefore gives two levels, not four,
        // and no part of a path is 0.
        counters.resize(std::min(depth + 1, counters.size() + 1), 0);
        counters.back() += 1;
        QStringList parts;
        for (const int counter : counters) parts.append(QString::number(counter));
        paths.push_back(parts.join(u'/'));
    }
    return paths;
}

QString HistoryOutput::verdictOf(const RunSummary& summary)
{
    switch (summary.overall()) {
    case RunSummary::Overall::Passed: return QStringLiteral("passed");
    case RunSummary::Overall::Recorded: return QStringLiteral("recorded");
    case RunSummary::Overall::Failed: return QStringLiteral("failed");
    case RunSummary::Overall::NothingMeasured: return QStringLiteral("nothing measured");
    case RunSummary::Overall::Incomplete: return QStringLiteral("incomplete");
    case RunSummary::Overall::Aborted: return QStringLiteral("aborted");
    case RunSummary::Overall::Interrupted: return QStringLiteral("interrupted");
    }
    // A value outside the enum ends here and reads as failed rather than as passed.
    return QStringLiteral("failed");
}

template <class Write>
void HistoryOutput::attempt(const Write& write)
{
    // After a failure, or without a history, the write is skipped silently, and what the lambda
    // would have noted, such as m_stored, stays as it was.
    if (m_failed || !m_history) return;
    try {
        write(*m_history);
        // Asked after each successful write, because the spool can take over in the middle of a
        // run.
        sayWhereStored();
    } catch (const history::HistoryError& failure) {
        m_failed = true;
        m_error << "velmo run: the results history cannot store this run (the results file keeps it): "
                << TerminalText::shown(failure.message()) << Qt::endl;
    }
}

void HistoryOutput::sayWhereStored()
{
    if (m_spoolSaid || !m_history->spooled()) return;
    m_spoolSaid = true;
    m_error << "velmo run: the results server cannot be reached (" << TerminalText::shown(m_history->spoolReason())
            << "): the run is kept in the local spool until velmo results sync sends it" << Qt::endl;
}

bool HistoryOutput::started(const RunRecord& record)
{
    const RunInfo& info = record.info;
    m_record.id = info.id;
    m_record.deviceId = info.device.registered ? info.device.registered->id : QString();
    m_record.deviceText = info.device.identification;
    m_record.procedureName = info.procedure;
    m_record.procedureDigest = m_run.procedureDigest;
    m_record.standards = m_run.standards;
    m_record.started = info.started;
    m_record.technician = info.technician;
    m_record.station = info.station;
    m_record.softwareVersion = QStringLiteral(VELMO_VERSION);
    m_record.resultsFile = m_run.resultsFile;
    m_paths = pathsOf(record.rows);
    // One empty slot per row, as nothing is stored yet. storeRows indexes these and m_paths by row
    // number, so the rows must keep their number and order from here on.
    m_stored.assign(record.rows.size(), std::nullopt);
    m_storedItems.assign(record.rows.size(), {});
    attempt([&](history::RunHistory& history) { history.beginRun(m_record); });
    // The history is a record beside the results file: the run goes on without it.
    return true;
}

void HistoryOutput::noteTester(const RunRecord& record)
{
    const RunInfo& info = record.info;
    // The tester fields of m_record start at their defaults, so nothing is written until the run
    // knows at least one of them, and after that only when one changes.
    if (info.testerType == m_record.testerType && info.serialNumber == m_record.testerSerial &&
        info.firmware == m_record.firmware && info.calibration == m_record.leadCalibration)
        return;
    m_record.testerType = info.testerType;
    m_record.testerSerial = info.serialNumber;
    m_record.firmware = info.firmware;
    m_record.leadCalibration = info.calibration;
    attempt([&](history::RunHistory& history) { history.updateTester(m_record); });
}

void HistoryOutput::storeRows(const RunRecord& record, std::size_t first, std::size_t count, bool all)
{
    for (std::size_t row = first; row < first + count && row < record.rows.size(); ++row) {
        const ResultRow& result = record.rows[row];
        // With `all`, a row that went back to NotRun is written over its earlier result; without
        // it, the earlier reading stays for now.
        if (!all && result.outcome == Outcome::NotRun) continue;
        history::Reading reading = readingOf(result, m_paths[row]);
        std::vector<history::Reading> items = itemReadingsOf(result, m_paths[row]);
        // The items are compared apart from the row, so a changed remark on one item is enough to
        // store the row and its items again.
        const bool itemsStored = std::equal(items.begin(), items.end(), m_storedItems[row].begin(),
                                            m_storedItems[row].end(), sameReading);
        if (m_stored[row] && sameReading(*m_stored[row], reading) && itemsStored) continue;
        attempt([&](history::RunHistory& history) {
            m_warnings[record.rowElements[row]] = history.storeReading(m_record.id, reading);
            // Noted only after storeReading has returned: had it thrown, the row would still count
            // as not stored.
            m_stored[row] = std::move(reading);
            // An item has no trend: its warnings are none.
            for (const history::Reading& item : items) history.storeReading(m_record.id, item);
            m_storedItems[row] = std::move(items);
        });
    }
}

void HistoryOutput::elementDone(const RunRecord& record, const RunStep& step)
{
    // A step whose index has no element is ignored before the tester is looked at.
    if (step.index >= record.elements.size()) return;
    noteTester(record);
    const RunRecord::Element& element = record.elements[step.index];
    // Inside an element that goes on, only what has a result: the rest is still to come.
    storeRows(record, element.firstRow, element.rowCount, step.kind == RunStep::Kind::Finished);
}

void HistoryOutput::ended(const RunRecord& record)
{
    noteTester(record);
    // `all` is true here, so rows the run did not reach are stored as "not run". endRun has to
    // follow, since it closes the run these readings belong to.
    storeRows(record, 0, record.rows.size(), true);
    attempt([&](history::RunHistory& history) {
        history.endRun(m_record.id, record.info.state, verdictOf(record.summary), record.info.finished);
    });
}

QStringList HistoryOutput::warningsOf(const ITestElement* element) const
{
    const auto found = m_warnings.find(element);
    return found == m_warnings.end() ? QStringList() : found->second;
}

} // namespace workbench
