/*
 * Keeps a run's rows in step with its elements. Construction fixes the layout: each top-level
 * element gets one unbroken block of rows and the number of its first test, and later events only
 * fill that block again. A performance is expected to open with starting, which sets the current
 * element and both clocks, then to report what is done or failed, and to close with finished. The
 * end of the run comes last, since the causes and the summary depend on how it ended.
 */
#include "workbench/run/RunRecorder.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/EnumItems.h"
#include "workbench/run/RunCauses.h"
#include "workbench/run/RunTexts.h"
#include "workbench/services/common/TesterModel.h"

namespace workbench {

namespace {

QString recordText(HRESULT (STDMETHODCALLTYPE IMtiRecord::*read)(BSTR*), IMtiRecord* record)
{
    Bstr text;
    if (FAILED((record->*read)(text.put()))) return {};
    return QString::fromStdU16String(text.str());
}

// Each call in the chain runs only if the one before it succeeded and gave an object, so no null
// pointer is followed. A failure at any step gives an empty string.
QString calibrationOf(IMtiRecord* record)
{
    ComPtr<IMtiProperties> properties;
    ComPtr<IMtiProperty> property;
    Bstr value;
    if (FAILED(record->get_Properties(properties.put())) || !properties ||
        FAILED(properties->get_Item(Bstr(u"calib").get(), property.put())) || !property ||
        FAILED(property->get_Value(value.put())))
        return {};
    return QString::fromStdU16String(value.str());
}

// The elements of `element` in the order of its rows: itself, then what is inside it, depth first.
void inRowOrder(ITestElement* element, std::vector<const ITestElement*>& all)
{
    // The order must match that of ResultRow::rowsOf, because refresh pairs rows and elements by
    // position alone.
    all.push_back(element);
    for (const ComPtr<ITestElement>& child : ResultRow::childrenOf(element)) inRowOrder(child.get(), all);
}

double secondsOf(const QElapsedTimer& clock)
{
    // A clock that was never started has no meaningful elapsed time, so it counts as 0. Otherwise
    // 1500 ms gives 1.5.
    return clock.isValid() ? static_cast<double>(clock.elapsed()) / 1000.0 : 0.0;
}

} // namespace

// The sizes are read from m_elements, not from the parameter, which is empty after the move. This
// relies on m_elements being declared before the vectors sized by it.
RunRecorder::RunRecorder(std::vector<ComPtr<ITestElement>> elements, ComPtr<RunSetup> setup, RunInfo info)
    : m_elements(std::move(elements)),
      m_setup(std::move(setup)),
      m_dispositions(m_elements.size(), RunEngine::Disposition::NotRun),
      m_performed(m_elements.size(), S_OK),
      m_seconds(m_elements.size(), 0.0)
{
    m_record.info = std::move(info);
    int number = 1;
    // A sequence of 3 tests followed by a single test gives first numbers 1 and 4 and leaves
    // `number` at 5, so there are 4 tests. The rows are 5, as the sequence has one of its own: the
    // blocks are {0, 4} and {4, 1}.
    for (const ComPtr<ITestElement>& element : m_elements) {
        m_firstNumbers.push_back(number);
        number += ResultRow::testCount(element.get());
        const std::size_t first = m_record.rowElements.size();
        inRowOrder(element.get(), m_record.rowElements);
        m_record.elements.push_back({first, m_record.rowElements.size() - first});
    }
    m_record.tests = number - 1;
    m_record.rows.resize(m_record.rowElements.size());
    readTester();
    for (std::size_t index = 0; index < m_elements.size(); ++index) refresh(index);
}

void RunRecorder::starting(std::size_t index)
{
    m_current = index;
    // An element performed again starts without its earlier failure. Its seconds are not cleared
    // here, because finished adds every performance to them.
    m_performed[index] = S_OK;
    m_doneDuringElement = false;
    m_elementClock.start();
    m_stepClock.start();
}

void RunRecorder::failed(std::size_t index, HRESULT code)
{
    m_performed[index] = code;
}

RunStep RunRecorder::done(const ITestElement* element)
{
    m_doneDuringElement = true;
    // The time since the element started or since the last one done: reports after 2 s and 5 s
    // give 2 and 3. A later performance overwrites the value.
    m_insideSeconds[element] = secondsOf(m_stepClock);
    m_stepClock.start();
    readTester();
    refresh(m_current);
    return {RunStep::Kind::Done, m_current, element, true, S_OK};
}

RunStep RunRecorder::finished(std::size_t index, RunEngine::Disposition disposition)
{
    m_seconds[index] += secondsOf(m_elementClock);
    m_dispositions[index] = disposition;
    readTester();
    refresh(index);
    // False only when something was reported done during this performance and it also ended as
    // Done.
    const bool changed = !m_doneDuringElement || disposition != RunEngine::Disposition::Done;
    return {RunStep::Kind::Finished, index, m_elements[index].get(), changed, m_performed[index]};
}

void RunRecorder::end(RunEngine::Ending ending, double seconds)
{
    // Set before the rows are made again, since runOf reads it to find why a row has no result.
    // The summary is counted from those new rows and so must follow them.
    m_ending = ending;
    m_record.info.finished = QDateTime::currentDateTimeUtc();
    m_record.info.state = ending == RunEngine::Ending::Complete  ? QStringLiteral("complete")
                          : ending == RunEngine::Ending::Aborted ? QStringLiteral("aborted")
                                                                 : QStringLiteral("interrupted");
    readTester();
    for (std::size_t index = 0; index < m_elements.size(); ++index) refresh(index);
    m_record.summary = RunSummary::of(m_record.rows);
    m_record.summary.seconds = seconds;
    m_record.summary.aborted = ending == RunEngine::Ending::Aborted;
    m_record.summary.interrupted = ending == RunEngine::Ending::Interrupted;
    m_record.ended = true;
}

ResultRow::Run RunRecorder::runOf(std::size_t index) const
{
    using Disposition = RunEngine::Disposition;
    const Disposition disposition = m_dispositions[index];
    ResultRow::Run run;
    run.performed = disposition != Disposition::NotRun;
    run.skipped = disposition == Disposition::Skipped;
    run.aborted = disposition == Disposition::Aborted;
    // The first cause that fits wins, so a failed Perform is named even in an aborted run. If the
    // second of four elements is aborted, it gets the abort text through its own disposition, and
    // the two not run after it through the run's ending.
    if (FAILED(m_performed[index]))
        run.leftOut = RunTexts::text("30046::could not be performed (%%1)", {RunCauses::codeText(m_performed[index])});
    else if (run.aborted || (m_ending == RunEngine::Ending::Aborted && disposition == Disposition::NotRun))
        run.leftOut = RunTexts::text("30042::not reached: the run was aborted");
    else if (m_ending == RunEngine::Ending::Interrupted && index == m_current)
        run.leftOut = RunTexts::text("30043::stopped: the run was interrupted");
    else if (m_ending == RunEngine::Ending::Interrupted && disposition == Disposition::NotRun)
        run.leftOut = RunTexts::text("30044::not reached: the run was interrupted");
    return run;
}

void RunRecorder::refresh(std::size_t index)
{
    int number = m_firstNumbers[index];
    std::vector<ResultRow> rows =
        ResultRow::rowsOf(m_elements[index].get(), m_setup->selected(), &m_setup->causes(), runOf(index), number);
    const RunRecord::Element& place = m_record.elements[index];
    // The structure of an element never changes during a run; a plug-in that answered otherwise
    // keeps the rows it had.
    if (rows.size() != place.rowCount) return;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const ITestElement* element = m_record.rowElements[place.firstRow + row];
        // The first row is the top-level element itself and takes the sum of its performances,
        // even if it also reported itself done. An inner element that has not reported keeps the
        // seconds ResultRow gave it.
        if (row == 0) rows[row].seconds = m_seconds[index];
        else if (const auto found = m_insideSeconds.find(element); found != m_insideSeconds.end()) rows[row].seconds = found->second;
        m_record.rows[place.firstRow + row] = std::move(rows[row]);
    }
}

// The tester of the run as the plug-in entered it in the run's instrument list.
void RunRecorder::readTester()
{
    ComPtr<IMtiList> list;
    // Without a list the tester's details read earlier stay in the record. They also stay when no
    // entry has the tester's id; if several have it, the last one counts.
    if (FAILED(m_setup->get_Instruments(list.put())) || !list) return;
    RunInfo& info = m_record.info;
    for (const ComPtr<IMtiRecord>& record : collectionItems<IMtiRecord>(list.get())) {
        if (recordText(&IMtiRecord::get_PlugInID, record.get()) != QLatin1String(tester_model::kTesterId)) continue;
        info.testerType = recordText(&IMtiRecord::get_Type, record.get());
        info.serialNumber = recordText(&IMtiRecord::get_SerialNumber, record.get());
        info.firmware = recordText(&IMtiRecord::get_FirmwareVersion, record.get());
        info.calibration = calibrationOf(record.get());
    }
}

} // namespace workbench
