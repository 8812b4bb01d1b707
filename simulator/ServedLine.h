#pragma once

#include <chrono>
#include <string>

namespace vornsim {

// The line the simulator serves: its end of a pseudo-terminal, or a serial device.
class ServedLine {
public:
    virtual ~ServedLine() = default;

    // Non-blocking, readable and writable.
    virtual int fd() const = 0;
    // The path a client opens (pseudo-terminal) or the device served.
    virtual const std::string& path() const = 0;
    // Before the line is closed: waits, at most `limit`, until the peer has taken what was sent.
    virtual void drain(std::chrono::milliseconds limit) = 0;
};

}  // namespace vornsim
