// A technician's round at the station, as a person does it, against vorn-sim: an unknown asset
// number scanned, the device added in the editor, Start, the guided run of its procedure (one test
// stopped and run again), the summary, and Next device back to the scan field. Also run on a real
// X server (the test station_tests_on_x_server).
#include "ModalScript.h"
#include "StationFixture.h"
#include "Technician.h"
#include "VelmoCommand.h"

#include "workbench/station/DueListModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

using namespace workbench;

namespace {

// Takes the URLs the desktop is asked to open, instead of a browser.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    // From here on file URLs end up in the list below, until the destructor hands them back to the
    // desktop.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class StationRunTest : public StationFixture {};

// Follows one device through a whole round in a single window. The editor, the guides and the
// summary are modal, so the scripts and callbacks that answer them are set before the click that
// opens them, and the code after that click sees the finished outcome.
TEST_F(StationRunTest, AnUnknownDeviceScannedAddedRunAndSummedUp)
{
    // A copy in the scratch folder, whose path is typed into the editor further down as the
    // device's procedure.
    const QString procedureFile = procedure(QStringLiteral("class1-bf-stepwise.xml"));
    station::StationOptions options;
    options.simulate = true;
    auto window = openStation(options);
    savePicture(window.get(), QStringLiteral("station-empty"));

    auto* scan = child<QLineEdit>(window.get(), "edtScan");
    ASSERT_TRUE(scan);
    // Checked before the test gives the focus to anything, as a scanner types into whatever field
    // has it.
    EXPECT_EQ(QApplication::focusWidget(), scan) << "the scanner's keys go to the scan field";
    child<QLineEdit>(window.get(), "edtTechnician")->setText(QStringLiteral("Anna Test"));
    QTest::keyClicks(scan, QStringLiteral("INV-100"));
    QTest::keyClick(scan, Qt::Key_Return);
    auto* message = child<QLabel>(window.get(), "lblMessage");
    auto* add = child<QPushButton>(window.get(), "btnAddScanned");
    EXPECT_TRUE(message->isVisible() && message->text().contains(QStringLiteral("no device INV-100"))) << message->text().toStdString();
    ASSERT_TRUE(add->isVisible());
    savePicture(window.get(), QStringLiteral("station-unknown-device"));

    // Set inside the script, so that an editor that never came up fails the test and does not skip
    // its checks.
    bool edited = false;
    ModalScript editing;
    editing.then(QStringLiteral("FDeviceEditor"), [&](QWidget* editor) {
        edited = true;
        EXPECT_EQ(child<QLineEdit>(editor, "edt_id")->text(), u"INV-100") << "the scanned number is the new device's";
        child<QLineEdit>(editor, "edt_manufacturer")->setText(QStringLiteral("Medica"));
        child<QLineEdit>(editor, "edt_model")->setText(QStringLiteral("Infusomat 7"));
        // Without a default procedure Start would be refused, as the next test shows.
        child<QLineEdit>(editor, "edt_procedure")->setText(procedureFile);
        savePicture(editor, QStringLiteral("station-device-editor"));
        expectWholeTexts(editor);
        QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    });
    // Returns when the editor has closed, so the saved device can be checked straight after it.
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(edited);
    ASSERT_TRUE(window->currentDevice());
    EXPECT_EQ(window->currentDevice()->id, u"INV-100");
    EXPECT_EQ(child<QLabel>(window.get(), "lbl_manufacturer")->text(), u"Medica");
    EXPECT_EQ(child<QLabel>(window.get(), "lblLastVerdict")->text(), u"never tested");
    EXPECT_GE(window->worklist().rowOf(QStringLiteral("INV-100")), 0) << "a device never tested is due";
    savePicture(window.get(), QStringLiteral("station-device"));

    // The second guide is the one whose test is stopped and run again.
    Technician technician(2);
    // Index 0 stands for the stopped test; otherwise the index is the number of the guide counted
    // from 1, so 3 is the result of the third guide.
    technician.onResult = [](QWidget* guide, int index) {
        if (index == 0) savePicture(guide, QStringLiteral("station-guide-stopped"));
        if (index == 3) savePicture(guide, QStringLiteral("station-guide-result"));
    };
    bool summed = false;
    // In place before Start, since the report is opened from the summary while the click on Start
    // is still under way.
    OpenedUrls opened;
    // Called from the technician's timer while the summary is open. It has to end by closing the
    // summary, which the Next device button does, or the click on Start would not return.
    technician.onSummary = [&](QWidget* summary) {
        summed = true;
        auto* verdict = child<QLabel>(summary, "lblVerdict");
        EXPECT_EQ(verdict->text(), u"Passed");
        EXPECT_TRUE(verdict->styleSheet().contains(QStringLiteral("#1b5e20"))) << "in the colour of a pass";
        // Measured against the summary's own font, so the check holds at any base font size.
        EXPECT_GT(verdict->font().pointSizeF(), summary->font().pointSizeF() * 2);
        // The inspection, then the seven tests of the tester.
        auto* readings = child<QTableWidget>(summary, "tblReadings");
        ASSERT_EQ(readings->rowCount(), 8);
        EXPECT_EQ(readings->item(0, 4)->text(), u"passed") << "the inspection";
        EXPECT_FALSE(readings->item(1, 1)->text().isEmpty()) << "the reading";
        EXPECT_TRUE(readings->item(1, 2)->text().isEmpty()) << "no previous run";
        EXPECT_FALSE(readings->item(1, 3)->text().isEmpty()) << "the first complete run is its own reference";
        savePicture(summary, QStringLiteral("station-summary"));
        expectWholeTexts(summary);
        QTest::mouseClick(child<QPushButton>(summary, "btnOpenReport"), Qt::LeftButton);
        bool printDialog = false;
        // The print dialog is modal too, so its script is registered before btnPrint is clicked;
        // Escape dismisses it without printing.
        ModalScript printing;
        printing.then(QStringLiteral("dlgPrint"), [&](QWidget* dialog) {
            printDialog = true;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(child<QPushButton>(summary, "btnPrint"), Qt::LeftButton);
        EXPECT_TRUE(printDialog) << "the system's print dialog";
        QTest::mouseClick(child<QPushButton>(summary, "btnNextDevice"), Qt::LeftButton);
    };
    // The whole run happens inside this click: inspection, seven guides and summary are answered
    // by the technician's timer from the nested event loops.
    QTest::mouseClick(child<QPushButton>(window.get(), "btnStart"), Qt::LeftButton);

    ASSERT_TRUE(summed) << "the summary window came at the end";
    ASSERT_EQ(technician.guides(), 7) << "a guide for each test of the tester, after the inspection";
    // The inspection is test 1 of 8, so guide 0 reads "Test 2 of 8" and guide 6 "Test 8 of 8".
    for (int index = 0; index < technician.guides(); ++index)
        EXPECT_EQ(technician.contexts[index], QStringLiteral("Test %1 of 8  \u00B7  Device: INV-100 (Medica Infusomat 7)").arg(index + 2));
    EXPECT_EQ(technician.stoppedWord, u"Stopped");
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(technician.acceptCaptions.isEmpty());
    // Both lists grow together, one entry for each accepted result, so the same index means the
    // same moment. The shortcut marks are removed because captions differing by an & alone would
    // still look alike.
    for (int index = 0; index < technician.acceptCaptions.size(); ++index)
        EXPECT_NE(QString(technician.acceptCaptions[index]).remove(u'&'), QString(technician.nextCaptions[index]).remove(u'&'))
            << "the run button and the toolbar's next command never read the same";
    // One click on btnOpenReport must give exactly one request; the index below relies on it.
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_TRUE(opened.urls[0].toLocalFile().endsWith(QStringLiteral(".html")));
    EXPECT_TRUE(QFile::exists(opened.urls[0].toLocalFile())) << "the run's report";

    EXPECT_FALSE(window->currentDevice()) << "next device: none open";
    // The focus may return only after further events have been handled, so it is waited for, up to
    // five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == scan; }, 5000)) << "back to the scan field";
    const auto runs = database()->runsOf(QStringLiteral("INV-100"));
    ASSERT_EQ(runs.size(), 1u) << "the run is in the history";
    EXPECT_EQ(runs[0].run.technician, u"Anna Test");
    EXPECT_EQ(runs[0].run.verdict, u"passed");
    // 1 + 5 + 7 = 13 readings are stored, while the summary lists 8 rows: the five items of the
    // inspection have no rows of their own.
    EXPECT_EQ(runs[0].readings.size(), 13u) << "the inspection with its five items and the seven tests";

    // The device scanned again shows its run; the name is remembered for the account.
    QTest::keyClicks(scan, QStringLiteral("INV-100"));
    QTest::keyClick(scan, Qt::Key_Return);
    ASSERT_TRUE(window->currentDevice());
    EXPECT_TRUE(child<QLabel>(window.get(), "lblLastVerdict")->text().startsWith(QStringLiteral("passed on ")));
    EXPECT_EQ(child<QTableWidget>(window.get(), "tblRuns")->rowCount(), 1);
    // The first window is destroyed before the second is made, so the technician's name can only
    // come from what was stored.
    window.reset();
    auto again = openStation();
    EXPECT_EQ(child<QLineEdit>(again.get(), "edtTechnician")->text(), u"Anna Test");
}

// The device is stored without a procedure, so Start is refused before a run begins. The reason
// must appear in the window, and the history must stay as empty as before.
TEST_F(StationRunTest, ARunTheEngineRefusesSaysWhyAndLeavesNothingStored)
{
    {
        history::DeviceRecord device;
        device.id = QStringLiteral("NOPROC-1");
        database()->addDevice(device);
    }
    auto window = openStation();
    ASSERT_TRUE(window->openDevice(QStringLiteral("NOPROC-1")));
    bool summed = false;
    // Expected never to be called. Should a summary open all the same, it is closed, so that the
    // test fails on the flag and does not hang in a modal window.
    ModalScript summing;
    summing.then(QStringLiteral("FRunSummary"), [&](QWidget* summary) {
        summed = true;
        summary->close();
    });
    QTest::mouseClick(child<QPushButton>(window.get(), "btnStart"), Qt::LeftButton);
    EXPECT_FALSE(summed) << "a run that never began has no summary";
    auto* message = child<QLabel>(window.get(), "lblMessage");
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QStringLiteral("the device NOPROC-1 has no default procedure"))) << message->text().toStdString();
    // Read through a new database object: not even a begun run may be left behind.
    EXPECT_TRUE(database()->runsOf(QStringLiteral("NOPROC-1")).empty());
    EXPECT_TRUE(child<QPushButton>(window.get(), "btnStart")->isEnabled()) << "the technician may edit the device and start again";
}

// Starts the real command as a process of its own and checks its exit code and a part of what it
// says.
TEST_F(StationRunTest, TheCommandRefusesWrongUsageAndAScreenNobodySees)
{
    struct Case {
        const char* name;
        QStringList arguments;
        int code;
        const char* message;
    };
    // The three refusals end with 2, the help with 0. All run without a display, so the wrong
    // arguments have to be reported, and the help given, ahead of the complaint about the missing
    // screen.
    const Case cases[] = {
        {"UnknownOption", {"station", "--device", "X"}, 2, "unknown argument \"--device\""},
        {"DatabaseWithoutValue", {"station", "--database"}, 2, "--database needs a value"},
        {"Offscreen", {"station", "--simulate"}, 2, "no display to show the station window on"},
        {"Help", {"station", "--help"}, 0, "usage: velmo station"},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun run = VelmoCommand::run(c.arguments, environment);
        EXPECT_EQ(run.code, c.code) << run.error.toStdString();
        // Both streams are searched together, so a case does not fix which of them carries the
        // message.
        EXPECT_TRUE((run.output + run.error).contains(QLatin1String(c.message))) << (run.output + run.error).toStdString();
    }
}

} // namespace

#include "StationRunTest.moc"
