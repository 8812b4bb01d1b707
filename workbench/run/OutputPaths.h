// The files a run reads and writes, told apart by what their paths resolve to: a symbolic link (at
// the file or in a folder on its way) is followed, as the durable write follows it, and two names
// of one existing file (a hard link) are that one file. So no output overwrites another output or
// the procedure.
#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace workbench {

class OutputPaths {
public:
    struct Named {
        // "the results file", "the report", "the procedure", ...
        QString what;
        QString path;
    };

    // The file that a write to `path` reaches: absolute, every symbolic link followed (up to a
    // loop's limit), the part that does not exist yet appended as it is written.
    static std::filesystem::path resolved(const QString& path);
    // The first two of `files` (empty paths left out) that are one file: "the report r.html and
    // the results file r.html are the same file"; nothing when all differ.
    static std::optional<QString> collision(const std::vector<Named>& files);
};

} // namespace workbench
