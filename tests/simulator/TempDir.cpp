/*
 * Creates a uniquely named directory on construction, writes files into it on request and deletes
 * the whole tree on destruction.
 */
#include "TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

TempDir::TempDir()
{
    // mkdtemp() replaces the six X in place, so the string must be modifiable and holds the real
    // path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-sim-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Takes the overload that reports errors here, as an exception must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const
{
    const std::string path = file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
