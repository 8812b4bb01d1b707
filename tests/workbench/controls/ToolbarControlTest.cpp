// The host's toolbar as the test guide uses it: placed on a window by its handle, driven through
// its buttons, keys and context menu as a person would, and through its interface as the window
// does.
#include "ControlTestSupport.h"

#include "workbench/controls/CommandBar.h"
#include "workbench/controls/TgToolbar.h"

#include "platform/automation/Bstr.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowCalls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using controls_test::RecordingSink;
using controls_test::StandardsSetup;
using workbench::CommandBar;
using workbench::TgToolbar;

namespace {

using Clicks = std::vector<std::pair<LONG, bool>>;

// The commands clickable() tries. 900 exists only after setUpAsGuide has added it; a command
// without a button is skipped.
constexpr int kAllCommands[] = {101, 102, 103, 201, 202, 301, 302, 501, 900};

// Places a toolbar on a host window as the guide does and records its events in a sink. Tests act
// through real clicks and keys or through the interface, then compare the recorded list.
class ToolbarTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_host = std::make_unique<QWidget>();
        m_host->setObjectName(QStringLiteral("frmHost"));
        LONG handle = 0;
        ASSERT_EQ(m_toolbar->get_hWnd(&handle), S_OK);
        ASSERT_NE(SetParent(handle, windowing::handleOf(m_host.get())), -1);
        ASSERT_EQ(m_bar()->parentWidget(), m_host.get());
        const QSize design = windowing::twipsSize(8880, 5595, m_host.get());
        // 8880 twips are 592 pixels at 96 dpi, which can be less than the bar needs. The host is
        // made at least as wide as the bar's minimum so that its buttons can be reached.
        m_host->resize(std::max(design.width(), m_bar()->minimumSizeHint().width()), design.height());
        ASSERT_EQ(m_toolbar->putref_EventSink(m_sink.get()), S_OK);
        m_host->show();
        m_host->activateWindow();
        // Key events need the active window, so no test starts before the host has become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_host.get()));
    }

    // Takes the sink away before the members are destroyed. This must succeed even when the host
    // window and the bar with it have already gone, as in the test that resets m_host.
    void TearDown() override { ASSERT_EQ(m_toolbar->putref_EventSink(nullptr), S_OK); }

    // Null once the host window has been destroyed, because the bar is its child.
    CommandBar* m_bar() const { return m_toolbar->bar(); }
    // Buttons are named after their command, so 202 is found as cmd202. A command the bar does not
    // have gives null.
    QPushButton* button(int id) const { return m_bar()->findChild<QPushButton*>(QStringLiteral("cmd%1").arg(id)); }

    // As the test guide sets the toolbar up.
    void setUpAsGuide(LONG mask)
    {
        // The mask is a copy, as SetupButtons writes the applied value back through the pointer.
        ASSERT_EQ(m_toolbar->SetupButtons(&mask, 3), S_OK);
        const Bstr calibrate(u"Calibrate...");
        ASSERT_EQ(m_toolbar->AddCommand(900, calibrate.get()), S_OK);
        ASSERT_EQ(m_toolbar->SetCommandLayout(900, 76, 8), S_OK);
        ComPtr<ITgButton> hidden;
        ASSERT_EQ(m_toolbar->get_Button(501, hidden.put()), S_OK);
        // An unknown identifier also answers S_OK, with a null button, so the result code alone is
        // not enough.
        ASSERT_TRUE(hidden);
        // From here on 501 is missing from what can be clicked and from the context menu.
        ASSERT_EQ(hidden->put_Visible(VARIANT_FALSE), S_OK);
    }

    void setStatus(SHORT status)
    {
        ComPtr<ITgStatusPanel> panel;
        ASSERT_EQ(m_toolbar->get_StatusPanel(panel.put()), S_OK);
        ASSERT_EQ(panel->put_Status(status), S_OK);
    }

    // The commands a person can click now: each button is clicked, and those that raised a click
    // are answered.
    std::set<int> clickable()
    {
        // Tries real clicks instead of asking isEnabled(), so a button counts only when its event
        // reaches the sink. The sink merely records, so no command is carried out.
        std::set<int> found;
        for (const int id : kAllCommands) {
            QPushButton* b = button(id);
            if (!b || !b->isVisible()) continue;
            // Emptied before each click, so that what is found afterwards comes from this button.
            m_sink->clicks.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            if (!m_sink->clicks.empty()) found.insert(id);
        }
        // Leaves the sink empty for the comparisons the caller makes next.
        m_sink->clicks.clear();
        return found;
    }

    // Declared first and so destroyed last: the fixture lets go of the toolbar while the window
    // that holds its bar still exists.
    std::unique_ptr<QWidget> m_host;
    ComPtr<TgToolbar> m_toolbar = make<TgToolbar>();
    ComPtr<RecordingSink> m_sink = make<RecordingSink>();
};

