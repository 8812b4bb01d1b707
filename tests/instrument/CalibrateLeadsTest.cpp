// The lead calibration window driven through its buttons and fields against vorn-sim: what a
// reading shows, the button states, what Save & Close stores under which serial number, and that
// Cancel, a missing port, a silent or failing tester and an over-range reading store nothing.
#include "LayoutCheck.h"
#include "TesterFixture.h"

#include "SimulatorLog.h"
#include "TesterHost.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "velmoVORN/instrument/CVORNInstrument.h"
#include "velmoVORN/instrument/FCalibrateLeads.h"
#include "workbench/controls/TgProgressBar.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Calls `action` whenever `watched` receives an event of `type`.
class EventProbe : public QObject {
public:
    // The probe installs itself on `watched` and Qt removes it again when the probe is destroyed.
    // Whatever `action` captures by reference has to outlive the probe, so tests declare those
    // variables before it.
    EventProbe(QObject* watched, QEvent::Type type, std::function<void()> action)
        : m_type(type), m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter sees the event before the watched widget handles it, so `action` runs first.
        // Qt sends EnabledChange after the state has changed, so isEnabled() already gives the new
        // value there.
        if (event->type() == m_type) m_action();
        // Returning false passes the event on. With true the widget would never receive it and the
        // window under test would behave differently from one without a probe.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};

class CalibrateLeadsTest : public TesterFixture {
protected:
    void SetUp() override
    {
        TesterFixture::SetUp();
        // The tester known before: serial number SIM5 with 7 milliohm.
        store().setValue(calibrationKey, "SIM5", std::int32_t{7});
        // SIM5 becomes the current tester, so a test can tell whether a run replaced it or left it
        // and its 7 alone. Tests that need no known tester call useTester again with an empty
        // serial number.
        useTester(u"SIM5");
    }

    void TearDown() override
    {
        // The window goes first, while the port assignment and the base fixture's environment that
        // it works with still exist.
        m_window.reset();
        tester_host::unassignTesterPort();
        TesterFixture::TearDown();
    }

