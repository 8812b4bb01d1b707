// InputFile and NativePath: what a file read accepts, and file names that are bytes.
#include "workbench/services/files/InputFile.h"
#include "workbench/services/files/NativePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using workbench::InputFile;
using workbench::NativePath;

namespace {

TEST(InputFileTest, ReadsARegularFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("report.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("<Report/>"), 9);
    // The write is buffered; without the close the read below could find an empty file.
    file.close();
    QString problem;
    EXPECT_EQ(InputFile::read(path, problem), QByteArray("<Report/>")) << problem.toStdString();
}

struct Refusal {
    const char* label;
    const char* path; // relative to the test's folder unless absolute
    const char* reason;
};

TEST(InputFileTest, RefusesWhatIsNoRegularFileOrTooBigBeforeReadingIt)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that does not
    // guard against this would hang the test here rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(dir.mkdir("folder"));
    QFile big(dir.filePath("big"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // kMaxBytes is 64 MiB, 67108864 bytes, so one more gives the 67108865 that the expected
    // message names.
    ASSERT_TRUE(big.resize(InputFile::kMaxBytes + 1)); // sparse: no disk space used
    big.close();

    const Refusal cases[] = {
        {"endless device", "/dev/zero", "not a regular file"},
        {"FIFO without a writer", "fifo", "not a regular file"},
        {"folder", "folder", "Is a directory"},
        {"missing", "missing.xml", "No such file or directory"},
        {"one byte too big", "big", "67108865 bytes, more than the 64 MiB a file may have"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QString::fromLatin1(c.path));
        QString problem;
        EXPECT_FALSE(InputFile::read(path, problem));
        EXPECT_EQ(problem, path + QStringLiteral(": ") + QString::fromLatin1(c.reason));
    }
}

TEST(InputFileTest, ACallersSmallerLimitHoldsToTheByte)
{
    QTemporaryDir folder;
    // 1 << 20 is 1048576 bytes: a file of exactly that size is read whole, and one of 1048577 is
    // refused with its size and the caller's limit in the message.
    constexpr qint64 limit = qint64(1) << 20;
    for (const qint64 size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        const QString path = folder.filePath(QStringLiteral("script-%1.txt").arg(size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
        file.close();
        QString problem;
        const std::optional<QByteArray> bytes = InputFile::read(path, problem, limit);
        if (size <= limit) {
            ASSERT_TRUE(bytes) << problem.toStdString();
            EXPECT_EQ(bytes->size(), size);
        } else {
            EXPECT_FALSE(bytes);
            EXPECT_EQ(problem, path + QStringLiteral(": 1048577 bytes, more than the 1 MiB a file may have"));
        }
    }
}

struct NameCase {
    const char* label;
    QByteArray bytes;
    bool raw;
};

TEST(NativePathTest, BytesSurviveTheTripThroughTextAndOnlyInvalidOnesAreRaw)
{
    // Literals are split after a hex escape where the next letter is a hex digit: \xbcf would be
    // read as one escape. F0 90 82 80 is U+10080, in UTF-16 D800 DC80, and that low half must not
    // be mistaken for a raw byte 80. C0 AF is a two-byte spelling of the slash and F4 90 80 80
    // would be U+110000; neither is valid UTF-8, so both stay raw bytes.
    const NameCase cases[] = {
        {"ASCII", "report.xml", false},
        {"UTF-8", "Pr\xc3\xbc" "fung \xe2\x84\xa6.xml", false},
        {"four-byte UTF-8 whose low surrogate looks like a byte", "\xf0\x90\x82\x80", false},
        {"Latin-1", "caf\xe9.xml", true},
        {"overlong slash", "a\xc0\xaf" "b", true},
        {"encoded surrogate", "\xed\xa0\x80", true},
        {"cut-off sequence", "\xe2\x84", true},
        {"beyond Unicode", "\xf4\x90\x80\x80", true},
        {"lone continuation bytes", "\x80\xbf", true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString text = NativePath::decode(c.bytes);
        // Encoding must give back the very bytes for valid and invalid names alike, or a file
        // found by its name could not be opened again.
        EXPECT_EQ(NativePath::encode(text), c.bytes);
        EXPECT_EQ(NativePath::holdsRawBytes(text), c.raw);
        if (!c.raw) {
            EXPECT_EQ(text, QString::fromUtf8(c.bytes));
        }
    }
}

TEST(NativePathTest, AFileNamedByBytesIsReadByThoseBytes)
{
    QTemporaryDir folder;
    const QByteArray name = QFile::encodeName(folder.path()) + "/caf\xe9.xml";
    {
        // Created through open with the bytes themselves, so that no Qt name conversion takes part
        // in making the file; O_EXCL makes a file already there an error.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "<x/>", 4), 4);
        ASSERT_EQ(::close(fd), 0);
    }
    QString problem;
    EXPECT_EQ(InputFile::read(NativePath::decode(name), problem), QByteArray("<x/>")) << problem.toStdString();
    EXPECT_EQ(::unlink(name.constData()), 0);
}

} // namespace
