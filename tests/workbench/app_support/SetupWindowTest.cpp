// The host's element setup window with a test made by the plug-in: the dialogs docked in their
// panes, an edit written back to the file by Save, a file that cannot be written, and the
// dialogs unloaded with the window. Also the geometry and pictures of every window of the dialogs.
#include "QtPrinters.h"
#include "WindowChecks.h"

#include "platform/automation/Bstr.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/plugin/CVORNPlugin.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "workbench/app_support/DockArea.h"
#include "workbench/app_support/SetupWindow.h"
#include "workbench/controls/LimitView.h"
#include "workbench/framework/ElementCore.h"
#include "workbench/framework/ElementLoader.h"
#include "workbench/framework/PlugInDirectory.h"
#include "workbench/framework/Standard.h"
#include "workbench/framework/StandardCollection.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/errors/LoadLog.h"
#include "workbench/services/utility/StandardsChoice.h"
#include "workbench/services/xml/XmlDocument.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using workbench::SetupWindow;

// Returns the file's bytes as they stand, or an empty string when the file cannot be opened. A
// missing file therefore reads the same as an empty one, which lets a test state that nothing has
// been written yet.
std::string fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// The plug-in made in this process from the example template data, and a folder for the files.
class SetupWindowTest : public testing::Test {
protected:
    // Runs once, before the first fixture of the suite is made, so the configuration is in the
    // registry store before a plug-in of these tests is initialized.
    static void SetUpTestSuite()
    {
        registry::RegistryStore store;
        store.setValue("HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)", "Configuration",
                       fileText(QStringLiteral(VELMO_EXAMPLES_DIR "/template-data.xml")));
    }

    // Checks the folder first, because the file names of the tests are built on it, and
    // initializes the plug-in before createTest asks it for an element.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_EQ(m_plugIn->Initialize(nullptr), S_OK);
        const ComPtr<workbench::StandardCollection> chosen = make<workbench::StandardCollection>();
        // This one standard becomes the single row of grdLimits and the AlphaName in the saved
        // file that the limit test looks for. Choosing a second one would break the row count
        // there.
        chosen->add(make<workbench::Standard>(u"EN 62353", u"Recurrent test", 1));
        workbench::HostServiceInstances::instance<workbench::StandardsChoice>()->choose(chosen.get());
    }
    // The standards choice and the plug-in directory are shared by the process and outlive the
    // fixture. Without this, the next test would start with the old choice and with a directory
    // that still lists this fixture's plug-in.
    void TearDown() override
    {
        workbench::HostServiceInstances::instance<workbench::StandardsChoice>()->choose(nullptr);
        workbench::PlugInDirectory::shared()->clear();
    }

    // Uses EXPECT because a gtest ASSERT needs a function that returns void. After a failure the
    // pointer can be null, so callers that go on to use it check it first.
    ComPtr<ITestElement> createTest(LONG id)
    {
        ComPtr<ITestElement> test;
        EXPECT_EQ(m_plugIn->CreateTest(id, test.put()), S_OK);
        return test;
    }

    // The test as the host loads it from a file whose result carries a comment.
    ComPtr<ITestElement> commentedTest(LONG id)
    {
        // Makes a round trip: a new element is saved to XML, a result item is put into the text,
        // and the text is parsed again and given to the loader.
        const ComPtr<ITestElement> test = createTest(id);
        const ComPtr<workbench::XmlDocument> written = make<workbench::XmlDocument>();
        ComPtr<IXmlElement> stored;
        EXPECT_EQ(test->Save(written.get(), contractValue(SaveMode::Template), stored.put()), S_OK);
        EXPECT_EQ(written->setDocumentElement(stored.get()), S_OK);
        std::string xml = written->xml();
        // The last closing tag belongs to the root, so text inserted before it becomes the root's
        // last child. In "<A><B></B></A>" the search answers 10, the start of "</A>". The root
        // must have a closing tag of its own: with no "</" in the text, the insert would throw.
        const std::size_t end = xml.rfind("</");
        xml.insert(end, "<ResultItem><Comment>Lead 3 connector was loose; reseated and retested.</Comment></ResultItem>");
        const ComPtr<workbench::XmlDocument> read = make<workbench::XmlDocument>();
        EXPECT_EQ(read->loadUtf8(xml), S_OK);
        ComPtr<IXmlElement> top;
        EXPECT_EQ(read->get_DocumentElement(top.put()), S_OK);
        // The loader is given just the element and a log, so it has to find the plug-in through
        // the shared directory. The plug-in must be added before create is called.
        EXPECT_EQ(workbench::PlugInDirectory::shared()->add(m_plugIn.get()), S_OK);
        const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
        return workbench::ElementLoader::create(top.get(), log.get());
    }

    // Only joins the names and does not touch the disk, so a path into a folder that does not
    // exist can be made too.
    QString path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    // Simulated typing depends on keyboard focus, which needs an active window. A failed ASSERT
    // here leaves just this helper; the calling test is marked as failed but goes on.
    static void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // gtest makes a new fixture for each test, so the tests that write pe.xml do so in different
    // folders. The folder is removed with the fixture.
    QTemporaryDir m_folder;
    ComPtr<CVORNPlugin> m_plugIn = make<CVORNPlugin>();
};

