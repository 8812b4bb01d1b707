/*
 * Answers each request for the ports with a new port list, whose reference passes to the caller.
 */
#include "workbench/services/CommsService.h"

#include "platform/automation/Errors.h"
#include "workbench/services/CommPortList.h"

namespace workbench {

HRESULT CommsService::get_Ports(ICommPortList** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = make<CommPortList>().detach(); });
}

} // namespace workbench
