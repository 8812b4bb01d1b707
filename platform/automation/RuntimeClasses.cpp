// The class functions, over the process-wide class table.
#include "ClassTable.h"
#include "Conversions.h"
#include "Errors.h"
#include "Runtime.h"

extern "C" {

// There is no per-thread state to set up, so the class functions here do not depend on this call.
HRESULT CoInitialize(void*) { return S_OK; }

void CoUninitialize() {}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD, void*, REFIID riid, void** ppv)
{
    return guarded([&] { return ClassTable::instance().classObject(rclsid, riid, ppv); });
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv)
{
    // The output is cleared before anything can fail, so a caller sees null if the class lookup
    // fails.
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Outer objects are refused here, which is why the factory is always given a null one below.
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    ComPtr<IClassFactory> factory;
    RETURN_IF_FAILED(CoGetClassObject(rclsid, dwClsContext, nullptr, IClassFactory::iid, factory.put_void()));
    return factory->CreateInstance(nullptr, riid, ppv);
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid)
{
    if (!lpszProgID || !lpclsid) return E_INVALIDARG;
    return guarded([&] { return ClassTable::instance().classFromProgId(lpszProgID, *lpclsid); });
}

HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD, DWORD, DWORD* lpdwRegister)
{
    if (!pUnk || !lpdwRegister) return E_INVALIDARG;
    *lpdwRegister = 0;
    // The number stored here is what CoRevokeClassObject takes to undo the registration; it was
    // set to 0 beforehand so that a failed registration does not leave an old value.
    return guarded([&] { *lpdwRegister = ClassTable::instance().registerFactory(rclsid, pUnk); });
}

HRESULT CoRevokeClassObject(DWORD dwRegister)
{
    // A number the table does not revoke is reported as an invalid argument.
    return ClassTable::instance().revokeFactory(dwRegister) ? S_OK : E_INVALIDARG;
}

void CoFreeUnusedLibraries() { ClassTable::instance().freeUnusedLibraries(); }

} // extern "C"

namespace automation {

void registerProgId(std::u16string_view progId, const CLSID& clsid) { ClassTable::instance().registerProgId(progId, clsid); }

// Converts and forwards to the UTF-16 overload, so both forms reach the table by one path.
void registerProgId(std::string_view progId, const CLSID& clsid) { registerProgId(toUtf16(progId), clsid); }

void unregisterProgId(std::u16string_view progId) { ClassTable::instance().unregisterProgId(progId); }

} // namespace automation
