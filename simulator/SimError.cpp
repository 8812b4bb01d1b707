/*
 * Hands the message to std::runtime_error, whose what() returns it.
 */
#include "SimError.h"

namespace vornsim {

SimError::SimError(const std::string& message) : std::runtime_error(message) {}

}  // namespace vornsim
