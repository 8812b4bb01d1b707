/*
 * Reads and writes the values of one registry key through the registry store. OpenKey has to
 * succeed first: it sets the store and the full key path that the other methods share, and these
 * methods fetch the store through openStore, which throws when none is open. Store errors during
 * reads and writes pass through storeAccess, which gives them one error code and a text naming the
 * key.
 */
#include "workbench/services/utility/RegistryKey.h"

#include "workbench/services/common/ServiceText.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "platform/registry/KeyPath.h"

#include <stdexcept>

namespace workbench {

namespace {

constexpr char16_t source[] = u"Velmo.RegistryKey";

// Being noreturn, it can end a path in functions that must return a value, such as storeAccess.
[[noreturn]] void fail(HRESULT code, const std::string& description)
{
    throw HResultError(code, automation::toUtf16(description), source);
}

const char* rootName(LONG root)
{
    switch (root) {
    case rrLocalMachine: return "HKEY_LOCAL_MACHINE";
    case rrCurrentUser: return "HKEY_CURRENT_USER";
    case rrClassesRoot: return "HKEY_CLASSES_ROOT";
    default: return nullptr;
    }
}

// Runs a read or write of the store; a failure of the store itself becomes 0x8004A68D.
template <class F>
auto storeAccess(const std::string& key, F&& access)
{
    // Only RegistryError is translated; any other exception passes through unchanged.
    try {
        return access();
    } catch (const registry::RegistryError& e) {
        fail(REGKEY_E_STORE_FAILED, "key \"" + key + "\": " + e.what());
    }
}

} // namespace

RegistryKey::RegistryKey() = default;

RegistryKey::~RegistryKey() = default;

registry::RegistryStore& RegistryKey::openStore()
{
    if (!store_) fail(REGKEY_E_CANNOT_OPEN, "no registry key is open");
    return *store_;
}

HRESULT RegistryKey::OpenKey(LONG lRoot, BSTR sKeyPath)
{
    return guarded([&] {
        // The old key is dropped before anything is checked, so after a failed OpenKey the object
        // is closed rather than still on the previous key.
        store_.reset();
        key_.clear();
        const char* root = rootName(lRoot);
        if (!root) fail(REGKEY_E_CANNOT_OPEN, "unknown registry root " + std::to_string(lRoot));
        const std::string path = text::utf8(sKeyPath);
        // An empty path must not leave a trailing "\", which would add an empty component.
        // "Software" under rrLocalMachine gives "HKEY_LOCAL_MACHINE\Software".
        const std::string key = path.empty() ? std::string(root) : std::string(root) + "\\" + path;
        // The parsed path is discarded; parsing only checks the form, and does so before the store
        // is opened.
        try {
            (void)registry::KeyPath::parse(key);
            store_.emplace();
        } catch (const std::invalid_argument& e) {
            fail(REGKEY_E_CANNOT_OPEN, e.what());
        } catch (const registry::RegistryError& e) {
            fail(REGKEY_E_CANNOT_OPEN, "key \"" + key + "\": " + e.what());
        }
        // Set last, so the path is non-empty only when the store is open.
        key_ = key;
    });
}

HRESULT RegistryKey::GetValue(BSTR sName, VARIANT* pvValue)
{
    if (!pvValue) return E_POINTER;
    // Done before anything can fail, so the caller gets VT_EMPTY rather than an undefined variant
    // on every error past the pointer check.
    VariantInit(pvValue);
    return guarded([&] {
        registry::RegistryStore& store = openStore();
        const std::string name = text::utf8(sName);
        const std::optional<registry::Value> value = storeAccess(key_, [&] { return store.value(key_, name); });
        if (!value) fail(REGKEY_E_VALUE_MISSING, "key \"" + key_ + "\" has no value \"" + name + "\"");
        // The store holds either an integer or a text, so what is not an integer is read as a
        // string. Detaching hands the content over to the caller.
        if (const auto* number = std::get_if<std::int32_t>(&*value)) *pvValue = Variant(*number).detach();
        else *pvValue = Variant::fromUtf8(std::get<std::string>(*value)).detach();
    });
}

HRESULT RegistryKey::SetValue(BSTR sName, VARIANT vValue)
{
    return guarded([&] {
        registry::RegistryStore& store = openStore();
        registry::Value value;
        // The type is settled before the store is touched, so a mismatch writes nothing. A VT_I2
        // is widened with its sign: -1 stays -1.
        switch (vValue.vt) {
        case VT_BSTR: value = text::utf8(vValue.bstrVal); break;
        case VT_I4: value = std::int32_t{vValue.lVal}; break;
        case VT_I2: value = std::int32_t{vValue.iVal}; break;
        default: throw HResultError(DISP_E_TYPEMISMATCH, u"a registry value is a text or a 32-bit integer", source);
        }
        const std::string name = text::utf8(sName);
        storeAccess(key_, [&] { store.setValue(key_, name, value); });
    });
}

HRESULT RegistryKey::get_ValueCount(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = 0;
    return guarded([&] {
        registry::RegistryStore& store = openStore();
        *pVal = static_cast<LONG>(storeAccess(key_, [&] { return store.valueNames(key_); }).size());
    });
}

HRESULT RegistryKey::get_ValueName(LONG lIndex, BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        registry::RegistryStore& store = openStore();
        // The names are read afresh on each call, so the index is checked against the current
        // list, not against an earlier ValueCount.
        const std::vector<std::string> names = storeAccess(key_, [&] { return store.valueNames(key_); });
        // The lower bound is tested before the cast, as a negative index would turn into a huge
        // unsigned number. Index 1 is names[0].
        if (lIndex < 1 || static_cast<std::size_t>(lIndex) > names.size())
            fail(DISP_E_BADINDEX, "key \"" + key_ + "\" has no value number " + std::to_string(lIndex));
        *pVal = text::newBstrFromUtf8(names[static_cast<std::size_t>(lIndex) - 1]);
    });
}

} // namespace workbench
