// The host's limit editor as the limit data opens it (CreateDialog): one row a standard with the
// defined key, caption and offered units, edits written straight back to the standards' limit
// entries, refused texts, a standard that has no entry of the key yet, and the lock.
#include "FakeElement.h"
#include "QtPrinters.h"
#include "RecordingCallBack.h"
#include "TextArgument.h"
#include "WindowChecks.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/DispatchTable.h"
#include "platform/automation/Variant.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/FElementSetup.h"
#include "workbench/controls/LimitView.h"
#include "workbench/framework/Limit.h"
#include "workbench/framework/Standard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

using workbench::LimitView;

// The limit data of a test whose expected unit is "Ohm", with two standards made through
// CreateStandard and a third one that has no entry of the plug-in's key, opened in its dialog and
// docked into a shown host window.
class LimitEditor : public testing::Test {
protected:
    // The owner's unit and all three standards are in place before CreateDialog, so the rows are
    // there when a test starts. gtest's fatal assertions cannot be used in a constructor, so these
    // are EXPECT checks and a failed step does not stop the ones after it.
    LimitEditor()
    {
        m_owner->setUnits(u"Ohm");
        m_limits->SetOwner(m_owner->interface<IRecordOwner>());
        addStandard(u"EN 62353");
        addStandard(u"IEC 60601-1");
        ComPtr<IStandardCollection> standards;
        EXPECT_EQ(m_limits->get_Standards(standards.put()), S_OK);
        // Added through the collection and not through CreateStandard, so nothing gives this
        // standard an entry of the key. It becomes the third row, row 2.
        m_bare = make<workbench::Standard>(u"VDE 0751", u"Repeat tests", 1);
        EXPECT_EQ(standards->Add(m_bare.get()), S_OK);

        EXPECT_EQ(m_limits->CreateDialog(m_dialog.put()), S_OK);
        m_setup = query_class<FElementSetup>(m_dialog.get());
        m_host.resize(900, 400);
        m_host.show();
        m_host.activateWindow();
        // Showing and activating are only requests to the window system. The wait matters because
        // typed keys need a window that has the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_host));
        EXPECT_EQ(m_dialog->Dock(windowing::handleOf(&m_host)), S_OK);
        EXPECT_EQ(m_dialog->Move(0, 0, 13000, 5000), S_OK);
        EXPECT_EQ(m_dialog->Show(0), S_OK);
        // The table is found by its object name among the children of the host window, which works
        // only once the dialog is docked there. It stays null when the name is not found.
        m_table = m_host.findChild<QTableWidget*>(QStringLiteral("grdLimits"));
    }
    // The body runs before any member is destroyed, so the dialog is unloaded while its host
    // window and the limit data still exist. Only then is the link to the owner cut.
    ~LimitEditor() override
    {
        ignore_failure(m_dialog->Unload());
        m_limits->SetOwner(nullptr);
    }

    void addStandard(std::u16string_view name)
    {
        TextArgument alpha(name);
        TextArgument complete(u"Complete name");
        ComPtr<IStandard> standard;
        EXPECT_EQ(m_limits->CreateStandard(alpha.get(), complete.get(), standard.put()), S_OK);
    }

    // The entry of the plug-in's key in the standard of a row.
    ComPtr<workbench::Limit> limitOfRow(int row)
    {
        // The standards are asked for anew on each call, so a test sees what the editor has
        // written to the data and not what the table shows.
        ComPtr<IStandardCollection> standards;
        EXPECT_EQ(m_limits->get_Standards(standards.put()), S_OK);
        ComPtr<IStandard> standard;
        // Find counts from 1 and table rows from 0: row 2 asks for position 3, the standard
        // without an entry.
        EXPECT_EQ(standards->Find(row + 1, nullptr, nullptr, standard.put()), S_OK);
        const ComPtr<workbench::Standard> own = query_class<workbench::Standard>(standard.get());
        for (const ComPtr<workbench::Limit>& limit : own->limits())
            if (limit->key() == CVORNMeasurement::NoLimitKey) return limit;
        // An empty pointer means that the standard has no entry of the key. Two tests rely on
        // telling this apart from an entry without limits.
        return {};
    }

    void typeInto(int row, int column, const QString& text) { typeIntoCell(m_table, row, column, text); }

