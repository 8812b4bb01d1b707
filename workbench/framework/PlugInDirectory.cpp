/*
 * Finds plug-ins by identifier, creating each on first request and keeping it for later ones. Two
 * maps work together: progIds_ says how to create a plug-in, plugIns_ holds those ready for use,
 * and clear empties only the second.
 */
#include "workbench/framework/PlugInDirectory.h"

#include "workbench/services/common/HostServiceInstances.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "workbench/services/common/TesterModel.h"

namespace workbench {

PlugInDirectory::PlugInDirectory()
{
    progIds_.emplace(tester_model::kTesterId16, tester_model::kPlugInProgId);
    progIds_.emplace(host_elements_id, PROGID_HostElements);
}

ComPtr<PlugInDirectory> PlugInDirectory::shared() { return HostServiceInstances::instance<PlugInDirectory>(); }

ComPtr<IPlugIn> PlugInDirectory::plugIn(std::u16string_view plugInId, ILog* log)
{
    if (const auto kept = plugIns_.find(plugInId); kept != plugIns_.end()) return kept->second;
    ComPtr<IPlugIn> loaded;
    // Exceptions end here as well, leaving `loaded` null. Failures are not kept, so the next
    // request tries again.
    ignore_failure(guarded([&] { loaded = load(std::u16string(plugInId), log); }));
    return loaded;
}

ComPtr<IPlugIn> PlugInDirectory::load(const std::u16string& plugInId, ILog* log)
{
    const auto progId = progIds_.find(plugInId);
    if (progId == progIds_.end()) return nullptr;
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(progId->second.c_str(), &clsid))) return nullptr;
    ComPtr<IPlugIn> plugIn;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IPlugIn::iid, plugIn.put_void())) || !plugIn)
        return nullptr;
    if (FAILED(plugIn->Initialize(log))) return nullptr;
    // Kept only after Initialize has succeeded, so plugIn never hands out an instance whose
    // initialisation failed.
    plugIns_[plugInId] = plugIn;
    return plugIn;
}

HRESULT PlugInDirectory::add(IPlugIn* plugIn)
{
    if (!plugIn) return E_POINTER;
    return guarded([&] {
        Bstr id;
        THROW_IF_FAILED(plugIn->get_ID(id.put()));
        // Initialize is not called here; the caller must have done it.
        plugIns_[id.str()] = ComPtr<IPlugIn>(plugIn);
    });
}

void PlugInDirectory::setProgId(std::u16string_view plugInId, std::u16string_view progId)
{
    // A plug-in already kept is still returned; the new name takes effect only after clear.
    progIds_[std::u16string(plugInId)] = std::u16string(progId);
}

void PlugInDirectory::clear() noexcept { plugIns_.clear(); }

} // namespace workbench
