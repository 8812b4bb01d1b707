#include "platform/registry/KeyPath.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace registry {
namespace {

struct Root {
    std::string_view name;
    std::string_view alias;
};

constexpr std::array roots{
    Root{"HKEY_LOCAL_MACHINE", "HKLM"},
    Root{"HKEY_CURRENT_USER", "HKCU"},
    Root{"HKEY_CLASSES_ROOT", "HKCR"},
};

std::string canonicalRoot(std::string_view written, std::string_view path) {
    const std::string folded = KeyPath::fold(written);
    for (const Root& root : roots) {
        if (folded == KeyPath::fold(root.name) || folded == KeyPath::fold(root.alias))
            return std::string(root.name);
    }
    throw std::invalid_argument("registry key \"" + std::string(path) +
                                "\" does not start with HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER or "
                                "HKEY_CLASSES_ROOT");
}

}  // namespace

std::string KeyPath::fold(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

KeyPath KeyPath::parse(std::string_view text) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\\', start);
        const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty())
            throw std::invalid_argument("registry key \"" + std::string(text) +
                                        "\" has an empty component");
        components.emplace_back(components.empty() ? canonicalRoot(part, text) : std::string(part));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return KeyPath(std::move(components));
}

KeyPath::KeyPath(std::vector<std::string> components) : components_(std::move(components)) {}

std::string KeyPath::foldedPrefix(std::size_t count) const {
    std::string path;
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        if (i > 0)
            path += '\\';
        path += fold(components_[i]);
    }
    return path;
}

}  // namespace registry
