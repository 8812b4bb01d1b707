// The tester data panel as the test guide's page shows it: the serial numbers listed from the
// registry, the shared tester data or the tester recorded with a result, and the serial number
// chosen from the list or typed and left.
#include "TesterFixture.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "velmoVORN/instrument/XVORNData.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "platform/windowing/WindowHandles.h"
#include "workbench/framework/TestSetup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// Hosts one panel in an active window next to a second field that can take the focus, so that
// tests can type into the panel and leave it. Tests drive m_panel directly and then compare three
// places: the child widgets found by object name, the shared tester data and the registry store.
class DataPanelTest : public TesterFixture {
protected:
    // The base class goes first because it redirects the registry and resets the shared tester
    // data before the panel is created.
    void SetUp() override
    {
        TesterFixture::SetUp();
        m_window = std::make_unique<QWidget>();
        PlugInControl control = XVORNData::create(m_window.get());
        ASSERT_TRUE(control);
        m_panel = query_class<XVORNData>(control.object.get());
        ASSERT_TRUE(m_panel);
        // Somewhere else to put the focus.
        m_elsewhere = new QLineEdit(m_window.get());
        m_elsewhere->setObjectName(QStringLiteral("elsewhere"));
        // The field sits just below the panel, in the 40 extra pixels of window height, so that it
        // is visible and able to take the focus.
        m_elsewhere->move(0, control.widget->height());
        m_window->resize(control.widget->width(), control.widget->height() + 40);
        m_window->show();
        m_window->activateWindow();
        // Qt delivers focus changes only inside the active window, so without this wait
        // typeSerialAndLeave might never make the serial number field lose the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    void TearDown() override
    {
        // The window, and m_elsewhere as its child, are destroyed while the registry is still
        // redirected, so nothing the widgets do on the way out reaches the normal store.
        m_window.reset();
        TesterFixture::TearDown();
    }

    // Matches both widget type and object name at any depth. A missing widget is recorded as a
    // non-fatal failure carrying its name, and null is returned.
    template <class Widget>
    Widget* find(const char* name) const
    {
        auto* widget = m_window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox* serialBox() const { return find<QComboBox>("cboSerial"); }
    QString text(const char* name) const { return find<QLineEdit>(name)->text(); }
    // Reads only the list entries, not the edit field, so a serial number can be on display while
    // this returns an empty list.
    QStringList listed() const
    {
        QStringList entries;
        for (int index = 0; index < serialBox()->count(); ++index) entries << serialBox()->itemText(index);
        return entries;
    }

    // Types text into the serial number field and leaves it, as a person does.
    void typeSerialAndLeave(const QString& serial)
    {
        serialBox()->setFocus();
        // With the whole text selected, the first character replaces it; otherwise NEW1 typed over
        // SIM42 would be added to the old text.
        serialBox()->lineEdit()->selectAll();
        typeInto(serialBox()->lineEdit(), serial);
        // Moving the focus away is what ends the entry; the event loop then runs once so that
        // anything posted by that change is handled before the test checks results.
        m_elsewhere->setFocus();
        QCoreApplication::processEvents();
    }

    // Keys for ASCII characters; the others arrive as an input method commits them.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClicks(field, QString(c));
            else
                field->insert(QString(c));
        }
    }

    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_elsewhere = nullptr;
    ComPtr<XVORNData> m_panel;
};

TEST_F(DataPanelTest, CaptionsAreTranslated)
{
    const std::pair<const char*, const char*> captions[] = {
        {"lblTitle", "MTI Data"},
        {"lblMTIType", "MTI Type:"},
        {"lblSerial", "Serial number:"},
        {"lblFWver", "Firmware version:"},
        {"lblCalib", "Calibration value:"},
    };
    for (const auto& [name, caption] : captions) {
        SCOPED_TRACE(name);
        EXPECT_EQ(find<QLabel>(name)->text(), QString::fromUtf8(caption));
    }
    // QFont::family gives the requested family, not the one resolved, so this holds on machines
    // without Arial Black.
    EXPECT_EQ(find<QLabel>("lblTitle")->font().family(), QStringLiteral("Arial Black"));
}

TEST_F(DataPanelTest, WithoutMTIKeyTheListStaysEmptyAndTheSharedDataShows)
{
    // The value is stored before the tester is selected, so the selection can pick it up. Once the
    // key is deleted, the 25 expected below can only come from the shared data.
    store().setValue(calibrationKey, "SIM42", std::int32_t{25});
    useTester(u"SIM42", u"1.07");
    // A store without the key at all.
    store().deleteKey(calibrationKey);

    m_panel->Initialize(nullptr, nullptr);

    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(serialBox()->currentText(), QStringLiteral("SIM42"));
    EXPECT_EQ(text("txtMTIType"), QStringLiteral("VORN(IN)"));
    EXPECT_EQ(text("txtFwVer"), QStringLiteral("1.07"));
    EXPECT_EQ(text("txtCalib"), QStringLiteral("25"));
}