// Checks both answers of SetupButtons: the buttons it shows and the mask it writes back.
TEST_F(ToolbarTest, TheOptionMaskOffersSkipNotApplicableAndNavigation)
{
    struct Case {
        LONG mask;
        LONG applied;
        bool skip, notApplicable, navigation;
    };
    // Bit 1 offers skip, bit 2 not applicable and bit 4 navigation, so 5 = 1 + 4 shows skip and
    // navigation. Higher bits are dropped: 15 and -1, which has all bits set, both come back as 7.
    constexpr Case cases[] = {
        {7, 7, true, true, true},    {5, 5, true, false, true},  {6, 6, false, true, true},
        {4, 4, false, false, true},  {3, 3, true, true, false},  {0, 0, false, false, false},
        {-1, 7, true, true, true},   {8 + 7, 7, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask);
        LONG mask = c.mask;
        ASSERT_EQ(m_toolbar->SetupButtons(&mask, 3), S_OK);
        EXPECT_EQ(mask, c.applied);
        EXPECT_EQ(button(302)->isVisible(), c.skip);
        EXPECT_EQ(button(301)->isVisible(), c.notApplicable);
        EXPECT_EQ(button(102)->isVisible(), c.navigation);
        EXPECT_EQ(button(103)->isVisible(), c.navigation);
        // These four do not depend on the mask. 501 is visible here because this test does not use
        // setUpAsGuide, which hides it.
        for (const int always : {101, 201, 202, 501}) EXPECT_TRUE(button(always)->isVisible()) << always;
    }
}

