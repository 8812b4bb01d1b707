// The class factory of CLSID_CommsService: every creation answers the one CommsService of the
// process, made on first use and kept as long as the factory is registered.
#pragma once

#include "platform/automation/ComObject.h"
#include "workbench/services/CommsService.h"

namespace workbench {

class CommsServiceFactory : public ComObject<CommsServiceFactory, IClassFactory> {
public:
    CommsServiceFactory() = default;

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE LockServer(int) override { return S_OK; }

protected:
    ~CommsServiceFactory() override = default;

private:
    ComPtr<CommsService> m_service;
};

} // namespace workbench
