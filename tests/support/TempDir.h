// A fresh folder below the system's temporary folder for the tests that do without Qt, removed
// with everything in it (whatever permissions a test left on it) when the object goes.
#pragma once

#include <filesystem>
#include <string>

class TempDir {
public:
    // Throws std::system_error when no folder can be made.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return m_path / child; }
    // The path of the file name in the folder, as text.
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // Writes text to the file name and returns its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path m_path;
};
