// Whether the tester's port is ready for a run: the registry store opens, the tester's device has
// a port, the port a device path, and that path is a terminal. velmo doctor prints these findings;
// a run without a simulated tester refuses with the first that is "no". It changes nothing: a
// missing registry store is reported, not created.
#pragma once

#include "platform/registry/RegistryStore.h"
#include "workbench/services/comms/StationFinding.h"

#include <QString>

#include <optional>
#include <vector>

namespace workbench {

class TesterPortCheck {
public:
    // The store when it exists and opens, with its finding added to findings.
    static std::optional<registry::RegistryStore> openStore(std::vector<StationFinding>& findings);
    // The port assigned to the tester's device in store.
    static StationFinding port(registry::RegistryStore& store);
    // What a fresh account shows for the port: what to do about it.
    static StationFinding portMissing();
    // The line of the first finding (the store, then the port) that is "no"; nothing when the
    // port is ready.
    static std::optional<QString> problem();
};

} // namespace workbench
