// An in-process server: DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
// DllUnregisterServer over one class, CTestAdder.
#include "TestAdder.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/registry/RegistryStore.h"

#include <dlfcn.h>
#include <string>

namespace {

// Objects of this server that are alive: it can be unloaded only when there are none.
long& moduleObjects()
{
    // Counts factories as well as adders: each constructor adds one and the matching destructor
    // takes it away.
    static long count = 0;
    return count;
}

class CTestAdder : public ComObject<CTestAdder, ITestAdder> {
public:
    CTestAdder() { ++moduleObjects(); }

    HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) override
    {
        if (!sum) return E_POINTER;
        *sum = a + b;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override
    {
        if (!name) return E_POINTER;
        *name = nullptr;
        // The lambda returns nothing, which guarded reports as S_OK; a failed allocation becomes
        // an error code, with the name still null.
        return guarded([&] { *name = Bstr(u"adder").detach(); });
    }

    static std::span<const DispatchEntry<CTestAdder>> dispatch_table()
    {
        static constexpr DispatchEntry<CTestAdder> table[] = {
            dispatch_entry<CTestAdder, &ITestAdder::Add>(1),
            dispatch_entry<CTestAdder, &ITestAdder::get_Name>(2, DISPATCH_PROPERTYGET),
        };
        return table;
    }

protected:
    ~CTestAdder() override { --moduleObjects(); }
};

// A client may hold just the factory, before it has made any object. Counting the factory keeps
// the library loaded while its code can still be called.
class CTestAdderFactory : public ClassFactory<CTestAdder> {
public:
    CTestAdderFactory() { ++moduleObjects(); }

protected:
    ~CTestAdderFactory() override { --moduleObjects(); }
};

std::string classKey() { return "HKEY_CLASSES_ROOT\\CLSID\\" + guid_to_string(CLSID_TestAdder); }
std::string progIdKey() { return "HKEY_CLASSES_ROOT\\" + automation::toUtf8(ProgId_TestAdder); }

std::string ownPath()
{
    // Looks up the loaded file that contains moduleObjects, which is this library, wherever it was
    // loaded from. An empty path means the lookup failed.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&moduleObjects), &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_TestAdder)) return CLASS_E_CLASSNOTAVAILABLE;
    // QueryInterface adds the caller's reference before the temporary pointer lets go of its own.
    // If the interface is refused, that release destroys the factory and ppv stays null. guarded
    // keeps exceptions from crossing the C boundary.
    return guarded([&] { return make<CTestAdderFactory>()->QueryInterface(riid, ppv); });
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return moduleObjects() == 0 ? S_OK : S_FALSE; }

__attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    // Writes both steps of a lookup by name: the ProgId key leads to the class id, and the class
    // key leads to the path of this library.
    return guarded([] {
        registry::RegistryStore store;
        store.setValue(classKey() + "\\InprocServer32", "", ownPath());
        store.setValue(progIdKey() + "\\CLSID", "", guid_to_string(CLSID_TestAdder));
    });
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return guarded([] {
        registry::RegistryStore store;
        // Deletes the two parent keys under which registration wrote its values.
        store.deleteKey(classKey());
        store.deleteKey(progIdKey());
    });
}

} // extern "C"
