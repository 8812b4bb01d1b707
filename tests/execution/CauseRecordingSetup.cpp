#include "CauseRecordingSetup.h"

#include "workbench/services/common/HostServiceInstances.h"

#include <utility>

namespace {

const std::deque<workbench::ErrorService::Report>& errorReports()
{
    return workbench::HostServiceInstances::instance<workbench::ErrorService>()->reports();
}

} // namespace

CauseRecordingSetup::CauseRecordingSetup(ComPtr<workbench::TestSetup> setup) : m_setup(std::move(setup))
{
    // A report keeps its place while later ones are added, so the one that was last marks where
    // the new ones begin.
    if (!errorReports().empty()) m_lastBefore = &errorReports().back();
}

std::vector<workbench::ErrorService::Report> CauseRecordingSetup::reportsSoFar() const
{
    const auto& reports = errorReports();
    auto next = reports.begin();
    if (m_lastBefore)
        for (auto it = reports.begin(); it != reports.end(); ++it)
            if (&*it == m_lastBefore) next = it + 1;
    return {next, reports.end()};
}

HRESULT CauseRecordingSetup::ElementDone(ITestElement* iteTest)
{
    const std::vector<workbench::ErrorService::Report> reports = reportsSoFar();
    for (std::size_t i = m_taken; i < reports.size(); ++i) m_causes.push_back(reports[i]);
    m_taken = reports.size();
    return m_setup->ElementDone(iteTest);
}
