/*
 * Creates the service on the first request and answers requests by querying that one object.
 */
#include "workbench/services/CommsServiceFactory.h"

#include "platform/automation/Errors.h"

namespace workbench {

HRESULT CommsServiceFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    return guarded([&] {
        // If make throws, m_service stays empty and the next creation tries again.
        if (!m_service) m_service = make<CommsService>();
        return m_service->QueryInterface(riid, ppv);
    });
}

} // namespace workbench
