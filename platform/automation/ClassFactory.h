// A class factory that makes objects of class T (constructed without arguments), for
// CoRegisterClassObject and for the DllGetClassObject of an in-process server.
#pragma once

#include "ComObject.h"

template <class T>
class ClassFactory : public ComObject<ClassFactory<T>, IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (pUnkOuter) return CLASS_E_NOAGGREGATION;
        return guarded([&] { return make<T>()->QueryInterface(riid, ppv); });
    }
    // Locks are not counted: a server counts its live objects to decide when it may be unloaded.
    HRESULT STDMETHODCALLTYPE LockServer(int) override { return S_OK; }

protected:
    ~ClassFactory() override = default;
};
