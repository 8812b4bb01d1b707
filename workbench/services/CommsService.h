// The host's serial comms service: a global service, one instance per process (every creation of
// CLSID_CommsService answers it, see HostRegistration.h), answering the port list.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

namespace workbench {

class CommsService : public ComObject<CommsService, ICommsService> {
public:
    static constexpr GUID class_id = make_guid("E2B84C07-91D6-4A3E-B5F8-0C6A7D193E52");

    CommsService() = default;

    // ICommsService
    // A port list; it keeps no state of its own (the assignments are read from the registry
    // store), so every call may answer a new one.
    HRESULT STDMETHODCALLTYPE get_Ports(ICommPortList** pVal) override;

protected:
    ~CommsService() override = default;
};

} // namespace workbench
