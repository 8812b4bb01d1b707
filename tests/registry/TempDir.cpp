/*
 * Makes a uniquely named folder on construction and deletes its whole tree on destruction, passing
 * an error code throughout so that no filesystem error is thrown from the destructor.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace registry::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmo-registry-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so path_ can take the name only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests take permissions away; give them back so that removal can descend.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace registry::test
