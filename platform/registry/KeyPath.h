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
    // Throws std::invalid_argument for an unknown root or an empty component.
    static KeyPath parse(std::string_view text);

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
