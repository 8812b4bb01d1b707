#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

// A parsed key path: its root under the root's full name, then each component as written.
// Keys and value names compare without regard to ASCII case; the folded form is what the
// store indexes, the written form is what it lists.
class KeyPath {
public:
    // The platform's own limits: levels below the root, characters of a key's name and of a value
    // name. A path or name beyond them is refused before the store does any work with it.
    static constexpr std::size_t maxDepth = 512;
    static constexpr std::size_t maxKeyNameLength = 255;
    static constexpr std::size_t maxValueNameLength = 16383;
    // Characters of an input that a message quotes.
    static constexpr std::size_t quotedLength = 80;

    // Throws std::invalid_argument for an unknown root, an empty component, a path deeper than
    // maxDepth or a key name longer than maxKeyNameLength.
    static KeyPath parse(std::string_view text);
    // Throws std::invalid_argument for a value name longer than maxValueNameLength.
    static void checkValueName(std::string_view name);

    // At most quotedLength characters of text, with "..." when there is more.
    static std::string excerpt(std::string_view text);
    // Characters (UTF-8 code points; every other byte counts as one) of text.
    static std::size_t characters(std::string_view text);

    // Lower-cases ASCII letters only; every other byte (UTF-8 included) stays as it is.
    static std::string fold(std::string_view text);

    bool isRoot() const noexcept { return components_.size() == 1; }
    std::size_t depth() const noexcept { return components_.size(); }
    const std::string& component(std::size_t index) const { return components_.at(index); }
    const std::string& name() const { return components_.back(); }

    // The folded path made of the first `count` components, joined by backslashes.
    std::string foldedPrefix(std::size_t count) const;
    std::string folded() const { return foldedPrefix(depth()); }

private:
    explicit KeyPath(std::vector<std::string> components);

    std::vector<std::string> components_;
};

}  // namespace registry