TEST_F(DataPanelTest, ListHoldsTheStoredSerialNumbersInRegistryOrderOnceEach)
{
    // The names are out of order on purpose: sorting would give ALPHA, SIM10, SIM9 and fail the
    // comparison.
    store().setValue(calibrationKey, "SIM9", std::int32_t{1});
    store().setValue(calibrationKey, "ALPHA", std::int32_t{2});
    store().setValue(calibrationKey, "SIM10", std::int32_t{3});
    m_panel->Initialize(nullptr, nullptr);
    // The second call shows that the list is rebuilt; appending would leave six entries instead of
    // three.
    m_panel->Initialize(nullptr, nullptr);
    EXPECT_EQ(listed(), (QStringList{"SIM9", "ALPHA", "SIM10"}));
}

// A run's instrument list holding tester "REC7" as instrument 2, and a result of status.
struct RecordedRun {
    ComPtr<workbench::TestSetup> setup = make<workbench::TestSetup>();
    ComPtr<CVORNResultData> result = make<CVORNResultData>();

    // Both records carry the same type, serial number, firmware and calibration, and differ only
    // in id and name: 1 is OTHER, 2 is VORN(IN). Which mtiId a test passes therefore decides
    // whether a record of this plug-in is found.
    RecordedRun(LONG status, LONG mtiId)
    {
        ComPtr<IMtiList> list;
        setup->get_Instruments(list.put());
        for (LONG id : {1, 2}) {
            ComPtr<IMtiRecord> record;
            CoCreateInstance(CLSID_MtiRecord, nullptr, CLSCTX_INPROC_SERVER, IMtiRecord::iid, record.put_void());
            record->Initialize(Bstr(id == 2 ? u"VORN(IN)" : u"OTHER").get(), id);
            record->SetData(Bstr(u"VORN(IN) B").get(), Bstr(u"REC7").get(), Bstr(u"2.10").get());
            record->AddProperty(Bstr(u"calib").get(), Bstr(u"31").get());
            list->Add(record.get());
        }
        result->SetStatus(status);
        result->SetMTIID(mtiId);
    }
};

TEST_F(DataPanelTest, ResultRecordedWithAnotherTesterShowsThatTester)
{
    useTester(u"SIM42", u"1.07");
    RecordedRun run(CVORNResultData::Passed, 2);
    m_panel->Initialize(run.result->interface<IResultData>(), run.setup.get());
    EXPECT_EQ(serialBox()->currentText(), QStringLiteral("REC7"));
    EXPECT_EQ(text("txtMTIType"), QStringLiteral("VORN(IN) B"));
    EXPECT_EQ(text("txtFwVer"), QStringLiteral("2.10"));
    EXPECT_EQ(text("txtCalib"), QStringLiteral("31"));
    // Showing a recorded tester must not change the current one, which is still SIM42 although the
    // panel reads REC7.
    EXPECT_EQ(TesterData().SerialNumber(), u"SIM42");
}

