// The four functions of libvelmoVORN.so as an in-process server, with C linkage; the library
// exports nothing else (velmoVORN.map).
//
// Registration writes into the registry store ($VELMO_REGISTRY, RegistryStore.h):
//   HKEY_CLASSES_ROOT\velmoVORN.CVORNPlugin                 (default) "CVORNPlugin"
//   HKEY_CLASSES_ROOT\velmoVORN.CVORNPlugin\CLSID           (default) "{7C6BB59C-...}"
//   HKEY_CLASSES_ROOT\CLSID\{7C6BB59C-...}                  (default) "CVORNPlugin"
//   HKEY_CLASSES_ROOT\CLSID\{7C6BB59C-...}\InprocServer32   (default) the library's absolute path,
//                                                           "ThreadingModel" "Apartment"
//   HKEY_CLASSES_ROOT\CLSID\{7C6BB59C-...}\ProgID           (default) "velmoVORN.CVORNPlugin"
//   HKEY_CLASSES_ROOT\CLSID\{7C6BB59C-...}\TypeLib          (default) "{77AFDD6D-...}"
//   HKEY_CLASSES_ROOT\TypeLib\{77AFDD6D-...}\2.2            (default) "velmo VORN plug-in"
//   HKEY_CLASSES_ROOT\TypeLib\{77AFDD6D-...}\2.2\0\linux    (default) the library's absolute path
//   HKEY_CLASSES_ROOT\TypeLib\{77AFDD6D-...}\2.2\FLAGS      (default) "0"
// Unregistering removes these three keys with everything below them.
//
// The library is never unloaded once loaded (DllCanUnloadNow answers S_FALSE): tests and sequences
// that the host holds, the shared tester data and the Qt resources of the module carry no count
// that would tell when the last of them is gone.
#include "velmoVORN/plugin/CVORNPlugin.h"

#include "platform/automation/ClassFactory.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/registry/RegistryStore.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace {

const std::string classesRoot = "HKEY_CLASSES_ROOT\\";

std::string progIdKey() { return classesRoot + automation::toUtf8(PROGID_CVORNPlugin); }
std::string classKey() { return classesRoot + "CLSID\\" + guid_to_string(CLSID_CVORNPlugin); }
std::string typeLibraryKey() { return classesRoot + "TypeLib\\" + guid_to_string(LIBID_velmoVORN); }

// The type library's version: the module's major and minor version.
std::string typeLibraryVersion()
{
    const std::string version = automation::toUtf8(CVORNPlugin::versionText(VELMOVORN_VERSION));
    return version.substr(0, version.rfind('.'));
}

// The absolute path of this library, as the loader found it.
std::string libraryPath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&libraryPath), &info) || !info.dli_fname)
        throw HResultError(E_FAIL, u"the library cannot find its own file");
    return std::filesystem::absolute(info.dli_fname).lexically_normal().string();
}

void registerServer()
{
    const std::string path = libraryPath();
    const std::string clsid = guid_to_string(CLSID_CVORNPlugin);
    const std::string progId = automation::toUtf8(PROGID_CVORNPlugin);
    const std::string className = automation::toUtf8(CVORNPlugin::ClassName);
    const std::string typeLibrary = typeLibraryKey() + "\\" + typeLibraryVersion();

    registry::RegistryStore store;
    store.setValue(progIdKey(), "", className);
    store.setValue(progIdKey() + "\\CLSID", "", clsid);
    store.setValue(classKey(), "", className);
    store.setValue(classKey() + "\\InprocServer32", "", path);
    store.setValue(classKey() + "\\InprocServer32", "ThreadingModel", std::string("Apartment"));
    store.setValue(classKey() + "\\ProgID", "", progId);
    store.setValue(classKey() + "\\TypeLib", "", guid_to_string(LIBID_velmoVORN));
    store.setValue(typeLibrary, "", automation::toUtf8(LIBRARY_DESCRIPTION_velmoVORN));
    store.setValue(typeLibrary + "\\0\\linux", "", path);
    store.setValue(typeLibrary + "\\FLAGS", "", std::string("0"));
}

void unregisterServer()
{
    registry::RegistryStore store;
    store.deleteKey(progIdKey());
    store.deleteKey(classKey());
    store.deleteKey(typeLibraryKey());
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_CVORNPlugin)) return CLASS_E_CLASSNOTAVAILABLE;
    return guarded([&] { return make<ClassFactory<CVORNPlugin>>()->QueryInterface(riid, ppv); });
}

HRESULT DllCanUnloadNow() { return S_FALSE; }

HRESULT DllRegisterServer() { return guarded([] { registerServer(); }); }

HRESULT DllUnregisterServer() { return guarded([] { unregisterServer(); }); }

} // extern "C"