    void open()
    {
        // show() returns at once, unlike exec(), so the test can click and check line by line.
        // Tests of the modal run build the window themselves and do not call this.
        m_window = std::make_unique<FCalibrateLeads>();
        m_window->show();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    template <class Widget>
    Widget* find(const char* name) const
    {
        // Looks a child up by its object name, at any depth. A missing child records a failure and
        // still returns null, so a caller that keeps the pointer should check it before use.
        auto* widget = m_window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    QLineEdit* serialField() const { return find<QLineEdit>("txtSerial"); }
    QString shownValue() const { return find<QLabel>("lblValue")->text(); }
    // The click is delivered synchronously: a calibration started by it, including the event loops
    // it runs while waiting, is over when click() returns. A disabled button ignores the click.
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    void typeSerial(const QString& serial) const
    {
        // With everything selected the first key replaces the old text. An empty serial number has
        // no key to send, hence the separate Delete.
        serialField()->selectAll();
        if (serial.isEmpty())
            QTest::keyClick(serialField(), Qt::Key_Delete);
        else
            for (QChar c : serial) {
                // Keys for ASCII characters; the others arrive as an input method commits them.
                if (c.unicode() < 0x80)
                    QTest::keyClicks(serialField(), QString(c));
                else
                    serialField()->insert(QString(c));
            }
    }

    // Null until open() or the test creates the window; find() and the helpers built on it
    // dereference it unchecked.
    std::unique_ptr<FCalibrateLeads> m_window;
};

TEST_F(CalibrateLeadsTest, LoadShowsTheSharedTesterDataWithTranslatedCaptions)
{
    open();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("VORN Calibration"));
    EXPECT_EQ(serialField()->text(), QStringLiteral("SIM5"));
    EXPECT_EQ(find<QLineEdit>("txtMTIType")->text(), QStringLiteral("VORN(IN)"));
    EXPECT_EQ(shownValue(), QStringLiteral("7"));
    EXPECT_EQ(button("cmdCalibrate")->text(), QStringLiteral("Ca&librate"));
    // The doubled ampersand is Qt's way to show one "&"; the single one marks the shortcut letter.
    EXPECT_EQ(button("cmdSave")->text(), QStringLiteral("&Save && Close"));
    EXPECT_EQ(button("cmdCancel")->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(button("cmdSave")->toolTip(), QStringLiteral("Store calibration value on the given serial number"));
    // U+2126 is the ohm sign. The Greek capital omega, U+03A9, looks the same but would fail this
    // comparison.
    EXPECT_EQ(find<QLabel>("lblOhm")->text(), QString(QChar(0x2126)));
    EXPECT_TRUE(button("cmdCalibrate")->isEnabled());
    // A value is shown, but it is the stored 7 and not a new reading, so there is nothing to save
    // yet.
    EXPECT_FALSE(button("cmdSave")->isEnabled());
    EXPECT_FALSE(m_window->Cancelled());
    EXPECT_FALSE(find<QWidget>("xpbProgress")->isVisible());
}

// `tester` holds the simulator's arguments and `shown` the expected text of the value label.
// `valid` is expected both from calibrated() and from the state of the Save button.
struct ReadingCase {
    const char* name;
    QStringList tester;
    const char* shown;
    bool valid;
};

// googletest finds this overload by argument lookup and prints the case's name in a failure.
void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.name; }

// An Ohm reading is multiplied by 1000, so 0.125 shows as 125, while 85 mOhm stays 85. Text that
// is no number counts as a valid 0. A 1 in the second field gives OL even though 0.5 is a number.
// The last two cases get no reading, so the 7 from SetUp stays on show.
const ReadingCase reading_cases[] = {
    {"OhmIsShownInMilliohm", {"--reading", "410=0.125,0,Ohm"}, "125", true},
    {"OtherUnitIsShownAsRead", {"--reading", "410=85,0,mOhm"}, "85", true},
    {"FractionKeepsItsDigits", {"--reading", "410=85.5,0,mOhm"}, "85.5", true},
    {"ReadingWithoutNumberIsZero", {"--reading", "410=abc,0,Ohm"}, "0", true},
    {"OverRangeShowsOL", {"--reading", "410=0.5,1,Ohm"}, "OL", false},
    {"SilentTesterLeavesTheValue", {"--silent-word", "IREM"}, "7", false},
    {"TesterErrorLeavesTheValue", {"--unsupported", "410"}, "7", false},
};

class ReadingTest : public CalibrateLeadsTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(ReadingTest, CalibrationShowsTheReadingAndOffersSaveOnlyForAValidOne)
{
    const ReadingCase& c = GetParam();
    startTester(c.tester);
    open();

    click("cmdCalibrate");

