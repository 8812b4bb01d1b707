// Registers the comms component's creatable class (CLSID_CommsService, "Velmo.CommsService") with
// the automation runtime of this process. The workbench's start-up calls it once; further calls
// do nothing.
#pragma once

namespace workbench {

void registerCommsClasses();

} // namespace workbench
