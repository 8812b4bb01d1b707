/*
 * Replaces a file through a temporary one: create, set permissions, write, sync, close, rename,
 * then sync the folder. The order matters, because the rename must not expose a name whose bytes
 * have not reached the disk. Steps up to the rename fail through discard, which removes the
 * temporary file; the folder sync comes after the replacement and fails without undoing it.
 */
#include "workbench/run/DurableFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace workbench {

namespace {

QString causeOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Owns one file descriptor and closes it on every way out of the scope; a negative one, from a
// failed open, is left alone.
class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const noexcept { return m_fd; }
    // Closes now, with the close's own result.
    bool close() noexcept
    {
        const int fd = m_fd;
        // Cleared before closing so that the destructor cannot close the same number again, which
        // may by then belong to another file.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        // write may take only part: of 10000 bytes it may accept 4096, after which data moves on
        // by 4096 and 5904 are left. A call interrupted by a signal is simply repeated.
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the message.
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool DurableFile::write(const QString& path, const QByteArray& bytes, QString& problem)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // mkstemp overwrites the six X in place, so pattern afterwards holds the real name for unlink
    // and rename. Being in the target's folder keeps the rename within one file system.
    std::string pattern = target.toStdString() + ".new-XXXXXX";
    const auto fail = [&](const QString& step, int error) {
        problem = QStringLiteral("%1: %2: %3").arg(path, step, causeOf(error));
        return false;
    };

    Descriptor file(::mkstemp(pattern.data()));
    if (file.get() < 0) return fail(QStringLiteral("cannot create a new file beside it"), errno);
    const auto discard = [&](const QString& step) {
        // Saved first, since unlink may change errno.
        const int error = errno;
        ::unlink(pattern.c_str());
        return fail(step, error);
    };
    // mkstemp creates the file for its owner alone; this lets others read it, whatever the umask.
    if (::fchmod(file.get(), 0644) != 0) return discard(QStringLiteral("cannot set the permissions"));
    if (!writeAll(file.get(), bytes)) return discard(QStringLiteral("cannot write"));
    if (::fsync(file.get()) != 0) return discard(QStringLiteral("cannot sync"));
    if (!file.close()) return discard(QStringLiteral("cannot close"));
    if (::rename(pattern.c_str(), target.constData()) != 0) return discard(QStringLiteral("cannot replace it"));

    // The rename is a change to the folder, so it lasts through a power loss only once the folder
    // is synced too.
    Descriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0)
        return fail(QStringLiteral("written, but its folder cannot be synced"), errno);
    return true;
}

} // namespace workbench