    QString cellText(int row, int column) { return m_table->item(row, column)->text(); }
    // The unit cell holds a combo box and not item text. The cast gives null when the cell has no
    // widget or one of another type.
    QComboBox* unitsOfRow(int row) { return qobject_cast<QComboBox*>(m_table->cellWidget(row, LimitView::UnitColumn)); }

    ComPtr<FakeElement> m_owner = FakeElement::test(410);
    ComPtr<CVORNLimitData> m_limits = make<CVORNLimitData>();
    // Kept so that a test can count the entries of this standard directly, whatever their key.
    ComPtr<workbench::Standard> m_bare;
    ComPtr<IDialog> m_dialog;
    ComPtr<FElementSetup> m_setup;
    // Declared after the COM pointers and so destroyed before them. The table below is a child of
    // this window and is not owned by the fixture.
    QWidget m_host;
    QTableWidget* m_table = nullptr;
};

TEST_F(LimitEditor, ShowsOneRowAStandardWithTheDefinedKeyCaptionAndUnits)
{
    ASSERT_TRUE(m_setup);
    ASSERT_NE(m_table, nullptr);
    ASSERT_EQ(m_table->rowCount(), 3);
    const char* const names[] = {"EN 62353", "IEC 60601-1", "VDE 0751"};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(names[row]);
        EXPECT_EQ(cellText(row, LimitView::StandardColumn), QString::fromLatin1(names[row]));
        EXPECT_FALSE(m_table->item(row, LimitView::StandardColumn)->toolTip().isEmpty()) << "the complete name";
        EXPECT_EQ(cellText(row, LimitView::KeyColumn), QStringLiteral("NO LIMIT KEY"));
        EXPECT_EQ(cellText(row, LimitView::CaptionColumn), QStringLiteral("VORN test"));
        ASSERT_NE(unitsOfRow(row), nullptr);
        EXPECT_EQ(unitsOfRow(row)->currentText(), QStringLiteral("Ohm"));
        EXPECT_EQ(unitsOfRow(row)->count(), 2) << "the expected unit and %";
        EXPECT_EQ(unitsOfRow(row)->itemText(1), QStringLiteral("%"));
        EXPECT_TRUE(cellText(row, LimitView::HighColumn).isEmpty());
    }
    EXPECT_EQ(m_table->horizontalHeaderItem(LimitView::HighColumn)->text(), QStringLiteral("High limit"));
    // Row 2 shows key, caption and unit although its standard has no entry, so these come from the
    // definition. Only an edit may create the entry.
    EXPECT_FALSE(limitOfRow(2)) << "showing a standard adds no entry to it";
}

TEST_F(LimitEditor, WritesEditedLimitsBackAndRefusesWhatIsNoLimit)
{
    struct Case {
        const char* name;
        QString typed;
        QString shown;
        std::optional<float> stored;
        bool toldChange;
    };
    // The cases run in this order on one cell and build on each other: "abc" and "1e39" show 12.5
    // because the second case stored it. 1e39 is a valid double but exceeds the largest float,
    // about 3.4e38. An accepted 0.3 is shown again without its leading zero.
    const Case cases[] = {
        {"a limit", QStringLiteral("0.3"), QStringLiteral(".3"), 0.3f, true},
        {"a larger limit", QStringLiteral("12.5"), QStringLiteral("12.5"), 12.5f, true},
        {"text that is no number keeps the stored limit", QStringLiteral("abc"), QStringLiteral("12.5"), 12.5f, false},
        {"beyond the single range keeps the stored limit", QStringLiteral("1e39"), QStringLiteral("12.5"), 12.5f, false},
        {"an empty cell clears the limit", QString(), QString(), std::nullopt, true},
    };
    const ComPtr<RecordingCallBack> callBack = make<RecordingCallBack>();
    ASSERT_EQ(m_dialog->putref_CallBack(callBack.get()), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting from the events before the edit checks each case by itself. The total goes 1,
        // 2, stays at 2 for both refused texts and ends at 3 when the limit is cleared.
        const std::size_t told = callBack->events.size();
        typeInto(0, LimitView::HighColumn, c.typed);
        EXPECT_EQ(cellText(0, LimitView::HighColumn), c.shown);
        EXPECT_EQ(limitOfRow(0)->high(), c.stored);
        EXPECT_EQ(callBack->events.size(), told + (c.toldChange ? 1 : 0));
        if (c.toldChange) {
            EXPECT_EQ(callBack->events.back(), "Change");
        }
    }
    EXPECT_FALSE(limitOfRow(1)->high()) << "the other standards keep their limits";
}