// The run state limits the commands: during a run, state 1, just 101 and stop are left. In states
// 0 and 2 the full idle set is back.
TEST_F(ToolbarTest, TheRunStateDecidesWhatCanBeClicked)
{
    setUpAsGuide(7);
    // Leaves out 201, which has nothing to stop, and 501, which setUpAsGuide has hidden.
    const std::set<int> idle = {101, 102, 103, 202, 301, 302, 900};
    struct Case {
        LONG state;
        std::set<int> clickable;
    };
    // Ends with state 0, which the check after the refused value 3 relies on. It also covers the
    // way back from 2 to 0.
    const Case cases[] = {{0, idle}, {1, {101, 201}}, {2, idle}, {0, idle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "run state " << c.state);
        ASSERT_EQ(m_toolbar->put_RunState(c.state), S_OK);
        EXPECT_EQ(clickable(), c.clickable);
    }
    EXPECT_EQ(m_toolbar->put_RunState(3), E_INVALIDARG);
    EXPECT_EQ(m_bar()->runState(), 0);

    // A command the window disabled stays disabled when the run state allows it again.
    ComPtr<ITgButton> calibrate;
    ASSERT_EQ(m_toolbar->get_Button(900, calibrate.put()), S_OK);
    ASSERT_EQ(calibrate->put_Enabled(VARIANT_FALSE), S_OK);
    // Goes through a run and out again, the point where the bar enables its commands. The window's
    // own choice must be kept apart from the run state, and a command is usable only when both
    // allow it.
    ASSERT_EQ(m_toolbar->put_RunState(1), S_OK);
    ASSERT_EQ(m_toolbar->put_RunState(2), S_OK);
    EXPECT_FALSE(clickable().contains(900));
    ASSERT_EQ(calibrate->put_Enabled(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(clickable().contains(900));
}

// Next appears only in run state 2 with status 1 or 2. So {2, 1} gives "&Next" and True, while {2,
// 3} and {0, 1} give "&Run" and False.
TEST_F(ToolbarTest, RunReadsNextAndCarriesTheFlagWhilePassedOrFailedIsShown)
{
    setUpAsGuide(7);
    struct Case {
        LONG state;
        SHORT status;
        bool next;
    };
    constexpr Case cases[] = {{2, 1, true},  {2, 2, true},  {2, 0, false}, {2, 3, false},
                              {2, 4, false}, {0, 1, false}, {0, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "run state " << c.state << ", status " << c.status);
        ASSERT_EQ(m_toolbar->put_RunState(c.state), S_OK);
        setStatus(c.status);
        EXPECT_EQ(button(202)->text(), c.next ? QStringLiteral("&Next") : QStringLiteral("&Run"));
        QTest::mouseClick(button(202), Qt::LeftButton);
        // Compares the whole list, so a second event from the same click would fail as well.
        EXPECT_EQ(m_sink->clicks, (Clicks{{202, c.next}}));
        m_sink->clicks.clear();
    }
    // Every other command carries False, also while run reads next.
    ASSERT_EQ(m_toolbar->put_RunState(2), S_OK);
    setStatus(1);
    QTest::mouseClick(button(103), Qt::LeftButton);
    QTest::mouseClick(button(900), Qt::LeftButton);
    EXPECT_EQ(m_sink->clicks, (Clicks{{103, false}, {900, false}}));
}

// The word needs both run state 2 and a status from 1 to 4. Status 7 has no word, and a known
// status in state 0 or 1 stays hidden.
TEST_F(ToolbarTest, TheStatusPanelShowsTheStatusAsAColouredWordInRunStateTwo)
{
    struct Case {
        LONG state;
        SHORT status;
        const char* word;
    };
    // A null word means the label must be hidden; its text is then not looked at.
    constexpr Case cases[] = {{2, 1, "Passed"},  {2, 2, "Failed"}, {2, 3, "Not applicable"}, {2, 4, "Aborted"},
                              {2, 0, nullptr},   {2, 7, nullptr},  {0, 1, nullptr},          {1, 2, nullptr}};
    auto* word = m_bar()->findChild<QLabel*>(QStringLiteral("lblStatusWord"));
    ASSERT_TRUE(word);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "run state " << c.state << ", status " << c.status);
        ASSERT_EQ(m_toolbar->put_RunState(c.state), S_OK);
        setStatus(c.status);
        EXPECT_EQ(word->isVisible(), c.word != nullptr);
        if (c.word) {
            EXPECT_EQ(word->text(), QString::fromLatin1(c.word));
        }
    }
    ComPtr<ITgStatusPanel> panel;
    ASSERT_EQ(m_toolbar->get_StatusPanel(panel.put()), S_OK);
    const Bstr text(u"Performing safety test. Please wait...");
    ASSERT_EQ(panel->put_Text(text.get()), S_OK);
    auto* shown = m_bar()->findChild<QLabel*>(QStringLiteral("lblStatusText"));
    EXPECT_EQ(shown->text(), QStringLiteral("Performing safety test. Please wait..."));
    // Makes the bar as narrow as it may be, and the text below is repeated four times, so it
    // cannot fit and has to be cut.
    m_host->resize(m_bar()->minimumSizeHint().width(), m_host->height());
    const QString longText = QStringLiteral("A status text far longer than the place the bar has for it. ").repeated(4);
    const Bstr longer(longText.toStdU16String());
    ASSERT_EQ(panel->put_Text(longer.get()), S_OK);
    // The cut text ends with the ellipsis character, and the tooltip keeps the full text so that
    // nothing is lost to the reader.
    EXPECT_TRUE(shown->text().endsWith(QChar(0x2026))) << shown->text().toStdString();
    EXPECT_EQ(shown->toolTip(), longText);
    // A null string counts as empty text, as is usual for a BSTR.
    ASSERT_EQ(panel->put_Text(nullptr), S_OK);
    EXPECT_TRUE(shown->text().isEmpty());
}

