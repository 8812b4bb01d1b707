/*
 * Stands between the run engine and the wrapped setup, passing calls on when there is one and
 * sorting error reports by the element being performed. One mark into the error service's report
 * count ties this together: beginElement sets it, then ElementDone and endElement each take what
 * came after it and move it on. So beginElement has to come before the element performs, and
 * endElement after it returns.
 */
#include "workbench/run/RunSetup.h"

#include "platform/automation/Errors.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/errors/ErrorService.h"

namespace workbench {

namespace {

// The reports made since `mark`, which is moved past them.
std::vector<Cause> takeReports(std::uint64_t& mark)
{
    const ComPtr<ErrorService> errors = HostServiceInstances::instance<ErrorService>();
    std::vector<Cause> causes;
    for (const ErrorService::Report& report : errors->reportsSince(mark))
        causes.push_back({report.number, QString::fromStdU16String(report.description)});
    // Moving the mark to the present count keeps a report from being taken twice: with the mark at
    // 4 and 7 reports made, three are returned and the next call starts from 7.
    mark = errors->reportCount();
    return causes;
}

} // namespace

RunSetup::RunSetup(ComPtr<ITestSetup> setup, ComPtr<IStandardCollection> selected)
    : m_setup(std::move(setup)), m_selected(std::move(selected))
{
}

HRESULT STDMETHODCALLTYPE RunSetup::SetNextStep(LONG lStep)
{
    m_nextStep = static_cast<NextStep>(lStep);
    if (m_setup) ignore_failure(m_setup->SetNextStep(lStep));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE RunSetup::get_Instruments(IMtiList** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return m_setup ? m_setup->get_Instruments(pVal) : E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE RunSetup::get_SelectedStandards(IStandardCollection** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = ComPtr<IStandardCollection>(m_selected).detach();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE RunSetup::CanRun(ITestElement* iteTest, VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    VARIANT_BOOL answer = VARIANT_TRUE;
    // Set again on failure, because the failing call may already have written to the answer.
    if (!m_setup || FAILED(m_setup->CanRun(iteTest, &answer))) answer = VARIANT_TRUE;
    *pVal = answer;
    return S_OK;
}

void RunSetup::beginElement(ITestElement* element)
{
    m_causes.forget(element);
    m_reportMark = HostServiceInstances::instance<ErrorService>()->reportCount();
}

void RunSetup::endElement(ITestElement* element)
{
    // Added rather than set, so that causes ElementDone stored for this same element stay.
    m_causes.add(element, takeReports(m_reportMark));
}

HRESULT STDMETHODCALLTYPE RunSetup::ElementDone(ITestElement* iteTest)
{
    if (m_setup) ignore_failure(m_setup->ElementDone(iteTest));
    m_causes.set(iteTest, takeReports(m_reportMark));
    // Keep the element alive while the handler stores it.
    const ComPtr<ITestElement> element(iteTest);
    if (m_elementDone) m_elementDone(element.get());
    return S_OK;
}

} // namespace workbench
