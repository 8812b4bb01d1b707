// DurableFile: a whole file written or nothing changed, and a failure that names the file and cause.
#include "SmallFileSystem.h"

#include "workbench/services/files/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using workbench::DurableFile;

namespace {

// A file that cannot be opened gives a marker text instead of empty bytes, so a check for an empty
// file cannot pass because the file is missing.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
// recorded. The bytes reach the file when the QFile closes at the end of the scope.
void writeOld(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Hidden and System are included so that a leftover dot file or dangling link would show up too.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(DurableFileTest, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("out.xml");
    QString problem;
    ASSERT_TRUE(DurableFile::write(path, "first", problem)) << problem.toStdString();
    EXPECT_EQ(readAll(path), "first");

    // Under the usual umask of 022 a plain new file gets 0644 and a private temporary one 0600, so
    // 0640 afterwards shows that the old mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(DurableFile::write(path, "second, longer", problem)) << problem.toStdString();
    EXPECT_EQ(readAll(path), "second, longer");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    ASSERT_TRUE(DurableFile::write(path, QByteArrayView(), problem));
    EXPECT_EQ(readAll(path), "");
    EXPECT_EQ(entries(folder.path()), QStringList{"out.xml"}) << "no new file is left beside it";
}

TEST(DurableFileTest, ALinkStaysALinkAndItsTargetIsWritten)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("target.xml");
    const QString link = folder.filePath("link.xml");
    writeOld(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    QString problem;
    ASSERT_TRUE(DurableFile::write(link, "new", problem)) << problem.toStdString();
    // Had the new content been renamed over the link itself, a regular file would stand here and
    // the target would still hold "old".
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), "new");
}

TEST(DurableFileTest, ANativeFileNameReachesTheFileSystemByteForByte)
{
    QTemporaryDir folder;
    const QByteArray name = QFile::encodeName(folder.path()) + "/caf\xe9.xml"; // Latin-1, not UTF-8
    QString problem;
    ASSERT_TRUE(DurableFile::write(name, "bytes", problem)) << problem.toStdString();
    struct stat status {};
    EXPECT_EQ(::stat(name.constData(), &status), 0);
    EXPECT_EQ(status.st_size, 5);
    EXPECT_EQ(::unlink(name.constData()), 0) << "QTemporaryDir cannot remove a name that is not UTF-8";
}

struct FailureCase {
    const char* label;
    const char* path; // relative to the test's folder unless absolute
    const char* cause;
};

TEST(DurableFileTest, AFailureNamesTheFileAndTheCauseAndChangesNothing)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir("folder");
    // /dev/full can be opened but refuses the bytes, while /proc/version exists in a folder where
    // no file can be created, so a write breaks down at different stages.
    const FailureCase cases[] = {
        {"missing folder", "no/such/out.xml", "No such file or directory"},
        {"a folder", "folder", "Is a directory"},
        {"a device that is full", "/dev/full", "No space left on device"},
        {"a file of a folder that takes no new files", "/proc/version", "No such file or directory"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        // filePath returns an absolute path unchanged, so the /dev and /proc cases are not placed
        // under the temporary folder.
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(c.path));
        QString problem;
        EXPECT_FALSE(DurableFile::write(path, QByteArray(100, 'x'), problem));
        EXPECT_EQ(problem, path + QStringLiteral(": ") + QString::fromLatin1(c.cause));
        EXPECT_THROW(DurableFile::writeOrThrow(path, "x"), DurableFile::Failure);
    }
    EXPECT_EQ(entries(folder.path()), QStringList{"folder"});
}

TEST(DurableFileTest, AFullFileSystemKeepsTheOldFileByteForByte)
{
    SmallFileSystem disk(64);
    // Without the mounted file system the disk would not run full, so the test is skipped instead
    // of failing for a reason outside DurableFile.
    if (!disk.mounted()) GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = disk.filePath("stored.xml");
    const QByteArray old(20000, 'o');
    writeOld(path, old);

    // Bigger than what is free, and bigger than the whole file system.
    for (const qsizetype size : {qsizetype(50000), qsizetype(1 << 20)}) {
        SCOPED_TRACE(size);
        QString problem;
        EXPECT_FALSE(DurableFile::write(path, QByteArray(size, 'n'), problem));
        EXPECT_EQ(problem, path + QStringLiteral(": No space left on device"));
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(entries(disk.path()), QStringList{"stored.xml"}) << "the new file is removed";
    }
    QString problem;
    // The old 20000 bytes stay until the new ones are complete, so both must fit at once: 50000
    // bytes here, 70000 in the failing first round.
    EXPECT_TRUE(DurableFile::write(path, QByteArray(30000, 'n'), problem)) << "what fits is written";
    EXPECT_EQ(readAll(path), QByteArray(30000, 'n'));
}

} // namespace
