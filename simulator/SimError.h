#pragma once

#include <stdexcept>
#include <string>

namespace vornsim {

// A fault in what the user gave the simulator (command line or scenario file): exit code 2.
class SimError : public std::runtime_error {
public:
    explicit SimError(const std::string& message);
};

}  // namespace vornsim
