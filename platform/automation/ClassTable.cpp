/*
 * Turns a class identifier or a ProgID into something a caller can create objects with, keeping
 * the state for it in one process-wide table. A ProgID resolves to a CLSID, first by the names
 * registered here and then by the registry store. A CLSID resolves to a class object, first by the
 * factories registered here and then by a shared library whose path the store holds. Libraries are
 * opened on first demand and kept in the table until freeUnusedLibraries finds them willing to go.
 * Store and load failures return a code and also leave a text as error information.
 */
#include "ClassTable.h"

#include "Conversions.h"
#include "Errors.h"
#include "Runtime.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryStore.h"

#include <algorithm>
#include <dlfcn.h>

namespace {

const std::string classesRoot = "HKEY_CLASSES_ROOT\\";

// A ProgID names one key below the classes root: no separators, no control characters.
bool isValidProgId(std::u16string_view progId) noexcept
{
    // An empty name would leave an empty component in the store key that classFromProgId builds.
    if (progId.empty() || progId.size() > 255) return false;
    // A backslash would make the name reach a deeper key: A\B would read
    // HKEY_CLASSES_ROOT\A\B\CLSID.
    return std::none_of(progId.begin(), progId.end(), [](char16_t c) { return c == u'\\' || c < 0x20 || c == 0x7F; });
}

// Whether the text could be stored is ignored, since the caller's own HRESULT is the result that
// counts.
void reportFailure(const std::string& text) { ignore_failure(automation::setErrorInfo(u"automation", automation::toUtf16(text))); }

// A text value of the store; nothing for a missing or non-text value.
std::optional<std::string> textValue(const registry::RegistryStore& store, const std::string& key)
{
    std::optional<registry::Value> value = store.value(key, "");
    if (!value) return std::nullopt;
    if (const std::string* text = std::get_if<std::string>(&*value)) return *text;
    return std::nullopt;
}

} // namespace

ClassTable& ClassTable::instance()
{
    // Built on first use; its destruction at exit releases the factories still registered.
    static ClassTable table;
    return table;
}

DWORD ClassTable::registerFactory(const CLSID& clsid, IUnknown* factory)
{
    const DWORD number = m_nextRegistration++;
    // The ComPtr adds a reference, so the table keeps the factory alive until it is revoked. The
    // same clsid may be registered repeatedly, each time under its own number.
    m_factories.push_back({number, clsid, ComPtr<IUnknown>(factory)});
    return number;
}

bool ClassTable::revokeFactory(DWORD registration)
{
    auto found = std::find_if(m_factories.begin(), m_factories.end(),
                              [registration](const Registration& r) { return r.number == registration; });
    if (found == m_factories.end()) return false;
    // The factory is released after it left the table, in case its release calls back in.
    ComPtr<IUnknown> factory = std::move(found->factory);
    m_factories.erase(found);
    return true;
}

bool CaseInsensitiveLess::operator()(std::u16string_view a, std::u16string_view b) const noexcept
{
    // Only A to Z are folded, so Shop.Cart and shop.cart are one key, while other characters
    // compare by their code unit. The map relies on this order for both insertion and lookup, so
    // both must fold alike.
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char16_t x, char16_t y) { return fold(x) < fold(y); });
}

void ClassTable::registerProgId(std::u16string_view progId, const CLSID& clsid)
{
    // A name that differs only in case replaces the class of the existing entry, which keeps its
    // first spelling.
    m_progIds.insert_or_assign(std::u16string(progId), clsid);
}

void ClassTable::unregisterProgId(std::u16string_view progId)
{
    auto found = m_progIds.find(progId);
    if (found != m_progIds.end()) m_progIds.erase(found);
}

HRESULT ClassTable::classObject(const CLSID& clsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The latest registration of a class wins.
    for (auto r = m_factories.rbegin(); r != m_factories.rend(); ++r) {
        if (r->clsid == clsid) {
            // A reference of its own keeps the factory alive if QueryInterface calls back and
            // revokes the registration.
            ComPtr<IUnknown> factory = r->factory;
            return factory->QueryInterface(riid, ppv);
        }
    }
    return serverClassObject(clsid, riid, ppv);
}

