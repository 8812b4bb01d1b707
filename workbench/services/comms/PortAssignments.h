// Which serial device serves which device identifier, as the comms component keeps it in the
// registry store (the layout is described in CommPortList.h). Used by CommPortList to find and
// open ports and by `velmo ports` to change the assignments.
#pragma once

#include "platform/registry/RegistryStore.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace workbench {

class PortAssignments {
public:
    static constexpr std::string_view commsKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\Comms";
    static constexpr std::string_view devicesKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\Comms\\Devices";
    static constexpr std::string_view portsKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\Comms\\Ports";

    struct Assignment {
        std::string device;
        std::int32_t port = 0;
        // Empty when the port number has no device path.
        std::string path;
    };

    // Reads and writes through `store`, which must outlive this object. Failures of the store
    // raise registry::RegistryError.
    explicit PortAssignments(registry::RegistryStore& store);

    // The port number of a device identifier (matched without regard to ASCII case); 0 when none
    // is assigned or the stored value is not a number from 1 up.
    std::int32_t portOf(std::string_view device) const;
    // The device path of a port number; nullopt when it has none.
    std::optional<std::string> pathOf(std::int32_t port) const;
    // Every assigned device identifier, in the order first assigned.
    std::vector<Assignment> all() const;

    // The port number the device has, else the lowest one that no other device uses.
    std::int32_t numberFor(std::string_view device) const;
    // Gives the device its port number (the one it has, else the lowest one that no other device
    // uses) and stores path as that number's device path. Returns the number.
    std::int32_t assign(std::string_view device, std::string_view path);
    // Removes the device's number, and that number's path unless another device uses the number.
    // Returns whether the device was assigned.
    bool unassign(std::string_view device);

    // What makes path unusable as a port's device: "No such file or directory", "not a terminal
    // device", ...; nullopt when it is a character device.
    static std::optional<QString> pathProblem(const QString& path);
    // What makes an open descriptor unusable as a port: "not a terminal device" for one that is
    // no terminal (/dev/null) or is the master side of a pseudo-terminal (/dev/ptmx); nullopt
    // for a terminal.
    static std::optional<QString> descriptorProblem(int fd);
    // pathProblem, and then what opening the device shows (descriptorProblem, or why it cannot be
    // opened). Opens without waiting for a modem line and without becoming its controlling
    // terminal.
    // A device the user may not open ("Permission denied") also says which group owns it.
    static std::optional<QString> terminalProblem(const QString& path);
    // What to do about a device this user may not open: join the group that owns it (the serial
    // ports' group, "dialout" on Debian), e.g. "; the user may need to be in the group \"dialout\"
    // that owns it (sudo usermod -aG dialout $USER, then log in again)".
    static QString accessHint(const QString& path);

private:
    registry::RegistryStore& m_store;
};

} // namespace workbench
