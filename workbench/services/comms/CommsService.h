// The host's serial comms service: a global service, one instance per process (every creation of
// CLSID_CommsService answers it, see HostRegistration.h), answering the port list.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace workbench {

class CommsService : public ComObject<CommsService, ICommsService> {
public:
    static constexpr GUID class_id = make_guid("E2B84C07-91D6-4A3E-B5F8-0C6A7D193E52");

    // A device served, in this process only, by a line that the registry store does not know:
    // its port lists answer it before the store's assignments, which stay as they are.
    struct PortOverride {
        std::string device;
        std::int32_t port = 0;
        // Empty once the line has gone: the port then cannot be opened, and its device is not
        // looked up in the store either (a pseudo-terminal's number may be given to another).
        std::string path;
    };

    CommsService() = default;

    void overridePort(PortOverride assignment) { m_override = std::move(assignment); }
    void clearOverride() noexcept { m_override.reset(); }
    // The override's port number for device (matched without regard to ASCII case), if it has one.
    std::optional<std::int32_t> overriddenPort(std::string_view device) const;
    // The override's line for port number port, if it is the override's.
    std::optional<std::string> overriddenPath(std::int32_t port) const;

    // ICommsService
    // A port list; it keeps no state of its own (the assignments are read from the registry
    // store, after this service's override), so every call may answer a new one.
    HRESULT STDMETHODCALLTYPE get_Ports(ICommPortList** pVal) override;

protected:
    ~CommsService() override = default;

private:
    std::optional<PortOverride> m_override;
};

} // namespace workbench
