#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace registry {

// A failure of the registry store itself (its file, its database), as opposed to a malformed
// key path, which is a caller's mistake and raises std::invalid_argument.
class RegistryError : public std::runtime_error {
public:
    enum class Kind {
        CannotOpen,          // the file or its folder cannot be opened or created
        ReadFailed,          // a read from an open store failed
        WriteFailed,         // a write failed (disk full, I/O error, another writer held the lock too long)
        Damaged,             // the file is not a registry store or fails its integrity check
        ReadOnly,            // the file can be read but not written
        UnsupportedVersion,  // the store was written by a newer version of this library
    };

    RegistryError(Kind kind, std::filesystem::path file, const std::string& what);

    Kind kind() const noexcept { return kind_; }
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    Kind kind_;
    std::filesystem::path file_;
};

const char* toString(RegistryError::Kind kind) noexcept;

}  // namespace registry