// Visible and active are two switches. The test turns both on, sees the bar move, and expects it
// hidden and back at 0 after both are off.
TEST_F(ToolbarTest, TheIndicatorIsABusyBarSwitchedOnForARun)
{
    auto* busy = m_bar()->findChild<QProgressBar*>(QStringLiteral("pgbActivity"));
    ASSERT_TRUE(busy);
    EXPECT_FALSE(busy->isVisible());
    ComPtr<ITgIndicator> indicator;
    ASSERT_EQ(m_toolbar->get_Indicator(indicator.put()), S_OK);
    ASSERT_EQ(indicator->put_Visible(VARIANT_TRUE), S_OK);
    ASSERT_EQ(indicator->put_Active(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(m_bar()->isIndicatorActive());
    const int first = busy->value();
    // Handles events while it waits, so a timer can move the bar. It returns at the first change
    // and gives up after 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return busy->value() != first; }, 5000)) << "an active bar moves";
    ASSERT_EQ(indicator->put_Active(VARIANT_FALSE), S_OK);
    ASSERT_EQ(indicator->put_Visible(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(busy->isVisible());
    EXPECT_FALSE(m_bar()->isIndicatorActive());
    EXPECT_EQ(busy->value(), 0);
}

// The keys are sent to the host window and not to the bar, so they must work without a button
// having the focus.
TEST_F(ToolbarTest, KeysRunStopAndMoveOnOnlyWhileTheirCommandCanBeUsed)
{
    setUpAsGuide(7);
    struct Case {
        const char* label;
        LONG state;
        SHORT status;
        Qt::Key key;
        Clicks expected;
    };
    // After a pass, Enter acts like the Next button and carries True, while F5 runs the same test
    // again and carries False. An empty list means the key must raise nothing in that state.
    const Case cases[] = {
        {"Enter runs", 0, 0, Qt::Key_Return, {{202, false}}},
        {"keypad Enter runs", 0, 0, Qt::Key_Enter, {{202, false}}},
        {"Enter moves on after a pass", 2, 1, Qt::Key_Return, {{202, true}}},
        {"F5 runs again after a pass", 2, 1, Qt::Key_F5, {{202, false}}},
        {"F5 runs", 0, 0, Qt::Key_F5, {{202, false}}},
        {"Esc stops a run", 1, 0, Qt::Key_Escape, {{201, false}}},
        {"Esc does nothing when idle", 0, 0, Qt::Key_Escape, {}},
        {"Enter does nothing during a run", 1, 0, Qt::Key_Return, {}},
        {"F5 does nothing during a run", 1, 0, Qt::Key_F5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(m_toolbar->put_RunState(c.state), S_OK);
        setStatus(c.status);
        // Emptied after the state and status are set, so that just the key's own events are
        // compared.
        m_sink->clicks.clear();
        QTest::keyClick(m_host.get(), c.key);
        EXPECT_EQ(m_sink->clicks, c.expected);
    }
    // The tooltips have to name the keys, or a person would not learn of them.
    EXPECT_TRUE(button(202)->toolTip().contains(QStringLiteral("F5")));
    EXPECT_TRUE(button(201)->toolTip().contains(QStringLiteral("Esc")));
}

TEST_F(ToolbarTest, TheContextMenuOffersTheSameCommands)
{
    // Mask 5 leaves out the bit for not applicable, so 301 is not offered, in the menu as on the
    // bar.
    setUpAsGuide(5);
    ASSERT_EQ(m_toolbar->put_RunState(1), S_OK);
    // The call must return while the menu is still open, as the lines below read and use it. In
    // run state 1 the menu still lists the commands that cannot be used, but disabled.
    ASSERT_EQ(m_toolbar->ShowContextMenu(), S_OK);
    QMenu* menu = m_bar()->findChild<QMenu*>(QStringLiteral("mnuToolbar"));
    ASSERT_TRUE(menu);
    std::set<QString> listed;
    std::set<QString> enabled;
    for (QAction* action : menu->actions()) {
        listed.insert(action->objectName());
        if (action->isEnabled()) enabled.insert(action->objectName());
    }
    EXPECT_EQ(listed, (std::set<QString>{"mnu101", "mnu102", "mnu103", "mnu201", "mnu202", "mnu302", "mnu900"}))
        << "the hidden 501 and the not offered 301 are left out";
    EXPECT_EQ(enabled, (std::set<QString>{"mnu101", "mnu201"}));
    // Triggering a disabled action does nothing in Qt, so this works because stop is enabled
    // during a run. It must reach the sink just as a button's click does.
    for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("mnu201")) action->trigger();
    EXPECT_EQ(m_sink->clicks, (Clicks{{201, false}}));
    // An open popup takes the input of the application, so it is closed before the window is torn
    // down.
    menu->close();
}

// The choice stays hidden, and its object null, until a run setup brings standards. After that the
// first one is chosen at once, and a change by key is told once more.
TEST_F(ToolbarTest, TheStandardChoiceListsTheRunsSelectedStandards)
{
    ComPtr<ITgStandardChoice> none;
    ASSERT_EQ(m_toolbar->get_ChosenStandard(none.put()), S_OK);
    EXPECT_FALSE(none) << "no standards, no choice";
    auto* choice = m_bar()->findChild<QComboBox*>(QStringLiteral("cboStandard"));
    EXPECT_FALSE(choice->isVisible());

    const auto setup = make<StandardsSetup>(std::vector<std::pair<QString, QString>>{
        {"EN 62353", "Recurrent test and test after repair"}, {"VDE 0701", "Repair of electrical appliances"}});
    // No test is needed for this; the setup alone supplies the standards.
    ASSERT_EQ(m_toolbar->AttachTest(nullptr, setup.get()), S_OK);
    EXPECT_EQ(m_sink->standardChoices, 1) << "the first standard is chosen from the start";
    ASSERT_TRUE(choice->isVisible());
    ASSERT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->itemText(1), QStringLiteral("VDE 0701"));
    EXPECT_EQ(choice->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("Repair of electrical appliances"));

    choice->setFocus();
    // Moves the focused box from the first entry to the second, which raises the second event and
    // changes what get_ChosenStandard answers.
    QTest::keyClick(choice, Qt::Key_Down);
    EXPECT_EQ(m_sink->standardChoices, 2);
    ComPtr<ITgStandardChoice> chosen;
    ASSERT_EQ(m_toolbar->get_ChosenStandard(chosen.put()), S_OK);
    ASSERT_TRUE(chosen);
    Bstr alpha;
    Bstr complete;
    ASSERT_EQ(chosen->get_AlphaName(alpha.put()), S_OK);
    ASSERT_EQ(chosen->get_CompleteName(complete.put()), S_OK);
    EXPECT_EQ(alpha.view(), u"VDE 0701");
    EXPECT_EQ(complete.view(), u"Repair of electrical appliances");
}

// Resizes the host and doubles the font; the bar must follow the bottom edge in both cases and
// report the change of its own height.
TEST_F(ToolbarTest, TheBarKeepsToTheBottomEdgeAndTellsItsHeightChanges)
{
    const auto placedAtBottom = [this] {
        const QRect bar = m_bar()->geometry();
        // QRect::bottom() is the last row inside, so in a host 500 pixels high the bar has to end
        // at 499.
        return bar.left() == 0 && bar.width() == m_host->width() && bar.bottom() == m_host->height() - 1;
    };
    EXPECT_TRUE(placedAtBottom());
    EXPECT_GE(m_bar()->height(), windowing::twipsToPixels(645, m_bar()));
    // The last size is lower than the least height checked above, 43 pixels at 96 dpi. The bar's
    // lower edge must still meet the host's.
    for (const QSize size : {QSize(900, 500), QSize(400, 300), QSize(300, 20)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        m_host->resize(size);
        QCoreApplication::processEvents();
        EXPECT_TRUE(placedAtBottom());
    }
    // Earlier resizes may have raised events already, so the count is compared with its value
    // before the font change. How many events one change raises is left open.
    const int before = m_sink->sizeChanges;
    QFont larger = m_bar()->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    m_bar()->setFont(larger);
    QCoreApplication::processEvents();
    EXPECT_GT(m_sink->sizeChanges, before);
    EXPECT_TRUE(placedAtBottom());
}

// Asking for an unknown button succeeds with null, while giving an unknown command a layout is an
// error.
TEST_F(ToolbarTest, AnIdentifierTheToolbarLacksHasNoButton)
{
    ComPtr<ITgButton> missing;
    EXPECT_EQ(m_toolbar->get_Button(777, missing.put()), S_OK);
    EXPECT_FALSE(missing);
    EXPECT_EQ(m_toolbar->SetCommandLayout(777, 76, 8), E_INVALIDARG);
    ComPtr<ITgButton> first;
    ComPtr<ITgButton> second;
    ASSERT_EQ(m_toolbar->get_Button(202, first.put()), S_OK);
    ASSERT_EQ(m_toolbar->get_Button(202, second.put()), S_OK);
    // The same object must come back for the same command, so what is set through one pointer is
    // seen through the other.
    EXPECT_EQ(first.get(), second.get());
    LONG id = 0;
    ASSERT_EQ(first->get_ID(&id), S_OK);
    EXPECT_EQ(id, 202);
}

// The toolbar and button objects live on through their references after the window has taken the
// bar with it. Calls that need the bar must fail with E_UNEXPECTED and not touch the destroyed
// widget.
TEST_F(ToolbarTest, AToolbarWhoseWindowIsGoneFailsItsCallsCleanly)
{
    ComPtr<ITgButton> run;
    ASSERT_EQ(m_toolbar->get_Button(202, run.put()), S_OK);
    m_host.reset();
    EXPECT_EQ(m_toolbar->bar(), nullptr);
    EXPECT_EQ(m_toolbar->put_RunState(1), E_UNEXPECTED);
    EXPECT_EQ(run->put_Enabled(VARIANT_FALSE), E_UNEXPECTED);
    LONG id = 0;
    // The identifier does not need the bar, so it can still be read.
    EXPECT_EQ(run->get_ID(&id), S_OK);
    LONG handle = -1;
    // An error is expected here, unlike with the progress bar, which answers S_OK and a handle of
    // 0 in the same situation.
    EXPECT_EQ(m_toolbar->get_hWnd(&handle), E_UNEXPECTED);
}

TEST_F(ToolbarTest, PictureAfterAPassedRun)
{
    setUpAsGuide(7);
    // SetUp measured the bar before Calibrate was added, so the minimum width is taken again here.
    m_host->resize(std::max(m_host->width(), m_bar()->minimumSizeHint().width()), m_host->height());
    const auto setup = make<StandardsSetup>(
        std::vector<std::pair<QString, QString>>{{"EN 62353", "Recurrent test and test after repair"}});
    ASSERT_EQ(m_toolbar->AttachTest(nullptr, setup.get()), S_OK);
    ASSERT_EQ(m_toolbar->put_RunState(2), S_OK);
    setStatus(1);
    ComPtr<ITgStatusPanel> panel;
    ASSERT_EQ(m_toolbar->get_StatusPanel(panel.put()), S_OK);
    const Bstr text(u"Protective earth resistance 0.12 Ohm");
    ASSERT_EQ(panel->put_Text(text.get()), S_OK);
    // Lets the pending layout and text changes take effect before the picture is taken.
    QCoreApplication::processEvents();
    const QString path = controls_test::savePicture(m_bar(), QStringLiteral("toolbar-passed"));
    // Loading the file again proves that it was written and holds a readable picture.
    EXPECT_FALSE(QPixmap(path).isNull());
    // The second picture shows a run in progress: the status goes back to 0 and the indicator is
    // made visible and active.
    ASSERT_EQ(m_toolbar->put_RunState(1), S_OK);
    setStatus(0);
    ComPtr<ITgIndicator> indicator;
    ASSERT_EQ(m_toolbar->get_Indicator(indicator.put()), S_OK);
    ASSERT_EQ(indicator->put_Visible(VARIANT_TRUE), S_OK);
    ASSERT_EQ(indicator->put_Active(VARIANT_TRUE), S_OK);
    const Bstr running(u"Performing safety test. Please wait...");
    ASSERT_EQ(panel->put_Text(running.get()), S_OK);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QPixmap(controls_test::savePicture(m_bar(), QStringLiteral("toolbar-running"))).isNull());
}

} // namespace