    EXPECT_EQ(shownValue(), QString::fromUtf8(c.shown));
    EXPECT_EQ(m_window->calibrated(), c.valid);
    EXPECT_TRUE(button("cmdCalibrate")->isEnabled());
    EXPECT_EQ(button("cmdSave")->isEnabled(), c.valid);
    EXPECT_TRUE(m_window->isVisible());
    // Nothing is stored before Save & Close.
    EXPECT_EQ(storedCalibration("SIM5"), 7);
    // SIM00001 is the serial number the simulator reports when no --serial is given. nullopt means
    // that no entry exists, which differs from a stored 0.
    EXPECT_EQ(storedCalibration("SIM00001"), std::nullopt);
}

// The case names become part of the test names, so they must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Readings, ReadingTest, ::testing::ValuesIn(reading_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibrateLeadsTest, ButtonsAndProgressWhileCalibrating)
{
    startTester({"--reading", "410=0.125,0,Ohm"});
    open();
    auto* bar = find<QWidget>("xpbProgress");
    ASSERT_NE(bar, nullptr);
    // Each default is the opposite of what is expected below, so the test fails if the timer's
    // function never runs.
    struct Seen {
        bool calibrate = true, save = true, cancel = false, barVisible = false, busy = false;
        QString text;
    } seen;
    // Queued before the click, this fires in the event loop that the calibration runs while it
    // waits, which is the one moment when the in-between state can be seen.
    QTimer::singleShot(0, m_window.get(), [&] {
        // A QProgressBar whose minimum and maximum are both 0 shows the moving busy indicator; a
        // maximum above 0 afterwards means that it has stopped.
        seen = {button("cmdCalibrate")->isEnabled(), button("cmdSave")->isEnabled(), button("cmdCancel")->isEnabled(),
                bar->isVisible(), bar->findChild<QProgressBar*>()->maximum() == 0,
                bar->findChild<QLabel*>()->text()};
    });

    click("cmdCalibrate");

    EXPECT_FALSE(seen.calibrate);
    EXPECT_FALSE(seen.save);
    EXPECT_TRUE(seen.cancel);
    EXPECT_TRUE(seen.barVisible);
    EXPECT_TRUE(seen.busy);
    EXPECT_EQ(seen.text, QStringLiteral("Calibrating. Please wait..."));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->findChild<QLabel*>()->text(), QStringLiteral("Calibration complete."));
    EXPECT_GT(bar->findChild<QProgressBar*>()->maximum(), 0);
}

TEST_F(CalibrateLeadsTest, WithoutPortNothingHappensAndNothingIsShown)
{
    tester_host::unassignTesterPort();
    open();
    click("cmdCalibrate");
    EXPECT_EQ(shownValue(), QStringLiteral("7"));
    EXPECT_TRUE(button("cmdCalibrate")->isEnabled());
    EXPECT_FALSE(button("cmdSave")->isEnabled());
    // A message box would be the active modal widget in place of the window. The check also shows
    // that the window is modal when opened with show().
    EXPECT_EQ(QApplication::activeModalWidget(), m_window.get());
}

TEST_F(CalibrateLeadsTest, TesterSerialNumberFillsAndLocksTheFields)
{
    startTester({"--serial", "SIM77", "--type", "VORN(IN) X", "--reading", "410=0.125,0,Ohm"});
    open();
    click("cmdCalibrate");
    // The number read from the tester replaces the SIM5 that the window had loaded.
    EXPECT_EQ(serialField()->text(), QStringLiteral("SIM77"));
    EXPECT_EQ(find<QLineEdit>("txtMTIType")->text(), QStringLiteral("VORN(IN) X"));
    EXPECT_TRUE(serialField()->isReadOnly());
    EXPECT_TRUE(find<QLineEdit>("txtMTIType")->isReadOnly());
    // A locked field takes the button colour as its background, so it also looks locked.
    EXPECT_EQ(serialField()->palette().color(QPalette::Base), serialField()->palette().color(QPalette::Button));
}

// `reading` is the simulator's --reading argument and `stored` the whole number expected in the
// store.
struct SaveCase {
    const char* name;
    const char* reading;
    std::int32_t stored;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

// Halves go to the even neighbour: 85.5 becomes 86 and 84.5 becomes 84. Rounding halves up would
// give 85 for the last case, so the two cases together pin the rule.
constexpr SaveCase save_cases[] = {
    {"MilliohmOfAnOhmReading", "410=0.125,0,Ohm", 125},
    {"HalfRoundsUpToEven", "410=85.5,0,mOhm", 86},
    {"HalfRoundsDownToEven", "410=84.5,0,mOhm", 84},
};

class SaveTest : public CalibrateLeadsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, SaveStoresTheRoundedValueUnderTheTestersSerialNumber)
{
    const SaveCase& c = GetParam();
    startTester({"--reading", QString::fromLatin1(c.reading), "--firmware", "1.23"});
    open();
    click("cmdCalibrate");
    // Stops here if Save is disabled, since the click would then do nothing and the checks below
    // would only repeat that one failure.
    ASSERT_TRUE(button("cmdSave")->isEnabled());

    click("cmdSave");

