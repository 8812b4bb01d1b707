/*
 * Mounts a tmpfs of limited size over a temporary folder for the object's lifetime, or keeps the
 * reason why it could not.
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
    // 64 gives "size=64k,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        skipReason_ = QStringLiteral("cannot mount a small tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH removes the mount from the tree even while a file in it is open.
    if (mounted_) ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}