// The configuration and limits panes must be there for each element, while the result pane exists
// only for an element whose result carries a comment.
TEST_F(SetupWindowTest, DocksTheDialogsTheElementOffers)
{
    // The comment flag chooses how the element is made; resultPane is the outcome expected from
    // it.
    struct Case {
        const char* name;
        LONG testId;
        bool comment;
        bool resultPane;
    };
    const Case cases[] = {
        {"a test without comment", 410, false, false},
        {"a test with a comment", 1110, true, true},
        {"a sequence", 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComPtr<ITestElement> test = c.comment ? commentedTest(c.testId) : createTest(c.testId);
        ASSERT_TRUE(test);
        // Declared after the element, so in each round the window is destroyed before the element
        // it shows is released.
        SetupWindow window(test.get(), path("element.xml"), false);
        window.show();
        ASSERT_NE(window.dockArea(SetupWindow::ConfigurationPane), nullptr);
        ASSERT_NE(window.dockArea(SetupWindow::LimitsPane), nullptr);
        // Compares presence with the expectation: 1110 with its comment must give a pane, 410 and
        // 100 must give null.
        EXPECT_EQ(window.dockArea(SetupWindow::ResultPane) != nullptr, c.resultPane);
        for (auto pane : {SetupWindow::ConfigurationPane, SetupWindow::LimitsPane}) {
            // The dialogs in both panes carry the same object name, so the search starts at the
            // pane. Started at the window, it could find the other pane's dialog.
            QWidget* control = window.dockArea(pane)->findChild<QWidget*>(QStringLiteral("isc"));
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(control->isVisible());
            // A child's geometry is relative to its parent and rect() starts at 0,0, so equality
            // means the dialog sits in the pane's corner and has the pane's full size.
            EXPECT_EQ(control->geometry(), window.dockArea(pane)->rect()) << "the dialog fills its pane";
        }
    }
}

// Follows an edit the whole way: a typed cell marks the window as changed, the Save button writes
// the file, and the status line then names the file.
TEST_F(SetupWindowTest, SaveWritesAnEditedLimitBackToTheFile)
{
    const ComPtr<ITestElement> test = createTest(410);
    const QString file = path("pe.xml");
    SetupWindow window(test.get(), file, false);
    showActive(window);
    auto* table = window.findChild<QTableWidget*>(QStringLiteral("grdLimits"));
    ASSERT_NE(table, nullptr);
    // The row comes from the standard chosen in SetUp. The typing below addresses row 0 and needs
    // it to exist.
    ASSERT_EQ(table->rowCount(), 1) << "the chosen standard, which the test does not have yet";

    typeIntoCell(table, 0, workbench::LimitView::HighColumn, QStringLiteral("300"));
    // The file does not exist at this point and fileText answers an empty string for it. An edit
    // that wrote by itself would fail here.
    EXPECT_TRUE(fileText(file).empty()) << "nothing is written before Save";
    auto* status = window.findChild<QLabel*>(QStringLiteral("lblStatus"));
    EXPECT_EQ(status->text(), QStringLiteral("Changed; not saved yet.")) << "the limit editor told the window";

    // Clicks the button instead of calling save(), so the connection between the button and the
    // saving is tested too. The next test calls save() directly.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
    // Read straight after the click, so the saving must be finished when the click has been
    // handled. A delayed write would make the checks below fail.
    const std::string saved = fileText(file);
    EXPECT_NE(saved.find("<ExpectedResult>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("AlphaName=\"EN 62353\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("High=\"300\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Unit=\"mOhm\""), std::string::npos) << saved;
    // Searches for the opening of the tag without its end, so an item with attributes would be
    // found as well.
    EXPECT_EQ(saved.find("<ResultItem"), std::string::npos) << "a template file stays a template";
    EXPECT_EQ(status->text(), QStringLiteral("Saved to pe.xml."));
}

TEST_F(SetupWindowTest, AChangedOptionIsToldAndSaved)
{
    const ComPtr<ITestElement> test = createTest(410);
    const QString file = path("pe.xml");
    SetupWindow window(test.get(), file, false);
    showActive(window);
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tvwSettings"));
    ASSERT_NE(tree, nullptr);
    // Items count from 0, so this is the second option of the tree. The test depends on that order
    // and on the option being checked at the start, as one key press then clears it.
    QTreeWidgetItem* skip = tree->topLevelItem(1);
    ASSERT_NE(skip, nullptr);
    ASSERT_EQ(skip->checkState(0), Qt::Checked);
    // A person selects the option and toggles its check box with the space bar.
    tree->setFocus();
    // The space bar acts on the current item of the focused tree, so both have to be set before
    // the key is sent.
    tree->setCurrentItem(skip);
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(skip->checkState(0), Qt::Unchecked);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Changed; not saved yet."));
    ASSERT_TRUE(window.save());
    // Options holds one bit for each option. With the skip bit cleared just 1 is left, and the
    // closing quote in the pattern rules out longer values such as 10.
    EXPECT_NE(fileText(file).find("Options=\"1\""), std::string::npos) << fileText(file) << " keeps only the NA bit";
}

// The parent folder of the file is missing, so it cannot be opened for writing. save() must answer
// false, say so in the status line and leave no file behind.
TEST_F(SetupWindowTest, AFileThatCannotBeWrittenIsToldAndNothingElseChanges)
{
    const ComPtr<ITestElement> test = createTest(410);
    SetupWindow window(test.get(), path("missing-folder/pe.xml"), false);
    EXPECT_FALSE(window.save());
    // Compares the beginning of the message and leaves the reason after it open.
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("lblStatus"))->text().startsWith(u"Not saved: "));
    EXPECT_FALSE(QFile::exists(path("missing-folder/pe.xml")));
}