TEST_F(LimitEditor, TheUnitIsChosenFromTheUnitsOffered)
{
    // Setting the index in code emits currentIndexChanged but not activated, which Qt keeps for
    // choices made by the user. The editor has to store the unit on the former for this to pass.
    unitsOfRow(1)->setCurrentIndex(1);
    EXPECT_EQ(limitOfRow(1)->unit(), u"%");
    EXPECT_EQ(limitOfRow(0)->unit(), u"Ohm");
}

TEST_F(LimitEditor, AStandardWithoutAnEntryOfTheKeyGetsOneWhenEdited)
{
    typeInto(2, LimitView::LowColumn, QStringLiteral("207"));
    const ComPtr<workbench::Limit> made = limitOfRow(2);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->low(), 207.0f);
    EXPECT_FALSE(made->high());
    EXPECT_EQ(made->unit(), u"Ohm");
    // Exactly one entry, seen through the test's own pointer: the edit changed the very object
    // that was added to the collection. The high limit stays unset and the unit is the owner's
    // expected one.
    EXPECT_EQ(m_bare->limits().size(), 1u);
}

TEST_F(LimitEditor, LockedRefusesEditsUntilUnlocked)
{
    ASSERT_EQ(m_dialog->put_Locked(VARIANT_TRUE), S_OK);
    // Starts as the opposite of the expected answer, so a getter that writes nothing would be
    // noticed.
    VARIANT_BOOL locked = VARIANT_FALSE;
    EXPECT_EQ(m_dialog->get_Locked(&locked), S_OK);
    EXPECT_EQ(locked, VARIANT_TRUE);
    EXPECT_EQ(m_table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(unitsOfRow(0)->isEnabled());

    ASSERT_EQ(m_dialog->put_Locked(VARIANT_FALSE), S_OK);
    // Typing after the unlock proves that the edit triggers came back, not just that the flag was
    // reset.
    typeInto(0, LimitView::HighColumn, QStringLiteral("1"));
    EXPECT_EQ(limitOfRow(0)->high(), 1.0f);
    EXPECT_TRUE(unitsOfRow(0)->isEnabled());
}

TEST(LimitEditorAlone, DefineLimitIsReachedLateBoundAndAnswersNothingElse)
{
    ComPtr<XLimitView> view;
    ASSERT_EQ(CoCreateInstance(CLSID_XLimitView, nullptr, CLSCTX_INPROC_SERVER, XLimitView::iid, view.put_void()), S_OK);
    const ComPtr<IDispatch> late = view.as<IDispatch>();
    ASSERT_EQ(automation::invokeMethod(late.get(), DISPID_XLimitView_DefineLimit,
                                       {Variant(u"KEY"), Variant(u"Caption"), Variant(u"V"), Variant(u"V;%;mA")}),
              S_OK);
    // The number after DefineLimit belongs to no member, so the call must be refused as unknown.
    // The next check passes one argument of four, which must fail as a missing argument.
    EXPECT_EQ(automation::invokeMethod(late.get(), DISPID_XLimitView_DefineLimit + 1, {}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(automation::invokeMethod(late.get(), DISPID_XLimitView_DefineLimit, {Variant(u"KEY")}),
              DISP_E_PARAMNOTOPTIONAL);

    // Without limit data the table is empty, and Initialize with anything else keeps it so.
    const ComPtr<ICustomControl> control = view.as<ICustomControl>();
    // An integer is not limit data, yet Initialize answers S_OK, so a caller cannot tell from the
    // result whether rows were made.
    EXPECT_EQ(control->Initialize(*Variant(std::int32_t{3}).get()), S_OK);
    LONG handle = 0;
    ASSERT_EQ(control->get_hWnd(&handle), S_OK);
    const auto* table = windowing::widgetOf(handle)->findChild<QTableWidget*>(QStringLiteral("grdLimits"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 0);
}

} // namespace