TEST_F(DataPanelTest, ResultsThatNameNoRecordedTesterShowTheSharedData)
{
    store().setValue(calibrationKey, "SIM42", std::int32_t{25});
    useTester(u"SIM42", u"1.07");
    struct Case {
        const char* name;
        LONG status;
        LONG mtiId;
        bool withSetup;
    };
    // Each case spoils one condition of the Passed, instrument 2, with setup combination that
    // shows REC7: the status, the record's name, the id (9 is not in the list) or the setup
    // itself.
    constexpr Case cases[] = {
        {"NotRunWithAnInstrument", CVORNResultData::NotRun, 2, true},
        {"InstrumentOfAnotherPlugIn", CVORNResultData::Passed, 1, true},
        {"UnknownInstrument", CVORNResultData::Failed, 9, true},
        {"NoSetup", CVORNResultData::Passed, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedRun run(c.status, c.mtiId);
        m_panel->Initialize(run.result->interface<IResultData>(), c.withSetup ? run.setup.get() : nullptr);
        EXPECT_EQ(serialBox()->currentText(), QStringLiteral("SIM42"));
        EXPECT_EQ(text("txtFwVer"), QStringLiteral("1.07"));
        EXPECT_EQ(text("txtCalib"), QStringLiteral("25"));
    }
}

TEST_F(DataPanelTest, TypingANewSerialNumberMakesItCurrentWithZeroAndStoresIt)
{
    store().setValue(calibrationKey, "SIM42", std::int32_t{25});
    useTester(u"SIM42", u"1.07");
    m_panel->Initialize(nullptr, nullptr);

    typeSerialAndLeave(QStringLiteral("NEW1"));

    EXPECT_EQ(TesterData().SerialNumber(), u"NEW1");
    EXPECT_EQ(TesterData().CalibValue(), 0);
    // The 1.07 belonged to SIM42, so it must not be carried over to the newly typed serial number.
    EXPECT_EQ(TesterData().FirmwareVersion(), u"");
    EXPECT_EQ(text("txtCalib"), QStringLiteral("0"));
    EXPECT_EQ(text("txtFwVer"), QString());
    // The zero is stored as soon as the field is left, which is why the next Initialize lists NEW1
    // behind SIM42.
    EXPECT_EQ(storedCalibration("NEW1"), 0);
    EXPECT_EQ(lastSerial(), "NEW1");
    m_panel->Initialize(nullptr, nullptr);
    EXPECT_EQ(listed(), (QStringList{"SIM42", "NEW1"}));
}

TEST_F(DataPanelTest, TypingAStoredSerialNumberShowsItsValueUnchanged)
{
    store().setValue(calibrationKey, "SIM42", std::int32_t{25});
    // A negative value differs from the 0 given to a new serial number, so overwriting the stored
    // entry would be noticed.
    store().setValue(calibrationKey, "SIM43", std::int32_t{-4});
    useTester(u"SIM42");
    m_panel->Initialize(nullptr, nullptr);

    typeSerialAndLeave(QStringLiteral("SIM43"));

    EXPECT_EQ(TesterData().SerialNumber(), u"SIM43");
    EXPECT_EQ(text("txtCalib"), QStringLiteral("-4"));
    EXPECT_EQ(storedCalibration("SIM43"), -4);
}

TEST_F(DataPanelTest, LeavingTheFieldUnchangedChangesNothing)
{
    useTester(u"SIM42", u"1.07");
    m_panel->Initialize(nullptr, nullptr);
    // SIM42 has no stored value here, so treating the retyped text as a new entry would store 0
    // and clear the firmware version; both checks below would then fail.
    typeSerialAndLeave(QStringLiteral("SIM42"));
    EXPECT_EQ(TesterData().FirmwareVersion(), u"1.07");
    EXPECT_EQ(storedCalibration("SIM42"), std::nullopt);
}

TEST_F(DataPanelTest, SerialNumbersAreStoredAndListedExactlyAsTyped)
{
    m_panel->Initialize(nullptr, nullptr);
    // The serial number serves as a value name in the store, so characters that paths, quoting or
    // patterns might treat specially have to survive. The last letter takes the insert route of
    // typeInto, and toStdString looks it up as UTF-8.
    const QString serial = QStringLiteral("SN\\01 'x\";%_ü");
    typeSerialAndLeave(serial);
    EXPECT_EQ(storedCalibration(serial.toStdString()), 0);
    m_panel->Initialize(nullptr, nullptr);
    EXPECT_EQ(listed(), QStringList{serial});
}

TEST_F(DataPanelTest, ChoosingAListedSerialNumberSelectsItsCalibration)
{
    store().setValue(calibrationKey, "SIM42", std::int32_t{25});
    store().setValue(calibrationKey, "SIM43", std::int32_t{70});
    useTester(u"SIM42");
    m_panel->Initialize(nullptr, nullptr);

    serialBox()->setFocus();
    // Two presses end on SIM43, the last of two entries, whether the box starts before the first
    // entry or on it, because Down stops at the end of the list.
    QTest::keyClick(serialBox(), Qt::Key_Down);
    QTest::keyClick(serialBox(), Qt::Key_Down);

    EXPECT_EQ(serialBox()->currentText(), QStringLiteral("SIM43"));
    EXPECT_EQ(TesterData().SerialNumber(), u"SIM43");
    EXPECT_EQ(text("txtCalib"), QStringLiteral("70"));
    EXPECT_EQ(lastSerial(), "SIM43");
}

TEST_F(DataPanelTest, RefreshShowsTheSharedDataAndBackColorAndHandleAnswer)
{
    useTester(u"SIM42", u"1.07");
    m_panel->Refresh();
    EXPECT_EQ(serialBox()->currentText(), QStringLiteral("SIM42"));
    // Changing the shared data does not by itself count as an update of the panel; the test calls
    // Refresh before it expects 1.08.
    TesterData().FirmwareVersion(u"1.08");
    m_panel->Refresh();
    EXPECT_EQ(text("txtFwVer"), QStringLiteral("1.08"));

    m_panel->BackColor(0x00FF0000); // blue in the 0x00BBGGRR form
    EXPECT_EQ(m_panel->BackColor(), 0x00FF0000);
    // The high byte FF is blue in that form, so reading the bytes as RRGGBB would give red and
    // fail here.
    EXPECT_EQ(m_panel->widget()->palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_EQ(windowing::widgetOf(m_panel->hWnd()), m_panel->widget());
}

} // namespace
