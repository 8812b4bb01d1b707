#pragma once

#include "FileDescriptor.h"
#include "ServedLine.h"

namespace vornsim {

// A pseudo-terminal pair. The simulator serves the master side; clients open the slave path.
// One slave descriptor stays open here for the whole life of the pair, so the master never sees a
// hang-up between clients and a client may close and reopen the path at will; the simulator never
// reads that descriptor, so every byte sent goes to the client that is reading.
class PseudoTerminal : public ServedLine {
public:
    // Throws std::system_error when the pair cannot be created.
    PseudoTerminal();

    int fd() const override { return master_.get(); }
    const std::string& path() const override { return slavePath_; }
    void drain(std::chrono::milliseconds limit) override;

private:
    FileDescriptor master_;
    FileDescriptor heldSlave_;
    std::string slavePath_;
};

}  // namespace vornsim
