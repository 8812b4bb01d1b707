#pragma once

#include <string>

// A fresh directory below /tmp, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` to the file `name` and returns its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};