    EXPECT_EQ(storedCalibration("SIM00001"), c.stored);
    EXPECT_EQ(lastSerial(), "SIM00001");
    EXPECT_EQ(storedCalibration("SIM5"), 7);
    // Saving updates the shared tester data as well as the store, so both must name the same
    // tester and the same value.
    EXPECT_EQ(TesterData().SerialNumber(), u"SIM00001");
    EXPECT_EQ(TesterData().CalibValue(), c.stored);
    EXPECT_EQ(TesterData().FirmwareVersion(), u"1.23");
    EXPECT_FALSE(m_window->Cancelled());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Saving, SaveTest, ::testing::ValuesIn(save_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibrateLeadsTest, EmptyTesterSerialLeavesTheFieldsEditableAndTheTypedNumberIsUsed)
{
    // Clears the SIM5 from SetUp, so no earlier serial number can fill the field.
    useTester(u"");
    startTester({"--serial", "", "--reading", "410=0.125,0,Ohm"});
    open();
    click("cmdCalibrate");
    EXPECT_FALSE(serialField()->isReadOnly());
    EXPECT_FALSE(find<QLineEdit>("txtMTIType")->isReadOnly());
    EXPECT_EQ(serialField()->text(), QString());
    EXPECT_FALSE(button("cmdSave")->isEnabled());

    typeSerial(QStringLiteral("NEW9"));
    // Save needs both a valid reading and a serial number, and it follows the field as the text
    // changes: on with NEW9, off again once the field is empty.
    EXPECT_TRUE(button("cmdSave")->isEnabled());
    typeSerial(QString());
    EXPECT_FALSE(button("cmdSave")->isEnabled());
    typeSerial(QStringLiteral("NEW9"));
    click("cmdSave");

    EXPECT_EQ(storedCalibration("NEW9"), 125);
    EXPECT_EQ(lastSerial(), "NEW9");
    EXPECT_EQ(TesterData().SerialNumber(), u"NEW9");
}

TEST_F(CalibrateLeadsTest, IdentityWithoutSerialLeavesTheFieldEmptyAndEditableAndStoresUnderTheTypedNumber)
{
    useTester(u"");
    // A short "irem": the tester sends its type only.
    startTester({"--raw-reply", "IREM=irem,VORN(IN)", "--reading", "410=0.125,0,Ohm"});
    open();
    click("cmdCalibrate");
    EXPECT_EQ(serialField()->text(), QString());
    EXPECT_FALSE(serialField()->isReadOnly());
    // The type did arrive in the short reply and is shown although the serial number is missing.
    EXPECT_EQ(find<QLineEdit>("txtMTIType")->text(), QStringLiteral("VORN(IN)"));
    EXPECT_FALSE(button("cmdSave")->isEnabled());

    typeSerial(QStringLiteral("NEW7"));
    click("cmdSave");

    EXPECT_EQ(storedCalibration("NEW7"), 125);
    // No entry may appear under this text: a missing serial number must not be stored as if it
    // were one.
    EXPECT_EQ(storedCalibration("NO VALUE"), std::nullopt);
    EXPECT_EQ(TesterData().SerialNumber(), u"NEW7");
    EXPECT_EQ(TesterData().FirmwareVersion(), u"");
}

// SIM5 is current when another number is typed. If the value were written before the switch, 85
// would replace SIM5's 7, which the last check would catch.
TEST_F(CalibrateLeadsTest, SavingUnderAnotherSerialNumberMakesItCurrentFirst)
{
    startTester({"--serial", "", "--reading", "410=85,0,mOhm"});
    open();
    click("cmdCalibrate");
    // Backslash, space, a non-ASCII letter, both kinds of quote and a semicolon: characters that
    // could be taken for separators or quoting must come back from the store unchanged.
    typeSerial(QString::fromUtf8("SN\\2 ü'\";"));
    click("cmdSave");
    EXPECT_EQ(storedCalibration("SN\\2 ü'\";"), 85);
    EXPECT_EQ(lastSerial(), "SN\\2 ü'\";");
    EXPECT_EQ(storedCalibration("SIM5"), 7);
}

TEST_F(CalibrateLeadsTest, CancelAfterAValidReadingStoresNothing)
{
    startTester({"--reading", "410=0.125,0,Ohm"});
    open();
    click("cmdCalibrate");
    click("cmdCancel");
    EXPECT_TRUE(m_window->Cancelled());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(storedCalibration("SIM00001"), std::nullopt);
    EXPECT_EQ(storedCalibration("SIM5"), 7);
    // The calibration has read SIM00001 from the tester, yet the last serial number and the shared
    // data still name SIM5: what was read takes effect on saving, not on reading.
    EXPECT_EQ(lastSerial(), "SIM5");
    EXPECT_EQ(TesterData().SerialNumber(), u"SIM5");
}

TEST_F(CalibrateLeadsTest, ShownModallyTheWindowEndsWithSaveAndClose)
{
    startTester({"--reading", "410=0.125,0,Ohm"});
    m_window = std::make_unique<FCalibrateLeads>();
    // exec() blocks, so the clicks are queued beforehand and run inside its event loop.
    QTimer::singleShot(0, m_window.get(), [this] {
        ASSERT_EQ(QApplication::activeModalWidget(), m_window.get());
        EXPECT_EQ(QApplication::activeModalWidget()->objectName(), QStringLiteral("FCalibrateLeads"));
        click("cmdCalibrate");
        click("cmdSave");
    });
    EXPECT_EQ(m_window->exec(), QDialog::Accepted);
    EXPECT_FALSE(m_window->Cancelled());
    EXPECT_EQ(storedCalibration("SIM00001"), 125);
}

TEST_F(CalibrateLeadsTest, CancelWhileCalibratingEndsTheWindowOnceTheTesterIsDoneAndStoresNothing)
{
    startTester({"--reading", "410=0.125,0,Ohm", "--delay", "200"});
    m_window = std::make_unique<FCalibrateLeads>();
    bool cancelledWhileCalibrating = false;
    // Two nested timers set the order: the outer one runs in exec()'s loop and starts the
    // calibration, the inner one is queued just before that click and so runs in the calibration's
    // own wait.
    QTimer::singleShot(0, m_window.get(), [this, &cancelledWhileCalibrating] {
        // Inside the calibration's wait for the tester: Cancel is the one button offered.
        QTimer::singleShot(0, m_window.get(), [this, &cancelledWhileCalibrating] {
            // The button states are taken before the click, because cancelling may change them.
            cancelledWhileCalibrating = !button("cmdCalibrate")->isEnabled() && button("cmdCancel")->isEnabled();
            click("cmdCancel");
        });
        click("cmdCalibrate");
    });
    EXPECT_EQ(m_window->exec(), QDialog::Rejected);
    EXPECT_TRUE(cancelledWhileCalibrating);
    EXPECT_TRUE(m_window->Cancelled());
    EXPECT_EQ(storedCalibration("SIM00001"), std::nullopt);
    EXPECT_EQ(storedCalibration("SIM5"), 7);
}

// Whether a session could open the tester's port now: the calibration's session has closed it.
bool testerPortIsFree()
{
    // Tries the port by really opening it. Every failing step on the way gives false, so a broken
    // lookup fails the test and is not mistaken for a free port.
    ComPtr<ICommsService> comms;
    if (FAILED(CoCreateInstance(CLSID_CommsService, nullptr, CLSCTX_INPROC_SERVER, ICommsService::iid,
                                comms.put_void())))
        return false;
    ComPtr<ICommPortList> ports;
    LONG number = 0;
    if (FAILED(comms->get_Ports(ports.put())) ||
        FAILED(ports->FindPort(Bstr(CVORNInstrument::DeviceID).get(), Bstr(u"").get(), &number)))
        return false;
    ComPtr<IDispatch> opened;
    if (FAILED(ports->Open(number, Bstr(CVORNInstrument::LineSettings).get(), opened.put()))) return false;
    const ComPtr<ICommPort> port = opened.as<ICommPort>();
    // The port is closed again at once, as otherwise this check would itself keep the port from
    // the next session.
    return port && SUCCEEDED(port->Close());
}

// A click made while the session of a finished calibration still leaves remote mode, the moment
// that Calibrate and Save & Close are offered again.
struct ClickWhileEndingCase {
    const char* name;
    // The buttons clicked, one each time the session's end begins.
    std::vector<const char*> clicks;
    // The dialog code that exec() returns; Rejected also means that Cancelled() is expected to be
    // true.
    int result;
    // The value expected under SIM00001, or nullopt if no entry may exist.
    std::optional<std::int32_t> stored;
    // How many calibrations run in all, counted in the log as pairs of IREM and EREM.
    int sessions;
};

void PrintTo(const ClickWhileEndingCase& c, std::ostream* out) { *out << c.name; }

// In the last case the first click starts a second calibration, and the end of that one triggers
// the click on Save, hence two sessions.
const ClickWhileEndingCase click_while_ending_cases[] = {
    {"SaveAndClose", {"cmdSave"}, QDialog::Accepted, 125, 1},
    {"Cancel", {"cmdCancel"}, QDialog::Rejected, std::nullopt, 1},
    {"CalibrateAgainThenSave", {"cmdCalibrate", "cmdSave"}, QDialog::Accepted, 125, 2},
};

class ClickWhileEndingTest : public CalibrateLeadsTest, public ::testing::WithParamInterface<ClickWhileEndingCase> {};

// The window goes only once its session has closed the tester's port, so that whatever comes
// next (the guide's run, the operator's next test) finds the port free; a new calibration
// starts once the last one has ended.
TEST_P(ClickWhileEndingTest, TheWindowGoesAndTheNextSessionStartsOnlyOnceThePortIsFree)
{
    const ClickWhileEndingCase& c = GetParam();
    startTester({"--reading", "410=0.125,0,Ohm"});
    m_window = std::make_unique<FCalibrateLeads>();
    // Index of the next entry in `clicks`, and after the run the number of clicks made.
    std::size_t clicked = 0;
    // `anyButton` starts as true, the failing value, so a state that was never recorded cannot
    // pass.
    struct AtLeaving {
        bool seen = false, anyButton = true;
        QString progress;
    } leaving;
    QStringList commandsAtHide;
    bool portFreeAtHide = false;
    auto* bar = find<QWidget>("xpbProgress");
    ASSERT_NE(bar, nullptr);
    // Calibrate changes state twice in a calibration: disabled at its start, enabled once the
    // result is there. Only the second change leads to a click, and none does once the list is
    // used up.
    EventProbe calibrateOffered(button("cmdCalibrate"), QEvent::EnabledChange, [&] {
        if (!button("cmdCalibrate")->isEnabled() || clicked == c.clicks.size()) return;
        // The index moves on at once, so the next change to enabled takes the next entry. The
        // timer's function copies `name`, as this local is gone by the time it runs.
        const char* name = c.clicks[clicked++];
        // Clicked as a person would, after the window has shown the buttons offered: inside the
        // session's end.
        QTimer::singleShot(0, m_window.get(), [&, name] {
            click(name);
            // Still visible but with Cancel no longer offered: the click has settled how the
            // window ends, and it now waits for the session.
            if (m_window->isVisible() && !button("cmdCancel")->isEnabled()) {
                leaving = {true,
                           button("cmdCalibrate")->isEnabled() || button("cmdSave")->isEnabled() ||
                               serialField()->isEnabled(),
                           bar->isVisible() ? bar->findChild<QLabel*>()->text() : QString()};
                EXPECT_TRUE(layout_check::savePicture(m_window.get(), QStringLiteral("FCalibrateLeads-leaving")));
            }
        });
    });
    // Log and port are looked at in the moment of hiding. After exec() has returned, the session
    // might have ended in the meantime, and the check would say nothing about the order.
    EventProbe hidden(m_window.get(), QEvent::Hide, [&] {
        commandsAtHide = SimulatorLog::commands(m_tester->logFile());
        portFreeAtHide = testerPortIsFree();
    });
    // Starts the first calibration from inside exec(); the later clicks follow from the probe.
    QTimer::singleShot(0, m_window.get(), [this] { click("cmdCalibrate"); });

    EXPECT_EQ(m_window->exec(), c.result);

    // Fewer clicks would mean that Calibrate was not offered again as often as the case expects.
    EXPECT_EQ(clicked, c.clicks.size());
    EXPECT_TRUE(portFreeAtHide) << "the port is still held when the window goes";
    ASSERT_FALSE(commandsAtHide.isEmpty());
    // EREM as the last command shows that the tester was told to leave remote mode before the
    // window went.
    EXPECT_EQ(commandsAtHide.last().toStdString(), "EREM") << commandsAtHide.join(u' ').toStdString();
    EXPECT_EQ(commandsAtHide.count(QStringLiteral("IREM")), c.sessions);
    EXPECT_EQ(commandsAtHide.count(QStringLiteral("EREM")), c.sessions) << "one session after the other";
    EXPECT_EQ(m_window->Cancelled(), c.result == QDialog::Rejected);
    EXPECT_EQ(storedCalibration("SIM00001"), c.stored);
    EXPECT_TRUE(leaving.seen) << "the window waited for the session's end";
    EXPECT_FALSE(leaving.anyButton) << "nothing is offered while the window waits to go";
    EXPECT_EQ(leaving.progress.toStdString(), "Ending the tester's remote mode. Please wait...");
}

INSTANTIATE_TEST_SUITE_P(WhileTheSessionEnds, ClickWhileEndingTest, ::testing::ValuesIn(click_while_ending_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibrateLeadsTest, CancelWhileMeasuringStopsAtTheTestersNextReplyAndEndsTheSession)
{
    startTester({"--reading", "410=0.125,0,Ohm"});
    m_window = std::make_unique<FCalibrateLeads>();
    QStringList commandsAtHide;
    bool portFreeAtHide = false;
    // As above, the state is captured at the moment of hiding, so that a session ending later
    // cannot make the test pass.
    EventProbe hidden(m_window.get(), QEvent::Hide, [&] {
        commandsAtHide = SimulatorLog::commands(m_tester->logFile());
        portFreeAtHide = testerPortIsFree();
    });
    QTimer::singleShot(0, m_window.get(), [this] {
        // Inside the pause before IREM: the tester's answer to it is the last of the measurement.
        QTimer::singleShot(0, m_window.get(), [this] { click("cmdCancel"); });
        click("cmdCalibrate");
    });

    EXPECT_EQ(m_window->exec(), QDialog::Rejected);
    EXPECT_TRUE(m_window->Cancelled());
    EXPECT_TRUE(portFreeAtHide);
    // The whole conversation is compared: no reading is requested after the cancel, and EREM is
    // still sent although the measurement was broken off.
    EXPECT_EQ(commandsAtHide.join(u' ').toStdString(), "IREM STST,210,0 EREM");
    // The 7 loaded at the start is still shown; a finished measurement would have put 125 here.
    EXPECT_EQ(shownValue().toStdString(), "7") << "the measurement was not finished";
    EXPECT_EQ(storedCalibration("SIM00001"), std::nullopt);
}

TEST_F(CalibrateLeadsTest, EscapeCancels)
{
    open();
    // The key goes to the window itself and not to the Cancel button, and has to have the same
    // effect.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    EXPECT_TRUE(m_window->Cancelled());
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(CalibrateLeadsTest, ValueThatCannotBeStoredIsToldAndTheWindowStaysOpen)
{
    startTester({"--reading", "410=0.125,0,Ohm"});
    open();
    click("cmdCalibrate");
    // The workstation's registry cannot be opened from now on: its path names a folder.
    qputenv("VELMO_REGISTRY", m_folder.path().toLocal8Bit());
    QString told;
    // The message box blocks inside the click on Save, so a repeating timer looks for it from
    // within the box's own event loop and closes it; without that the click would not return.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // The calibration window can be the active modal widget too; the cast lets only a message
        // box through.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->accept();
        }
    });
    watcher.start(10);

