// The files `velmo run` reads that the user names, the procedure and the operator script: read
// through the workbench's InputFile, so a name of bytes that are no UTF-8 is found, and a FIFO or
// a script over its limit is refused without blocking or reading it.
#include "workbench/app/HostRegistration.h"
#include "workbench/run/OperatorScript.h"
#include "workbench/run/Procedure.h"
#include "workbench/services/files/NativePath.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using workbench::NativePath;

class RunFileReadTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_EQ(workbench::registerHostClasses(), S_OK);
    }
    void TearDown() override
    {
        // QTemporaryDir cannot remove names that are no UTF-8.
        for (const QByteArray& native : m_written) ::unlink(native.constData());
        workbench::revokeHostClasses();
    }

    // A file named by bytes in the test's folder, as a path the way the command line passes it.
    QString writeNamed(const QByteArray& name, const QByteArray& content) const
    {
        const QByteArray native = QFile::encodeName(m_folder.path()) + '/' + name;
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, content.constData(), static_cast<size_t>(content.size())), content.size());
        EXPECT_EQ(::close(fd), 0);
        m_written.append(native);
        return NativePath::decode(native);
    }

    QTemporaryDir m_folder;
    mutable QList<QByteArray> m_written;
};

TEST_F(RunFileReadTest, FilesNamedByBytesAreRead)
{
    QString problem;
    const auto script = workbench::OperatorScript::load(writeNamed("caf\xe9.txt", "run\nnext\n"), problem);
    ASSERT_TRUE(script) << problem.toStdString();
    EXPECT_EQ(script->actions().size(), 2u);

    // Read and judged by its content, which loads once the plug-in of its tests is registered in
    // the store (an earlier test of the suite may have done it).
    QFile example(QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/class1-bf.xml"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    problem.clear();
    const bool loaded = workbench::Procedure::load(writeNamed("pr\xfc" "fung.xml", example.readAll()), problem).has_value();
    EXPECT_TRUE(loaded || problem.contains(QStringLiteral("no test could be loaded"))) << problem.toStdString();
}

TEST_F(RunFileReadTest, AFifoAndAnOverlongScriptAreRefusedWithTheirReason)
{
    const QString fifo = m_folder.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = writeNamed("big.txt", QByteArray((1 << 20) + 1, '#'));
    struct Case {
        const char* label;
        QString path;
        bool script;
        QString message;
    };
    const Case cases[] = {
        {"script FIFO", fifo, true, fifo + QStringLiteral(": not a regular file")},
        {"procedure FIFO", fifo, false, QStringLiteral("the procedure %1 cannot be read: %1: not a regular file").arg(fifo)},
        {"script over 1 MiB", big, true, big + QStringLiteral(": 1048577 bytes, more than the 1 MiB a file may have")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QString problem;
        const bool loaded = c.script ? workbench::OperatorScript::load(c.path, problem).has_value()
                                     : workbench::Procedure::load(c.path, problem).has_value();
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(problem.contains(c.message)) << problem.toStdString();
    }
}

} // namespace
