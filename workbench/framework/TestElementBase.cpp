/*
 * Gives test elements their common storing, printing and detaching by passing the calls to core_,
 * after checking the pointers that must not be null.
 */
#include "workbench/framework/TestElementBase.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"

namespace workbench {

HRESULT STDMETHODCALLTYPE TestElementBase::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    if (!ixeIn) return E_POINTER;
    return guarded([&] { core_.load(ixeIn, iprLog); });
}

HRESULT STDMETHODCALLTYPE TestElementBase::Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // The result is assigned only once the save has succeeded, so a failure leaves null.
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

// Ending an element does the same work as detaching it.
HRESULT STDMETHODCALLTYPE TestElementBase::Terminate() { return Detach(); }

HRESULT STDMETHODCALLTYPE TestElementBase::UpdateReferences() { return S_OK; }

} // namespace workbench
