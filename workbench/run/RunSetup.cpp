/*
 * Stands between the elements and the wrapped setup: calls are passed on where there is one, while
 * the next step, the selected standards and the "done" handler are kept here. For a finished
 * element the wrapped setup hears first, then the handler. Failures of the wrapped setup in
 * SetNextStep and ElementDone do not reach the element.
 */
#include "workbench/run/RunSetup.h"

#include "platform/automation/Errors.h"

namespace workbench {

RunSetup::RunSetup(ComPtr<ITestSetup> setup, ComPtr<IStandardCollection> selected)
    : m_setup(std::move(setup)), m_selected(std::move(selected))
{
}

HRESULT STDMETHODCALLTYPE RunSetup::SetNextStep(LONG lStep)
{
    m_nextStep = lStep;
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
    // The temporary pointer's own reference was detached for the caller, who must release it;
    // m_selected keeps its own.
    return S_OK;
}

HRESULT STDMETHODCALLTYPE RunSetup::CanRun(ITestElement* iteTest, VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    VARIANT_BOOL answer = VARIANT_TRUE;
    if (!m_setup || FAILED(m_setup->CanRun(iteTest, &answer))) answer = VARIANT_TRUE;
    *pVal = answer;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE RunSetup::ElementDone(ITestElement* iteTest)
{
    if (m_setup) ignore_failure(m_setup->ElementDone(iteTest));
    // Keep the element alive while the handler stores it.
    const ComPtr<ITestElement> element(iteTest);
    if (m_elementDone) m_elementDone(element.get());
    return S_OK;
}

} // namespace workbench
