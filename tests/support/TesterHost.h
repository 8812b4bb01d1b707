// The workbench as the host of a session under test: its classes registered with the automation
// runtime and the tester's port assigned in the registry store ($VELMO_REGISTRY).
#pragma once

#include <QString>

namespace tester_host {

// Registers the workbench's classes once per process.
void registerClasses();
// Gives device "VORN(IN)" the port whose device path is path.
void assignTesterPort(const QString& path);
// Leaves device "VORN(IN)" without a port.
void unassignTesterPort();

} // namespace tester_host
