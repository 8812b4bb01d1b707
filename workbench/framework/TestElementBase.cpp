#include "workbench/framework/TestElementBase.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"

namespace workbench {

HRESULT STDMETHODCALLTYPE TestElementBase::get_Configuration(IConfigData** pVal) { return core_.getConfiguration(pVal); }

HRESULT STDMETHODCALLTYPE TestElementBase::putref_Configuration(IConfigData* icdConfig)
{
    return core_.setConfiguration(icdConfig);
}

HRESULT STDMETHODCALLTYPE TestElementBase::get_Limits(ILimitData** pVal) { return core_.getLimits(pVal); }

HRESULT STDMETHODCALLTYPE TestElementBase::putref_Limits(ILimitData* ildLimits) { return core_.setLimits(ildLimits); }

HRESULT STDMETHODCALLTYPE TestElementBase::get_Result(IResultData** pVal) { return core_.getResult(pVal); }

HRESULT STDMETHODCALLTYPE TestElementBase::putref_Result(IResultData* irdResult) { return core_.setResult(irdResult); }

HRESULT STDMETHODCALLTYPE TestElementBase::get_Info(IElementInfo** pVal) { return core_.getInfo(pVal); }

HRESULT STDMETHODCALLTYPE TestElementBase::get_Filter(IElementFilter** pVal) { return core_.getFilter(pVal); }

HRESULT STDMETHODCALLTYPE TestElementBase::get_Parent(ITestElement** pVal) { return core_.getParent(pVal); }

HRESULT STDMETHODCALLTYPE TestElementBase::putref_Parent(ITestElement* itePar) { return core_.setParent(itePar); }

HRESULT STDMETHODCALLTYPE TestElementBase::get_PlugInID(BSTR* pVal) { return core_.getPlugInId(pVal); }

HRESULT STDMETHODCALLTYPE TestElementBase::get_TestID(LONG* pVal) { return core_.getTestId(pVal); }

HRESULT STDMETHODCALLTYPE TestElementBase::get_ID(LONG* pVal) { return core_.getId(pVal); }

HRESULT STDMETHODCALLTYPE TestElementBase::put_ID(LONG lID) { return core_.setId(lID); }

ComPtr<TestElementBase> TestElementBase::makeClone() const
{
    ComPtr<TestElementBase> copy = make<TestElementBase>();
    core_.cloneInto(copy->core_);
    return copy;
}

HRESULT STDMETHODCALLTYPE TestElementBase::Clone(ITestElementBase** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = ComPtr<ITestElementBase>(makeClone()->interface<ITestElementBase>()).detach(); });
}

HRESULT STDMETHODCALLTYPE TestElementBase::Clone(ITestElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = ComPtr<ITestElement>(makeClone()->interface<ITestElement>()).detach(); });
}

HRESULT STDMETHODCALLTYPE TestElementBase::Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID)
{
    return core_.initialize(sPlugInID, lTestID, lID);
}

HRESULT STDMETHODCALLTYPE TestElementBase::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    if (!ixeIn) return E_POINTER;
    return guarded([&] { core_.load(ixeIn, iprLog); });
}

HRESULT STDMETHODCALLTYPE TestElementBase::Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = core_.save(ixdOwner, lSaveMode, element_name).detach(); });
}

HRESULT STDMETHODCALLTYPE TestElementBase::Detach()
{
    core_.detach();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TestElementBase::PrintReport(IReport* iarReport, ITestSetup* itsSetup)
{
    if (!iarReport) return E_POINTER;
    core_.print(iarReport, itsSetup);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TestElementBase::Perform(ITestSetup*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE TestElementBase::QuerySetParent(ITestElement*, VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_TRUE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TestElementBase::Terminate() { return Detach(); }

HRESULT STDMETHODCALLTYPE TestElementBase::UpdateReferences() { return S_OK; }

HRESULT STDMETHODCALLTYPE TestElementBase::GetMeasurementList(VARIANT* pVal)
{
    if (!pVal) return E_POINTER;
    VariantInit(pVal);
    return S_OK;
}

} // namespace workbench
