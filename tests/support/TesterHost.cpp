/*
 * Each function hands one step of a session's preparation to the workbench's own code, and the
 * port functions open the registry store anew for every call.
 */
#include "TesterHost.h"

#include "platform/registry/RegistryStore.h"
#include "workbench/app/HostRegistration.h"
#include "workbench/services/comms/PortAssignments.h"

#include <stdexcept>

namespace tester_host {

void registerClasses()
{
    // A failed HRESULT becomes an exception, so that no session starts without the classes.
    if (FAILED(workbench::registerHostClasses())) throw std::runtime_error("the workbench's classes are not registered");
}

void assignTesterPort(const QString& path)
{
    registry::RegistryStore store;
    workbench::PortAssignments(store).assign("VORN(IN)", path.toStdString());
}

void unassignTesterPort()
{
    registry::RegistryStore store;
    workbench::PortAssignments(store).unassign("VORN(IN)");
}

} // namespace tester_host
