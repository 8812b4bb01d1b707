#include "workbench/framework/TestSetup.h"

namespace workbench {

TestSetup::TestSetup() : m_instruments(make<MtiList>()) {}

HRESULT STDMETHODCALLTYPE TestSetup::SetNextStep(LONG)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TestSetup::get_Instruments(IMtiList** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = ComPtr<IMtiList>(m_instruments.get()).detach();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSetup::get_SelectedStandards(IStandardCollection** pVal)
{
    if (pVal) *pVal = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TestSetup::CanRun(ITestElement*, VARIANT_BOOL* pVal)
{
    if (pVal) *pVal = VARIANT_FALSE;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TestSetup::ElementDone(ITestElement*)
{
    return E_NOTIMPL;
}

} // namespace workbench
