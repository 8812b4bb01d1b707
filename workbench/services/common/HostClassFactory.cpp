#include "workbench/services/common/HostClassFactory.h"

#include "platform/automation/Errors.h"

namespace workbench {

HRESULT HostClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    return guarded([&] { return create_(riid, ppv); });
}

// The host lives as long as the process: there is nothing to keep loaded.
HRESULT HostClassFactory::LockServer(int) { return S_OK; }

} // namespace workbench
