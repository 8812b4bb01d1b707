/*
 * Puts a factory for CLSID_CommsService into the process's class table and then ties the ProgID to
 * the same CLSID, all inside the initialiser of a function-local static.
 */
#include "workbench/services/CommsRegistration.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "workbench/services/CommsServiceFactory.h"

namespace workbench {

void registerCommsClasses()
{
    // The registration lasts for the process, like the host's own classes.
    static const bool registered = [] {
        ComPtr<CommsServiceFactory> factory = make<CommsServiceFactory>();
        DWORD cookie = 0;
        // The cookie is not kept, because nothing here revokes the class again.
        THROW_IF_FAILED(CoRegisterClassObject(CLSID_CommsService, factory->identity(), CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &cookie));
        automation::registerProgId(std::u16string_view(PROGID_CommsService), CLSID_CommsService);
        return true;
    }();
    (void)registered;
}

} // namespace workbench
