#pragma once

#include "platform/registry/RegistryError.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace registry {

class KeyPath;

// A registry value: a text (UTF-8, every byte kept, NUL included) or a 32-bit integer.
using Value = std::variant<std::string, std::int32_t>;

// The platform registry, kept in one SQLite file that several processes may share.
//
// A key path starts with its root, "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER" or
// "HKEY_CLASSES_ROOT" (or HKLM, HKCU, HKCR), then its components separated by backslashes. A path
// with another root or an empty component raises std::invalid_argument. Keys and value names match
// without regard to ASCII case and are listed as first written. The roots always exist and cannot
// be deleted. Each write is one durable transaction. Failures of the file itself raise
// RegistryError naming the file; the file is never deleted, replaced or truncated.
//
// A file that this process cannot write (a read-only mount, a 0444 file, a folder where the
// write-ahead log cannot be made) is opened read-only: reads work, and every write raises
// RegistryError of kind ReadOnly ("... is read-only").
//
// One object is meant for one thread at a time; other threads and processes open their own. A
// moved-from store may only be destroyed or assigned to.
class RegistryStore {
public:
    // $VELMO_REGISTRY, else $XDG_DATA_HOME/velmo/registry.sqlite3 (an absolute XDG_DATA_HOME
    // only), else $HOME/.local/share/velmo/registry.sqlite3.
    static std::filesystem::path defaultPath();

    // Opens the store, creating a missing file and its folders.
    explicit RegistryStore(std::filesystem::path file = defaultPath());
    ~RegistryStore();
    RegistryStore(RegistryStore&&) noexcept;
    RegistryStore& operator=(RegistryStore&&) noexcept;

    // `name` "" is the key's unnamed value. A missing key or value gives nullopt.
    std::optional<Value> value(std::string_view key, std::string_view name) const;
    // Creates the key and its parents as needed; overwriting keeps the name's position.
    void setValue(std::string_view key, std::string_view name, const Value& v);

    bool keyExists(std::string_view key) const;
    void createKey(std::string_view key);

    // In the order of first write; a deleted and rewritten name goes to the end.
    std::vector<std::string> valueNames(std::string_view key) const;
    // The direct subkeys, in the order they were created.
    std::vector<std::string> subKeys(std::string_view key) const;

    // Each returns whether there was something to delete. deleteKey removes the key with all its
    // subkeys and values.
    bool deleteValue(std::string_view key, std::string_view name);
    bool deleteKey(std::string_view key);

    const std::filesystem::path& file() const { return file_; }
    bool readOnly() const { return readOnly_; }

private:
    struct Closer {
        void operator()(sqlite3* db) const noexcept;
    };

    struct SchemaState {
        std::int64_t version = 0;
        std::int64_t tables = 0;
    };

    void checkExistingFile() const;
    bool canWrite() const;
    void openDatabase();
    void openReadOnly(const std::filesystem::path& absolute);
    void openWith(const std::string& name, int flags);
    void requireWritable() const;
    void configure();
    SchemaState schemaState() const;
    void checkSchema(const SchemaState& state) const;
    void checkIntegrity() const;
    void useWriteAheadLog();
    void createSchema();
    void ensureKey(const KeyPath& path);

    std::filesystem::path file_;
    std::unique_ptr<sqlite3, Closer> db_;
    bool readOnly_ = false;
};

}  // namespace registry
