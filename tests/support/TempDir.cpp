/*
 * Makes a uniquely named folder, writes files into it for the tests and removes the whole tree in
 * the destructor, where errors are swallowed because a destructor must not throw.
 */
#include "TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmo-test-XXXXXX").string();
    // mkdtemp() replaces the six X in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Tests take permissions away; give them back so that removal can descend.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const
{
    const std::string path = file(name);
    // The temporary stream closes at the end of the statement, so the text is flushed before the
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
