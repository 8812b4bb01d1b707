/*
 * Turns registry key text into a list of components and enforces the limits on depth and name
 * length. parse splits at backslashes and replaces the root by its full name, so short and long
 * spellings of a root give the same path. Other components keep their written case; foldedPrefix
 * produces the lower-case form used for comparison. Error messages quote input through excerpt,
 * which bounds their length.
 */
#include "platform/registry/KeyPath.h"

#include <array>
#include <stdexcept>
#include <string>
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

// Compares folded forms, so "hklm" yields "HKEY_LOCAL_MACHINE". path is the whole key and serves
// only the message.
std::string canonicalRoot(std::string_view written, std::string_view path) {
    const std::string folded = KeyPath::fold(written);
    for (const Root& root : roots) {
        if (folded == KeyPath::fold(root.name) || folded == KeyPath::fold(root.alias))
            return std::string(root.name);
    }
    throw std::invalid_argument("registry key \"" + KeyPath::excerpt(path) +
                                "\" does not start with HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER or "
                                "HKEY_CLASSES_ROOT");
}

// UTF-8 continuation bytes have the form 10xxxxxx: in the two bytes C3 A9 of one character, only
// A9 matches.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string KeyPath::fold(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        // An explicit range instead of tolower keeps the result independent of the locale and
        // leaves UTF-8 bytes alone.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

std::size_t KeyPath::characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        count += isContinuationByte(c) ? 0 : 1;
    return count;
}

std::string KeyPath::excerpt(std::string_view text) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i]))
            continue;
        // True at the first byte of character 81, so the cut never splits a character, and a text
        // of exactly 80 is returned whole.
        if (seen++ == quotedLength)
            return std::string(text.substr(0, i)) + "...";
    }
    return std::string(text);
}

void KeyPath::checkValueName(std::string_view name) {
    // A text never has more characters than bytes, so the cheap size test spares most names the
    // count.
    if (name.size() > maxValueNameLength && characters(name) > maxValueNameLength)
        throw std::invalid_argument("registry value name \"" + excerpt(name) + "\" is longer than " +
                                    std::to_string(maxValueNameLength) + " characters");
}

KeyPath KeyPath::parse(std::string_view text) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\\', start);
        const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
        // Also catches an empty text, a leading or doubled backslash, and a trailing one, where
        // start equals the text's size.
        if (part.empty())
            throw std::invalid_argument("registry key \"" + excerpt(text) +
                                        "\" has an empty component");
        // components includes the root, so 513 entries are the root plus 512 levels; only a
        // further part is refused.
        if (components.size() > maxDepth)
            throw std::invalid_argument("registry key \"" + excerpt(text) + "\" is deeper than " +
                                        std::to_string(maxDepth) + " levels");
        if (part.size() > maxKeyNameLength && characters(part) > maxKeyNameLength)
            throw std::invalid_argument("registry key \"" + excerpt(text) + "\" has a name longer than " +
                                        std::to_string(maxKeyNameLength) + " characters");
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
    // A count beyond the depth yields the whole path, and 0 an empty string. For HKCU\Soft\App, a
    // count of 2 gives "hkey_current_user\soft".
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        if (i > 0)
            path += '\\';
        path += fold(components_[i]);
    }
    return path;
}

}  // namespace registry
