#include "workbench/run/OutputLock.h"

#include "workbench/run/OutputPaths.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workbench {

namespace {

// Attempts to open a lock file that another run removed under us before we give up.
constexpr int kMostAttempts = 8;

std::string holderOf(int descriptor)
{
    char text[32] = {};
    const ssize_t read = ::pread(descriptor, text, sizeof text - 1, 0);
    std::string pid(text, read > 0 ? static_cast<std::size_t>(read) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid;
}

bool stillNamed(int descriptor, const std::string& file)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

std::optional<OutputLock> OutputLock::take(const QString& what, const QString& path, QString& problem)
{
    const std::filesystem::path target = OutputPaths::resolved(path);
    const std::string file = (target.parent_path() / ("." + target.filename().string() + ".lock")).string();
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
        if (descriptor < 0) {
            problem = QStringLiteral("%1 %2 cannot be locked: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int cause = errno;
            const std::string holder = holderOf(descriptor);
            ::close(descriptor);
            if (cause == EWOULDBLOCK) {
                problem = holder.empty() ? QStringLiteral("%1 %2 is in use by another run").arg(what, path)
                                         : QStringLiteral("%1 %2 is in use by another run (process %3)")
                                               .arg(what, path, QString::fromStdString(holder));
            } else {
                problem = QStringLiteral("%1 %2 cannot be locked: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(cause)));
            }
            return std::nullopt;
        }
        // The run before removed the file while we waited for it: lock the one now named.
        if (!stillNamed(descriptor, file)) {
            ::close(descriptor);
            continue;
        }
        // Without the process id the lock holds all the same: another run is then told only that
        // the file is in use.
        const std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] const bool told =
            ::ftruncate(descriptor, 0) == 0 && ::pwrite(descriptor, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
        return OutputLock(descriptor, file);
    }
    problem = QStringLiteral("%1 %2 cannot be locked: its lock file keeps being replaced").arg(what, path);
    return std::nullopt;
}

OutputLock::OutputLock(OutputLock&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_file(std::move(other.m_file))
{
}

OutputLock& OutputLock::operator=(OutputLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_file = std::move(other.m_file);
    }
    return *this;
}

OutputLock::~OutputLock()
{
    release();
}

void OutputLock::release() noexcept
{
    if (m_descriptor < 0) return;
    // Removed while still locked, so that no run takes a file that is about to go.
    if (stillNamed(m_descriptor, m_file)) ::unlink(m_file.c_str());
    ::close(std::exchange(m_descriptor, -1));
}

} // namespace workbench
