// What the report outputs of a run (HTML, PDF, the pictures of its pages) share: the report
// (RunReport) made once when the run ended, from the run's record and every element's own report
// tables as the elements print them into the host's report builder (PrintReport), each after a
// heading that names the element.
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
    void elementDone(const RunRecord&, const RunStep&) override {}
    void ended(const RunRecord& record) override;
    bool complete() override { return true; }

    // The report once the run ended; null before.
    const RunReport* report() const { return m_report ? &*m_report : nullptr; }

private:
    ReportDocument details(const RunRecord& record) const;

    std::vector<ComPtr<ITestElement>> m_elements;
    ComPtr<ITestSetup> m_setup;
    std::optional<RunReport> m_report;
};

} // namespace workbench
