// The plug-ins that this host has loaded, by plug-in identifier ("VORN(IN)"), each created once
// through its registration and initialised once, as a real host keeps them. Loading a stored
// element asks here for the plug-in that makes it (ElementLoader.h).
//
// A plug-in not loaded yet is created by the programmatic identifier registered for its plug-in
// identifier (CLSIDFromProgID, then CoCreateInstance through the registry store), initialised with
// the caller's load log, and kept. The workbench knows "VORN(IN)" as "velmoVORN.CVORNPlugin" and
// its own elements' plug-in "Velmo" as "Velmo.HostElements"; setProgId names others. A host that has made and initialised a plug-in itself hands it in with
// add, so that elements are made by that same instance.
//
// The directory is a host service instance: revokeHostClasses releases it with the plug-ins.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"

#include <map>
#include <string>
#include <string_view>

namespace workbench {

class PlugInDirectory : public ComObject<PlugInDirectory, IUnknown> {
public:
    // The plug-in identifier of the host's own elements (workbench/inspection/HostElements).
    static constexpr std::u16string_view host_elements_id = u"Velmo";

    PlugInDirectory();

    // The directory of this process.
    static ComPtr<PlugInDirectory> shared();

    // The plug-in of that identifier; null when it cannot be created or initialised.
    ComPtr<IPlugIn> plugIn(std::u16string_view plugInId, ILog* log);
    // Keeps a plug-in made and initialised by the host under its own identifier, replacing the one
    // kept under that identifier.
    HRESULT add(IPlugIn* plugIn);
    void setProgId(std::u16string_view plugInId, std::u16string_view progId);
    // Drops every kept plug-in.
    void clear() noexcept;

protected:
    ~PlugInDirectory() override = default;

private:
    ComPtr<IPlugIn> load(const std::u16string& plugInId, ILog* log);

    std::map<std::u16string, ComPtr<IPlugIn>, std::less<>> plugIns_;
    std::map<std::u16string, std::u16string, std::less<>> progIds_;
};

} // namespace workbench
