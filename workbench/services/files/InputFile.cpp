#include "workbench/services/files/InputFile.h"

#include "workbench/services/files/NativePath.h"
#include "workbench/services/files/SystemErrorText.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workbench {

std::optional<QByteArray> InputFile::read(const QString& path, QString& problem, qint64 maxBytes)
{
    const QByteArray native = NativePath::encode(path);
    const auto failed = [&](const QString& reason) {
        problem = QStringLiteral("%1: %2").arg(path, reason);
        return std::nullopt;
    };
    if (native.isEmpty()) return failed(systemErrorText(ENOENT));
    // Non-blocking, so that opening a FIFO does not wait for a writer; the checks come first.
    int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR) fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failed(systemErrorText(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        [[maybe_unused]] const int closed = ::close(fd); // QFile did not take it over
        return failed(file.errorString());
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) return failed(systemErrorText(errno));
    if (S_ISDIR(status.st_mode)) return failed(systemErrorText(EISDIR));
    if (!S_ISREG(status.st_mode)) return failed(QStringLiteral("not a regular file"));
    if (status.st_size > maxBytes)
        return failed(QStringLiteral("%1 bytes, more than the %2 MiB a file may have").arg(status.st_size).arg(maxBytes >> 20));
    // As much as the file holds, not the limit: a buffer of the limit for every file read would be
    // taken from memory even if never filled. A file that grows while it is read is read on up
    // to the limit, cut there and refused.
    QByteArray bytes = file.read(static_cast<qint64>(status.st_size) + 1);
    if (bytes.size() > status.st_size && file.error() == QFileDevice::NoError) bytes += file.read(maxBytes + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError) return failed(file.errorString());
    if (bytes.size() > maxBytes) return failed(QStringLiteral("more than the %1 MiB a file may have").arg(maxBytes >> 20));
    return bytes;
}

} // namespace workbench
