// What the report outputs of a run (HTML, PDF, the pictures of its pages) share: the report
// (RunReport) made once when the run ended, from the run's record and every element's own report
// tables as the element printed them into the host's report builder (PrintReport) when its
// performance ended, each after a heading that names the element. Elements that never ended
// print theirs when the run ended. The tables of the first elements that have theirs, in order,
// are there for a report that lays the details out while the run goes on.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/run/RunOutput.h"
#include "workbench/run/RunReport.h"

#include <optional>
#include <vector>

namespace workbench {

class ReportContents final : public RunOutput {
public:
    ReportContents(std::vector<ComPtr<ITestElement>> elements, ComPtr<ITestSetup> setup);

    bool started(const RunRecord&) override { return true; }
    void elementDone(const RunRecord& record, const RunStep& step) override;
    void ended(const RunRecord& record) override;
    bool complete() override { return true; }

    // The report once the run ended; null before.
    const RunReport* report() const { return m_report ? &*m_report : nullptr; }
    // How many of the first elements have their tables, up to the first that has none yet: the
    // details' heading, then their tables in order, are the details (RunReport::Pages::details) as
    // far as they are known.
    std::size_t contiguous() const noexcept { return m_contiguous; }
    // The tables of element `index` (below contiguous()) as HTML; empty when it printed none.
    const QString& tablesOf(std::size_t index) const { return *m_tables.at(index); }
    // Counts the times the details so far were made anew instead of growing (an element performed
    // again).
    int revision() const noexcept { return m_revision; }

private:
    void print(std::size_t index, const RunRecord& record);
    void extend(bool anew);

    std::vector<ComPtr<ITestElement>> m_elements;
    ComPtr<ITestSetup> m_setup;
    // The tables of each element, as HTML, once it printed them.
    std::vector<std::optional<QString>> m_tables;
    // How many of the first elements have their tables.
    std::size_t m_contiguous = 0;
    int m_revision = 0;
    std::optional<RunReport> m_report;
};

} // namespace workbench