    click("cmdSave");

    watcher.stop();
    // The valid path has to be back before the store is read below, or the final check could not
    // tell a missing entry from a store that does not open.
    qputenv("VELMO_REGISTRY", storePath().toLocal8Bit());
    EXPECT_TRUE(told.startsWith(QStringLiteral("The calibration value could not be stored"))) << told.toStdString();
    // The window stays open and does not count as cancelled, so the reading is not lost with the
    // failed save.
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_FALSE(m_window->Cancelled());
    EXPECT_EQ(storedCalibration("SIM00001"), std::nullopt);
}

TEST_F(CalibrateLeadsTest, ReadingTooLargeToStoreIsTold)
{
    // 5e9 milliohm is above 2147483647, the largest value of the 32-bit integer that is stored.
    // The reading itself is valid and is shown in full, without an exponent; only saving it fails.
    startTester({"--reading", "410=5e9,0,mOhm"});
    open();
    click("cmdCalibrate");
    EXPECT_EQ(shownValue(), QStringLiteral("5000000000"));
    QString told;
    // Runs in the message box's event loop and closes it. If no box is up, `told` stays empty and
    // the comparison below fails.
    QTimer::singleShot(0, m_window.get(), [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->accept();
        }
    });
    click("cmdSave");
    EXPECT_EQ(told, QStringLiteral("The calibration value is too large to be stored."));
    EXPECT_TRUE(m_window->isVisible());
    // No entry at all may appear, neither a wrapped nor a clipped number.
    EXPECT_EQ(storedCalibration("SIM00001"), std::nullopt);
}

} // namespace
