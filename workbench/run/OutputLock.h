// One run at a time writes a file: an exclusive lock, held for the whole run, on a lock file beside
// the file the output resolves to (".NAME.lock", OutputPaths::resolved), which holds the process id
// of the run that has it. A lock on the file itself would not do: every durable write renames a new
// file over it, and a lock belongs to the file it was taken on.
//
// The lock file is removed when the lock is given up; a run that opened it meanwhile finds, once it
// has the lock, that the name no longer leads to the file it locked, and opens it again. A run that
// was killed leaves its lock file behind, unlocked, and the next run takes it.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace workbench {

class OutputLock {
public:
    // Locks the output `what` ("the results file") at `path`: nothing with `problem` set when
    // another run holds it ("the results file r.xml is in use by another run (process 4711)") or
    // the lock file cannot be made.
    static std::optional<OutputLock> take(const QString& what, const QString& path, QString& problem);

    OutputLock(OutputLock&& other) noexcept;
    OutputLock& operator=(OutputLock&& other) noexcept;
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;
    ~OutputLock();

private:
    OutputLock(int descriptor, std::string file) : m_descriptor(descriptor), m_file(std::move(file)) {}
    void release() noexcept;

    int m_descriptor = -1;
    std::string m_file;
};

} // namespace workbench
