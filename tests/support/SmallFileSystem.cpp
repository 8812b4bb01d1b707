/*
 * Mounts a tmpfs of the given size over a temporary folder and detaches it again, keeping a reason
 * when the mount is not made.
 */
#include "SmallFileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

SmallFileSystem::SmallFileSystem(int kibibytes)
{
    if (::geteuid() != 0) {
        skipReason_ = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        skipReason_ = QStringLiteral("cannot mount a small tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    mounted_ = true;
}

// This body runs before folder_ is destroyed, so the mount is detached before the temporary folder
// is removed.
SmallFileSystem::~SmallFileSystem()
{
    // Lazily: a file still open in a failed test must not keep the mount.
    if (mounted_) [[maybe_unused]] const int unmounted = ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}
