// What the report outputs of a run (HTML, PDF, the pictures of its pages) share: the report
// (RunReport) made once when the run ended, from the run's record and every element's own report
// tables as the element printed them into the host's report builder (PrintReport) when it said
// it is done and again when its performance ended if its results changed since, each after a
// heading that names the element. Elements that never ended print theirs when the run ended.
// The tables of the first elements that have theirs, in order, are there for a report that lays
// the details out while the run goes on.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/run/RunOutput.h"
#include "workbench/run/HistoryOutput.h"
#include "workbench/run/RecordReport.h"
#include "workbench/run/RunReport.h"

#include <optional>
#include <vector>

namespace workbench {

class ReportContents final : public RunOutput {
public:
    // With `history`, the record is made from what the history stored of the run (it must hear
    // the run's end first); without, from the run's own record.
    ReportContents(std::vector<ComPtr<ITestElement>> elements, ComPtr<ITestSetup> setup, const HistoryOutput* history = nullptr);

    bool started(const RunRecord&) override { return true; }
    void elementDone(const RunRecord& record, const RunStep& step) override;
    void ended(const RunRecord& record) override;
    bool complete() override { return true; }

    // The report once the run ended; null before.
    const RunReport* report() const { return m_report ? &*m_report : nullptr; }
    // The run's test record, which the report outputs print, once the run ended; null before.
    const RecordReport* record() const { return m_record ? &*m_record : nullptr; }
    // The record that the run's end makes if the run completes as it stands: for a report drawn
    // while the last element ends its session, and compared with record() when the run ended.
    RecordReport recordIfCompleteNow(const RunRecord& record) const;
    // How many of the first elements have their tables, up to the first that has none yet: the
    // details' heading, then their tables in order, are the details (RunReport::Pages::details) as
    // far as they are known.
    std::size_t contiguous() const noexcept { return m_contiguous; }
    // The tables of element `index` (below contiguous()) as HTML; empty when it printed none.
    const QString& tablesOfElement(std::size_t index) const { return *m_tables.at(index); }
    // Counts the times the details so far were made anew instead of growing (an element performed
    // again).
    int revision() const noexcept { return m_revision; }

    // The tables `element` prints into the host's report builder, after a heading that names its
    // `row` (none when null), as HTML.
    static QString tablesOf(ITestElement* element, const ResultRow* row, ITestSetup* setup);

private:
    // The tables the element at `index` prints now, after its heading.
    QString tablesAt(std::size_t index, const RunRecord& record) const;
    void extend(bool anew);
    // The record of the run as the history (or else the run's own record) holds it, with `tables`
    // as its details.
    TestRecord recordOf(const RunRecord& record, const QString& tables) const;

    std::vector<ComPtr<ITestElement>> m_elements;
    ComPtr<ITestSetup> m_setup;
    // The tables of each element, as HTML, once it printed them.
    std::vector<std::optional<QString>> m_tables;
    // How many of the first elements have their tables.
    std::size_t m_contiguous = 0;
    int m_revision = 0;
    std::optional<RunReport> m_report;
    const HistoryOutput* m_history;
    std::optional<RecordReport> m_record;
};

} // namespace workbench
