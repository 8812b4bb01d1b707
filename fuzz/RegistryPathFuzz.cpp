// Registry key paths and value names through the store: the input is a key path, a value name and
// a text, separated by NUL bytes. A path the store refuses raises std::invalid_argument; anything
// it takes must read back as written, be listed under its key, and delete cleanly.
#include "platform/registry/KeyPath.h"
#include "platform/registry/RegistryStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

std::filesystem::path scratchFile()
{
    return std::filesystem::temp_directory_path() / ("velmo-fuzz-registry-" + std::to_string(getpid()) + ".sqlite3");
}

registry::RegistryStore& store()
{
    static const std::filesystem::path file = scratchFile();
    static registry::RegistryStore made(file);
    static const bool removeAtExit = [] {
        std::atexit([] {
            for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
        });
        return true;
    }();
    (void)removeAtExit;
    return made;
}

std::string_view nextPart(std::string_view& rest)
{
    const std::size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

[[noreturn]] void broken(const char* what, std::string_view key, std::string_view name)
{
    std::fprintf(stderr, "registry: %s (key \"%.*s\", value \"%.*s\")\n", what, static_cast<int>(key.size()),
                 key.data(), static_cast<int>(name.size()), name.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view key = nextPart(rest);
    const std::string_view name = nextPart(rest);
    const std::string text(rest);
    registry::RegistryStore& registry = store();
    try {
        registry.setValue(key, name, registry::Value(text));
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const std::optional<registry::Value> read = registry.value(key, name);
    if (!read || *read != registry::Value(text)) broken("the value does not read back as written", key, name);
    const std::vector<std::string> names = registry.valueNames(key);
    const bool listed = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        return registry::KeyPath::fold(n) == registry::KeyPath::fold(name);
    });
    if (!listed) broken("the value is not listed under its key", key, name);
    if (!registry.deleteValue(key, name) || registry.value(key, name)) broken("the value does not delete", key, name);
    // The key goes again with the parents the write made, so that the store stays small; a root is
    // never deleted.
    const registry::KeyPath path = registry::KeyPath::parse(key);
    if (!path.isRoot()) {
        if (!registry.deleteKey(key) || registry.keyExists(key)) broken("the key does not delete", key, name);
        const std::string top = path.component(0) + "\\" + path.component(1);
        if (registry.keyExists(top) && (!registry.deleteKey(top) || registry.keyExists(top)))
            broken("the key's top does not delete", key, name);
    }
    return 0;
}
