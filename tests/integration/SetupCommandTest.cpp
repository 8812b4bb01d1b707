// velmo setup, run as a user runs it against a registry store of its own: the element setup
// window of a stored test photographed instead of waited for, and the mistakes a user can make.
#include "VelmoCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the velmo command in a temporary folder that each test gets afresh, and judges it by exit
// code, output, error text and the files it leaves. The commands share state only through that
// folder: velmo() derives the environment of every run from it, so what storeTest registers,
// installs and creates is there for the setup run that follows. The tests then point setup at
// pe.xml, as stored or edited by hand, or at a file it must refuse.
class SetupCommandTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    CommandRun velmo(const QStringList& arguments) const
    {
        QProcessEnvironment environment = VelmoCommand::environmentIn(m_folder.path());
        // Set after the folder's own environment, so these two values win. The tests compare
        // English messages, which would fail under another language, and the offscreen platform
        // lets Qt start on a machine without a display.
        environment.insert(QStringLiteral("VELMO_LANGUAGE"), QStringLiteral("en"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return VelmoCommand::run(arguments, environment, m_folder.path());
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    QByteArray readFile(const QString& name) const
    {
        QFile file(path(name));
        // A file that cannot be opened reads as empty bytes; it does not fail the test by itself.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The plug-in registered, the example template installed and test 410 stored in pe.xml.
    void storeTest()
    {
        ASSERT_EQ(velmo({"plugin", "register", QFileInfo(QStringLiteral(VELMOVORN_LIBRARY)).absoluteFilePath()}).code, 0);
        ASSERT_EQ(velmo({"template", "install", QStringLiteral(VELMO_EXAMPLES_DIR "/template-data.xml")}).code, 0);
        const CommandRun created = velmo({"create", "410", "--out", path("pe.xml")});
        ASSERT_EQ(created.code, 0) << created.error.toStdString();
    }

    QTemporaryDir m_folder;
};

TEST_F(SetupCommandTest, WritesAPictureOfEachDockedDialogAndChangesNothing)
{
    storeTest();
    // The bytes are taken before setup runs, so the last check compares the whole file and not
    // just its elements.
    const QByteArray before = readFile(QStringLiteral("pe.xml"));
    const CommandRun run = velmo({"setup", path("pe.xml"), "--standards", QStringLiteral(VELMO_EXAMPLES_DIR "/standards.xml"),
                                "--offscreen-png", path("pictures")});
    ASSERT_EQ(run.code, 0) << run.error.toStdString();
    // One path is printed per line. Comparing the whole list fixes the order as well, and shows
    // that no result.png is written for this test.
    const QStringList written = run.output.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(written, QStringList({path("pictures/configuration.png"), path("pictures/limits.png"),
                                    path("pictures/setup.png")}))
        << "a result without comment offers no dialog";
    for (const QString& picture : written) {
        SCOPED_TRACE(picture.toStdString());
        const QImage image(picture);
        EXPECT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 100);
    }
    EXPECT_EQ(readFile(QStringLiteral("pe.xml")), before) << "nothing is saved that the user did not save";
}

TEST_F(SetupCommandTest, AResultWithACommentGetsItsPane)
{
    storeTest();
    QByteArray stored = readFile(QStringLiteral("pe.xml"));
    // The new element goes in front of the closing tag and so becomes the last child. The comment
    // in it is what makes setup offer the result pane that the first test does not get.
    stored.replace("</TestElement>", "<ResultItem><Comment>Retested after repair.</Comment></ResultItem></TestElement>");
    QFile file(path("pe.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stored);
    // Closed before the command starts, so that the other process reads the complete text and not
    // what was still buffered here.
    file.close();
    const CommandRun run = velmo({"setup", path("pe.xml"), "--offscreen-png", path("pictures")});
    ASSERT_EQ(run.code, 0) << run.error.toStdString();
    EXPECT_TRUE(run.output.contains(path("pictures/result.png")));
    EXPECT_FALSE(QImage(path("pictures/result.png")).isNull());
}

TEST_F(SetupCommandTest, TellsWhatIsWrong)
{
    QFile foreign(path("foreign.xml"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("<TestElement PlugInID=\"OTHER\" TestID=\"1\" ID=\"1\"/>");
    foreign.close();
    // Wrong arguments end with code 2 and the usage line, failures met while working with code 1.
    // The file foreign.xml appears twice on purpose: without the picture option the run already
    // stops at the missing display, and only with it does it get as far as looking for a plug-in.
    const struct {
        QStringList arguments;
        int code;
        const char* message;
    } cases[] = {
        {{"setup"}, 2, "usage: velmo setup FILE"},
        {{"setup", "a.xml", "b.xml"}, 2, "usage: velmo setup FILE"},
        {{"setup", "a.xml", "--offscreen-png"}, 2, "usage: velmo setup FILE"},
        {{"setup", "a.xml", "--colour"}, 2, "usage: velmo setup FILE"},
        {{"setup", "no-such-file.xml", "--offscreen-png", path("pictures")}, 1, "cannot read no-such-file.xml"},
        {{"setup", path("foreign.xml")}, 1, "there is no display to show the window on"},
        {{"setup", path("foreign.xml"), "--offscreen-png", path("pictures")}, 1, "no plug-in makes the element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandRun run = velmo(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.error.contains(QString::fromUtf8(c.message))) << run.error.toStdString();
    }
    // Two of the cases name this folder, yet a run that fails must not even create it.
    EXPECT_FALSE(QFileInfo::exists(path("pictures")));
}

} // namespace
