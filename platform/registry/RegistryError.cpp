/*
 * Builds the store's exception, which carries a kind and the file concerned, and names each kind
 * as text.
 */
#include "platform/registry/RegistryError.h"

#include <utility>

namespace registry {

// The base class is initialised first, so file is still intact for the message before it is moved
// into file_.
RegistryError::RegistryError(Kind kind, std::filesystem::path file, const std::string& what)
    : std::runtime_error("registry store \"" + file.string() + "\": " + what), kind_(kind),
      file_(std::move(file)) {}

const char* toString(RegistryError::Kind kind) noexcept {
    switch (kind) {
    case RegistryError::Kind::CannotOpen: return "CannotOpen";
    case RegistryError::Kind::ReadFailed: return "ReadFailed";
    case RegistryError::Kind::WriteFailed: return "WriteFailed";
    case RegistryError::Kind::Damaged: return "Damaged";
    case RegistryError::Kind::ReadOnly: return "ReadOnly";
    case RegistryError::Kind::UnsupportedVersion: return "UnsupportedVersion";
    }
    // Reached only by a value outside the listed kinds, such as one cast from an integer.
    return "Unknown";
}

}  // namespace registry
