// Where a run keeps its results: the results file, written whole after every element that is done.
//
// Each write makes a new file beside the old one, syncs it, renames it over the old one and syncs
// the folder, so that a crash or a power loss at any moment leaves the previous results or the new
// ones, never a broken file. A path that cannot be written is found before the run starts (check).
#pragma once

#include <QByteArray>
#include <QString>

namespace workbench {

class ResultsStore {
public:
    explicit ResultsStore(QString path) : m_path(std::move(path)) {}

    const QString& path() const noexcept { return m_path; }
    // Whether the results can be written there: the folder exists and is writable, and the path is
    // not a folder or another kind of file. `problem` names the path and the cause.
    bool check(QString& problem) const;
    // Replaces the results file by `bytes`; false with `problem` set when that fails, the old file
    // then left as it was.
    bool write(const QByteArray& bytes, QString& problem) const;

private:
    QString m_path;
};

} // namespace workbench