HRESULT ClassTable::serverClassObject(const CLSID& clsid, REFIID riid, void** ppv)
{
    const std::string key = classesRoot + "CLSID\\" + guid_to_string(clsid) + "\\InprocServer32";
    std::optional<std::string> path;
    try {
        registry::RegistryStore store;
        // The store exists only inside this block, so it is closed before any code of the server
        // runs.
        path = textValue(store, key);
    } catch (const registry::RegistryError& e) {
        reportFailure(e.what());
        return REGDB_E_READREGDB;
    }
    // A class without a server path is an ordinary outcome, so no error information is set for it.
    if (!path || path->empty()) return REGDB_E_CLASSNOTREG;

    Library* library = nullptr;
    RETURN_IF_FAILED(loadLibrary(*path, library));
    // The server may load others while it answers, which moves the table's entries.
    const DllGetClassObjectFn getClassObject = library->getClassObject;
    return getClassObject(clsid, riid, ppv);
}

HRESULT ClassTable::loadLibrary(const std::string& path, Library*& library)
{
    // Paths are compared as exact text. A second spelling of the same file gets an entry and a
    // dlopen handle of its own, each closed separately.
    auto loaded = std::find_if(m_libraries.begin(), m_libraries.end(), [&](const Library& l) { return l.path == path; });
    if (loaded != m_libraries.end()) {
        library = &*loaded;
        return S_OK;
    }
    // RTLD_NOW makes unresolved symbols fail here instead of in a later call. RTLD_LOCAL keeps the
    // servers' symbols apart, as they all export the same entry names.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        reportFailure("cannot load " + path + ": " + (why ? why : "unknown error"));
        return CO_E_DLLNOTFOUND;
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    // This export is optional: without it the pointer is null and freeUnusedLibraries keeps the
    // library loaded.
    auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    if (!getClassObject) {
        dlclose(handle);
        reportFailure(path + " does not export DllGetClassObject");
        return CO_E_ERRORINDLL;
    }
    m_libraries.push_back({path, handle, getClassObject, canUnloadNow});
    // This pointer holds only until m_libraries next grows or shrinks.
    library = &m_libraries.back();
    return S_OK;
}

HRESULT ClassTable::classFromProgId(std::u16string_view progId, CLSID& clsid)
{
    if (!isValidProgId(progId)) return CO_E_CLASSSTRING;
    // Names registered in the process hide the same name in the store.
    auto found = m_progIds.find(progId);
    if (found != m_progIds.end()) {
        clsid = found->second;
        return S_OK;
    }
    std::optional<std::string> text;
    try {
        registry::RegistryStore store;
        text = textValue(store, classesRoot + automation::toUtf8(progId) + "\\CLSID");
    } catch (const registry::RegistryError& e) {
        reportFailure(e.what());
        return REGDB_E_READREGDB;
    } catch (const std::invalid_argument&) {
        return CO_E_CLASSSTRING;
    }
    // Parsing into a local leaves clsid untouched when the text is missing or malformed.
    GUID parsed{};
    if (!text || !guid_from_string(*text, parsed)) return CO_E_CLASSSTRING;
    clsid = parsed;
    return S_OK;
}

void ClassTable::freeUnusedLibraries()
{
    auto unloadable = [](const Library& l) { return l.canUnloadNow && l.canUnloadNow() == S_OK; };
    std::vector<Library> unused;
    for (auto l = m_libraries.begin(); l != m_libraries.end();) {
        if (unloadable(*l)) {
            unused.push_back(*l);
            l = m_libraries.erase(l);
        } else {
            ++l;
        }
    }
    // Closing comes last, when the entries have left the table, so a lookup made while a library
    // shuts down cannot find its function pointers.
    for (const Library& l : unused) dlclose(l.handle);
}