TEST_F(SetupWindowTest, ClosingTheWindowUnloadsTheDialogs)
{
    const ComPtr<ITestElement> test = createTest(410);
    // A QPointer turns null when its widget is destroyed, so it can still be asked after the
    // window has gone, where a plain pointer would dangle.
    QPointer<QWidget> control;
    {
        // The inner block ends the window's life while the element is still held. The dialog must
        // therefore go because of the window and not because the element was released.
        SetupWindow window(test.get(), path("pe.xml"), false);
        control = window.dockArea(SetupWindow::LimitsPane)->findChild<QWidget*>(QStringLiteral("isc"));
        ASSERT_FALSE(control.isNull());
    }
    EXPECT_TRUE(control.isNull());
}

// Both cases load an element with a comment, because the common names include pnlResult and
// txtComment, and the result pane exists only with a comment.
TEST_F(SetupWindowTest, EveryNamedControlLiesInsideItsWindowWithoutOverlap)
{
    struct Case {
        const char* picture;
        LONG testId;
        const char* language;
        QStringList names;
    };
    // The names that both windows must have. The sequence adds its label and its combo box to a
    // copy, so the list for the plain test stays as it is.
    const QStringList common = {QStringLiteral("pnlConfiguration"), QStringLiteral("pnlLimits"), QStringLiteral("pnlResult"),
                                QStringLiteral("tvwSettings"),      QStringLiteral("lblGeneralSettings"),
                                QStringLiteral("grdLimits"),        QStringLiteral("lblTitle"),
                                QStringLiteral("txtComment"),       QStringLiteral("lblStatus"),
                                QStringLiteral("cmdSave"),          QStringLiteral("cmdClose")};
    const Case cases[] = {
        {"setup-test", 1110, "en", common},
        {"setup-sequence", 100, "en",
         QStringList(common) << QStringLiteral("lblAssign") << QStringLiteral("cmbAssign")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const ComPtr<ITestElement> test = commentedTest(c.testId);
        ASSERT_TRUE(test);
        SetupWindow window(test.get(), path("element.xml"), false);
        window.show();
        // Lets pending layout and resize events run first; otherwise positions could be measured
        // before the widgets have reached their final places.
        QApplication::processEvents();
        expectLaidOut(&window, c.names);
        EXPECT_TRUE(savePicture(&window, QString::fromLatin1(c.picture)));
    }
}

} // namespace
