// One key of the platform registry (the registry store), behind IRegistryKey; made anew for each
// use. OpenKey opens the store and names the key; a key that does not exist yet opens too and
// holds no values until SetValue creates it.
//
// The host's registry errors (the constants of HostServices.h):
//   0x8004A68B  the key cannot be opened: an unknown root, a malformed path ("" components), a
//               store that cannot be opened or is damaged, or any call before OpenKey
//   0x8004A68D  the store cannot be read or written (I/O failure, read-only file, lock timeout)
//   0x8004A68E  the value does not exist; GetValue then gives an empty value (VT_EMPTY)
// Each comes with error information naming the key (and the store file where it matters).
#pragma once

#include "platform/automation/ComObject.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/host/HostServices.h"

#include <optional>
#include <string>

namespace workbench {

class RegistryKey : public ComObject<RegistryKey, IRegistryKey> {
public:
    RegistryKey();

    // A text value as VT_BSTR, a 32-bit value as VT_I4.
    HRESULT STDMETHODCALLTYPE GetValue(BSTR sName, VARIANT* pvValue) override;
    // VT_BSTR stores a text, VT_I4 or VT_I2 a 32-bit integer; other types fail with
    // DISP_E_TYPEMISMATCH.
    HRESULT STDMETHODCALLTYPE SetValue(BSTR sName, VARIANT vValue) override;
    HRESULT STDMETHODCALLTYPE get_ValueCount(LONG* pVal) override;
    // lIndex from 1 to ValueCount (DISP_E_BADINDEX otherwise), in the order first written.
    HRESULT STDMETHODCALLTYPE get_ValueName(LONG lIndex, BSTR* pVal) override;
    // lRoot: rrLocalMachine, rrCurrentUser or rrClassesRoot; sKeyPath below it, parts separated
    // by "\" ("" is the root itself).
    HRESULT STDMETHODCALLTYPE OpenKey(LONG lRoot, BSTR sKeyPath) override;

    // The full path of the open key ("HKEY_LOCAL_MACHINE\Software\..."), "" before OpenKey.
    const std::string& keyPath() const noexcept { return key_; }

protected:
    ~RegistryKey() override;

private:
    registry::RegistryStore& openStore();

    std::optional<registry::RegistryStore> store_;
    std::string key_;
};

} // namespace workbench
