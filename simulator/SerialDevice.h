#pragma once

#include "FileDescriptor.h"
#include "ServedLine.h"

namespace vornsim {

// An existing serial device, set to the tester's line: 9600 baud, 8 data bits, odd parity, 1 stop bit, raw.
class SerialDevice : public ServedLine {
public:
    // Throws std::system_error when the device cannot be opened or set.
    explicit SerialDevice(const std::string& path);

    int fd() const override { return device_.get(); }
    const std::string& path() const override { return path_; }
    void drain(std::chrono::milliseconds limit) override;

private:
    std::string path_;
    FileDescriptor device_;
};

}  // namespace vornsim
