#include "workbench/services/files/DurableFile.h"

#include "workbench/services/files/NativePath.h"
#include "workbench/services/files/SystemErrorText.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workbench {

namespace {

constexpr int kNameAttempts = 64;
constexpr mode_t kNewFileMode = 0666; // narrowed by the umask, as for any new file

// Retries a system call that a signal interrupted.
template <typename Call>
auto retried(Call call)
{
    auto result = call();
    while (result == -1 && errno == EINTR) result = call();
    return result;
}

// 0, or the errno of the first failed write.
int writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = retried([&] { return ::write(fd, data, static_cast<size_t>(left)); });
        if (n < 0) return errno;
        if (n == 0) return EIO;
        data += n;
        left -= n;
    }
    return 0;
}

// close() reports the deferred write errors of some file systems (NFS, quota): it is checked too.
int closeChecked(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// A symbolic link is followed to the file it names, so that the link stays a link.
QByteArray resolvedTarget(const QByteArray& path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved) != nullptr) return QByteArray(resolved);
    // A dangling link: write the file it would name, relative to the link's own folder.
    const ssize_t n = ::readlink(path.constData(), resolved, sizeof resolved - 1);
    if (n <= 0) return path;
    const QByteArray link(resolved, n);
    return link.startsWith('/') ? link : folderOf(path) + '/' + link;
}

// Opens a new file beside `target`; -1 with errno set when none could be made.
int createTemporary(const QByteArray& target, mode_t mode, QByteArray& temporary)
{
    const QByteArray stem = folderOf(target) + "/." + nameOf(target) + '.';
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = retried([&] {
            return ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        });
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// A device or FIFO cannot be replaced: its bytes go straight into it.
int writeInPlace(const QByteArray& target, QByteArrayView bytes)
{
    const int fd = retried([&] { return ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0) return errno;
    int error = writeAll(fd, bytes);
    // Devices and pipes that cannot be synced say EINVAL or EROFS; their data is written already.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    const int closed = closeChecked(fd);
    return error != 0 ? error : closed;
}

int syncFolder(const QByteArray& folder)
{
    const int fd = retried([&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return errno;
    // Some file systems cannot sync a folder (EINVAL); the rename is then as durable as they allow.
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    const int closed = closeChecked(fd);
    return error != 0 ? error : closed;
}

// 0, or the errno of the step that failed; the old file is untouched unless the rename happened.
int replace(const QByteArray& target, QByteArrayView bytes)
{
    struct stat status {};
    mode_t mode = kNewFileMode;
    const bool replacing = ::stat(target.constData(), &status) == 0;
    if (replacing) {
        if (S_ISDIR(status.st_mode)) return EISDIR;
        if (!S_ISREG(status.st_mode)) return writeInPlace(target, bytes);
        mode = status.st_mode & 07777;
    }

    QByteArray temporary;
    const int fd = createTemporary(target, mode, temporary);
    if (fd < 0) return errno;
    int error = writeAll(fd, bytes);
    if (error == 0 && replacing && ::fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    const int closed = closeChecked(fd);
    if (error == 0) error = closed;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) error = errno;
    if (error != 0) {
        // The cause to report is the step that failed; a new file that cannot be removed either
        // is only a leftover beside the untouched old one.
        [[maybe_unused]] const int removed = ::unlink(temporary.constData());
        return error;
    }
    return syncFolder(folderOf(target));
}

} // namespace

DurableFile::Failure::Failure(const QString& message) : std::runtime_error(message.toStdString()) {}

QString DurableFile::Failure::message() const { return QString::fromUtf8(what()); }

bool DurableFile::write(const QString& path, QByteArrayView bytes, QString& problem)
{
    return write(NativePath::encode(path), bytes, problem);
}

bool DurableFile::write(const QByteArray& nativePath, QByteArrayView bytes, QString& problem)
{
    if (nativePath.isEmpty()) {
        problem = QStringLiteral("(no file name): %1").arg(systemErrorText(ENOENT));
        return false;
    }
    if (nativePath.contains('\0')) {
        problem = QStringLiteral("%1: the file name holds a NUL byte").arg(displayName(nativePath));
        return false;
    }
    const int error = replace(resolvedTarget(nativePath), bytes);
    if (error == 0) return true;
    problem = QStringLiteral("%1: %2").arg(displayName(nativePath), systemErrorText(error));
    return false;
}

void DurableFile::writeOrThrow(const QString& path, QByteArrayView bytes)
{
    writeOrThrow(NativePath::encode(path), bytes);
}

void DurableFile::writeOrThrow(const QByteArray& nativePath, QByteArrayView bytes)
{
    QString problem;
    if (!write(nativePath, bytes, problem)) throw Failure(problem);
}

QString DurableFile::displayName(const QByteArray& nativePath) { return NativePath::decode(nativePath); }

} // namespace workbench
