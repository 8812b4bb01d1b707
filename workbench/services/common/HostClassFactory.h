// The class factory that the workbench registers for each of its classes: it makes an object
// through the class's creation function (a new object, or the one shared instance of a global
// service).
#pragma once

#include "platform/automation/ComObject.h"

namespace workbench {

using HostCreateFunction = HRESULT (*)(REFIID riid, void** ppv);

class HostClassFactory : public ComObject<HostClassFactory, IClassFactory> {
public:
    explicit HostClassFactory(HostCreateFunction create) noexcept : create_(create) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE LockServer(int fLock) override;

protected:
    ~HostClassFactory() override = default;

private:
    HostCreateFunction create_;
};

} // namespace workbench
