// The configuration editors driven as a person does, through the check boxes of their settings
// tree and their list: lead nodes as one choice, the NA and skip bits, the value filter, Locked,
// the "Change" notification, GetControl and the resize rule.
#include "TypeOwner.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/testdata/ControlTable.h"
#include "velmoVORN/testdata/IRecordOwner.h"
#include "velmoVORN/testdata/XVORNSeqConfiguration.h"
#include "velmoVORN/testdata/XVORNTestConfiguration.h"

#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The host's callback, recording the events it hears.
class EditorCallBack : public ComObject<EditorCallBack, ICallBack> {
public:
    HRESULT STDMETHODCALLTYPE Notify(BSTR sEvent, VARIANT* avArgs) override
    {
        // The event name stays the caller's: the text is copied into the u16string, so the record
        // does not depend on sEvent after the call.
        events.push_back(std::u16string(Bstr::attach(SysAllocString(sEvent)).view()));
        // A missing variant and one of type VT_EMPTY both count as no arguments.
        argumentsEmpty.push_back(!avArgs || avArgs->vt == VT_EMPTY);
        return S_OK;
    }
    std::vector<std::u16string> events;
    std::vector<bool> argumentsEmpty;

protected:
    // Protected, so that the object cannot live on the stack or be deleted from outside; it goes
    // through its reference count.
    ~EditorCallBack() override = default;
};

// An editor made by its component identifier inside a shown window, with a configuration of a
// test type filled into its tree as the configuration's CreateDialog does.
template <class Editor>
class EditorFixture : public ::testing::Test {
protected:
    // The order matters: the control is made inside the window, the configuration gets its owner,
    // options and filter, the editor gets the configuration, and only then are the list entry
    // chosen and the tree filled. Callbacks are left to the tests, which attach them afterwards
    // and so record none of this preparation.
    void open(LONG testType, LONG options, LONG valueFilter = CVORNTestConfiguration::NoValues)
    {
        m_window = std::make_unique<QWidget>();
        // Known at compile time, so the if constexpr below can use it and the list code is dropped
        // for the test editor.
        const bool sequence = std::is_same_v<Editor, XVORNSeqConfiguration>;
        const char16_t* identifier = sequence ? u"velmoVORN.XVORNSeqConfiguration" : u"velmoVORN.XVORNTestConfiguration";
        PlugInControl control = ControlTable::create(identifier, m_window.get());
        ASSERT_TRUE(control);
        m_editor = query_class<Editor>(control.object.get());
        ASSERT_TRUE(m_editor);
        m_owner = make<TypeOwner>(testType, sequence);
        m_configuration = make<CVORNTestConfiguration>();
        m_configuration->SetOwner(m_owner->interface<IRecordOwner>());
        m_configuration->SetOptions(options);
        m_configuration->SetValueFilter(valueFilter);
        m_editor->Owner(m_configuration.get());
        if constexpr (sequence) {
            auto* list = qobject_cast<QComboBox*>(m_editor->GetControl(-1, u"cmbAssign"));
            ASSERT_NE(list, nullptr);
            const LONG code = m_configuration->ValueFilter();
            // An unset filter and NoValues both choose entry 0; a higher code chooses the entry
            // one below its number, which puts AllValues on entry 1. This comes after Owner
            // because the choice is expected to write the filter into the configuration.
            list->setCurrentIndex(code <= CVORNTestConfiguration::NoValues ? 0 : code - 1);
        }
        m_configuration->FillSettingsTree(tree());
        m_window->resize(control.widget->size());
        m_window->show();
        // The clicks are aimed by position, so the window must be exposed and laid out before a
        // test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        // The editor's widgets are descendants of the window and go with it, while m_editor keeps
        // its reference until the fixture is destroyed.
        m_window.reset();
        // Cuts the link to the owner while both objects still live. m_configuration is null when
        // open stopped at one of its first assertions.
        if (m_configuration) m_configuration->SetOwner(nullptr);
    }

    QTreeWidget* tree() const { return m_window->findChild<QTreeWidget*>(QStringLiteral("tvwSettings")); }
    // Null in the test editor, which has no such list.
    QComboBox* assignList() const { return m_window->findChild<QComboBox*>(QStringLiteral("cmbAssign")); }

    QTreeWidgetItem* node(const QString& text) const
    {
        // Without Qt::MatchRecursive only top-level nodes are searched. No match and several
        // matches both give null, so a click never lands on an ambiguous node.
        const QList<QTreeWidgetItem*> found = tree()->findItems(text, Qt::MatchExactly);
        return found.size() == 1 ? found.front() : nullptr;
    }

    // Clicks the check box of the node with that text.
    void clickCheckBox(const QString& text) const
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->scrollToItem(item);
        QStyleOptionViewItem option;
        option.initFrom(tree());
        option.rect = tree()->visualItemRect(item);
        // Without this feature the style reserves no room for a check box, and the rectangle asked
        // for next would be empty.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        // The tree does not tell where its check boxes are, so the style computes the place within
        // the item's rectangle. Both are in viewport coordinates, which is why the click goes to
        // the viewport and not to the tree.
        const QRect box = tree()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    }

    QStringList checkedNodes() const
    {
        QStringList texts;
        // Walks from top to bottom, so expected lists must name the nodes in tree order and not in
        // the order of the clicks.
        for (int index = 0; index < tree()->topLevelItemCount(); ++index)
            if (tree()->topLevelItem(index)->checkState(0) == Qt::Checked) texts << tree()->topLevelItem(index)->text(0);
        return texts;
    }

    std::unique_ptr<QWidget> m_window;
    ComPtr<Editor> m_editor;
    ComPtr<TypeOwner> m_owner;
    ComPtr<CVORNTestConfiguration> m_configuration;
};

using TestEditorTest = EditorFixture<XVORNTestConfiguration>;
using SeqEditorTest = EditorFixture<XVORNSeqConfiguration>;

// One row: the test type and options to open with, the node to click, and the options, lead key
// and checked nodes expected afterwards.
struct LeadCase {
    const char* name;
    LONG testType;
    LONG options;
    const char* click;
    LONG options_after;
    const char16_t* leadKey_after;
    QStringList checked_after;
};

// GoogleTest finds this overload by argument type and prints the row's name instead of its raw
// bytes.
void PrintTo(const LeadCase& c, std::ostream* out) { *out << c.name; }

// Options is a bit mask: 1 for NA, 2 for skip, 1 << (n + 1) for lead n (Lead 1 is 4, Lead 3 is 16,
// Lead 10 is 2048) and 4096 for All Leads. In the fourth row 1 | 8 | 32 loads Leads 2 and 4;
// clicking Lead 6 adds 128 and removes 32, while 8 stays. In the second row the click takes the
// mark off Lead 1, and the editor has to put it back.
const LeadCase lead_cases[] = {
    {"CheckingLead3MovesTheChoiceFromLead1", 1110, 3 | 4, "Lead 3", 3 | 16, u"Lead 3 key",
     {"Enable NA button in test guide", "Enable skip button in test guide", "Lead 3"}},
    {"UncheckingTheCheckedLeadRechecksIt", 1110, 3 | 4, "Lead 1", 3 | 4, u"Lead 1 key",
     {"Enable NA button in test guide", "Enable skip button in test guide", "Lead 1"}},
    {"AllLeadsLeavesOnlyItsBit", 910, 8, "All Leads", 4096, u"All leads key", {"All Leads"}},
    {"TwoLoadedLeadsLoseOnlyTheOneNamedByLeadKey", 1110, 1 | 8 | 32, "Lead 6", 1 | 8 | 128, u"Lead 6 key",
     {"Enable NA button in test guide", "Lead 2", "Lead 6"}},
    {"FirstLeadOfAConfigurationWithoutLead", 1165, 0, "Lead 10", 2048, u"Lead 10 key", {"Lead 10"}},
};

class LeadSelectionTest : public TestEditorTest, public ::testing::WithParamInterface<LeadCase> {};

TEST_P(LeadSelectionTest, LeadNodesBehaveAsOneChoice)
{
    const LeadCase& c = GetParam();
    open(c.testType, c.options);
    ComPtr<EditorCallBack> callBack = make<EditorCallBack>();
    ASSERT_EQ(m_editor->putref_CallBack(callBack.get()), S_OK);

    clickCheckBox(QString::fromUtf8(c.click));

    EXPECT_EQ(m_configuration->Options(), c.options_after);
    EXPECT_EQ(m_configuration->LeadKey(), std::u16string(c.leadKey_after));
    EXPECT_EQ(checkedNodes(), c.checked_after);
    // One click gives one event, even where the editor itself changes the marks of further nodes.
    EXPECT_EQ(callBack->events, std::vector<std::u16string>{u"Change"});
    EXPECT_EQ(callBack->argumentsEmpty, std::vector<bool>{true});
}

// The row's name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Leads, LeadSelectionTest, ::testing::ValuesIn(lead_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestEditorTest, NAAndSkipNodesSetAndClearTheirBitsAndNotifyEveryCheck)
{
    open(1110, 3 | 4);
    ComPtr<EditorCallBack> callBack = make<EditorCallBack>();
    ASSERT_EQ(m_editor->putref_CallBack(callBack.get()), S_OK);

    // The mask goes from 7 to 6, 4, 5 and back to 7; the lead bit 4 is untouched throughout, and
    // each of the four clicks notifies.
    clickCheckBox(QStringLiteral("Enable NA button in test guide"));
    EXPECT_EQ(m_configuration->Options(), 2 | 4);
    clickCheckBox(QStringLiteral("Enable skip button in test guide"));
    EXPECT_EQ(m_configuration->Options(), 4);
    clickCheckBox(QStringLiteral("Enable NA button in test guide"));
    clickCheckBox(QStringLiteral("Enable skip button in test guide"));
    EXPECT_EQ(m_configuration->Options(), 3 | 4);
    EXPECT_EQ(callBack->events.size(), 4u);

    ComPtr<ICallBack> held;
    ASSERT_EQ(m_editor->get_CallBack(held.put()), S_OK);
    // The getter has to hand back the very interface pointer that was put, hence the comparison as
    // ICallBack.
    EXPECT_EQ(held.get(), callBack->interface<ICallBack>());
}

TEST_F(TestEditorTest, WithoutOwnerOrCallbackClicksChangeOnlyTheCheckMarks)
{
    open(1110, 3 | 4);
    // Takes the configuration away again after the tree is filled. The nodes still toggle, but
    // nothing enforces the single lead: Lead 2 joins Lead 1, NA goes off, and the mask stays 7.
    m_editor->Owner(nullptr);
    clickCheckBox(QStringLiteral("Lead 2"));
    clickCheckBox(QStringLiteral("Enable NA button in test guide"));
    EXPECT_EQ(m_configuration->Options(), 3 | 4);
    EXPECT_EQ(checkedNodes(), (QStringList{"Enable skip button in test guide", "Lead 1", "Lead 2"}));
}

TEST_F(TestEditorTest, CaptionIsTranslatedAndTheTreeHoldsTheNodesOfTheTestType)
{
    open(1210, 3);
    auto* caption = m_window->findChild<QLabel*>(QStringLiteral("lblGeneralSettings"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("General Test Settings"));
    // Type 1210 offers no leads, which leaves the NA and skip nodes.
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
}

TEST_F(TestEditorTest, LockedDisablesTheTreeUntilUnlocked)
{
    open(1110, 3);
    // Starts as true so that the check below fails if the getter writes nothing.
    VARIANT_BOOL locked = VARIANT_TRUE;
    ASSERT_EQ(m_editor->get_Locked(&locked), S_OK);
    EXPECT_EQ(locked, VARIANT_FALSE);
    // Locking twice must not count: after both rounds a single unlock has to free the tree.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(m_editor->put_Locked(VARIANT_TRUE), S_OK);
        EXPECT_FALSE(tree()->isEnabled());
        clickCheckBox(QStringLiteral("Lead 4"));
        EXPECT_EQ(m_configuration->Options(), 3);
    }
    ASSERT_EQ(m_editor->get_Locked(&locked), S_OK);
    EXPECT_EQ(locked, VARIANT_TRUE);
    ASSERT_EQ(m_editor->put_Locked(VARIANT_FALSE), S_OK);
    EXPECT_TRUE(tree()->isEnabled());
    clickCheckBox(QStringLiteral("Lead 4"));
    EXPECT_EQ(m_configuration->Options(), 3 | 32);
}

TEST_F(TestEditorTest, TreeTakesTheInnerHeightBelowItsTopAndIgnoresAnInvalidHeight)
{
    open(1110, 3);
    QWidget* control = m_editor->widget();
    const int top = tree()->y();
    const int width = tree()->width();
    // The tree's height is the control's height less the tree's top: top + 300 gives 300. The 50
    // extra pixels of width must not reach the tree.
    control->resize(control->width() + 50, top + 300);
    EXPECT_EQ(tree()->height(), 300);
    EXPECT_EQ(tree()->width(), width);
    // This would make the height -5, so the resize is ignored and 300 stays; a height of exactly
    // 0, next, is still accepted.
    control->resize(control->width(), top - 5);
    EXPECT_EQ(tree()->height(), 300);
    control->resize(control->width(), top);
    EXPECT_EQ(tree()->height(), 0);
}

TEST_F(SeqEditorTest, ListOffersTheFourFiltersAndAChoiceSetsTheValueFilterWithoutNotifying)
{
    open(600, 3, CVORNTestConfiguration::FilterUnset);
    // Opening the editor chose the first entry, which turned the unset filter into "No values".
    EXPECT_EQ(m_configuration->ValueFilter(), CVORNTestConfiguration::NoValues);
    ASSERT_NE(assignList(), nullptr);
    const QStringList entries{"No values", "All values", "Maximum value", "Minimum value"};
    ASSERT_EQ(assignList()->count(), 4);
    for (int index = 0; index < 4; ++index) EXPECT_EQ(assignList()->itemText(index), entries[index]);

    ComPtr<EditorCallBack> callBack = make<EditorCallBack>();
    ASSERT_EQ(m_editor->putref_CallBack(callBack.get()), S_OK);
    // The keys go to the list as a person's would: two steps down from entry 0 reach entry 2, the
    // third reaches entry 3.
    assignList()->setFocus();
    QTest::keyClick(assignList(), Qt::Key_Down);
    QTest::keyClick(assignList(), Qt::Key_Down);
    EXPECT_EQ(assignList()->currentText(), QStringLiteral("Maximum value"));
    EXPECT_EQ(m_configuration->ValueFilter(), CVORNTestConfiguration::MaximumValue);
    QTest::keyClick(assignList(), Qt::Key_Down);
    EXPECT_EQ(m_configuration->ValueFilter(), CVORNTestConfiguration::MinimumValue);
    // Unlike a click in the tree, a new value filter is not announced to the host.
    EXPECT_TRUE(callBack->events.empty());
}

TEST_F(SeqEditorTest, OpeningSelectsTheEntryOfTheStoredFilter)
{
    open(600, 3, CVORNTestConfiguration::AllValues);
    EXPECT_EQ(assignList()->currentText(), QStringLiteral("All values"));
    EXPECT_EQ(m_configuration->ValueFilter(), CVORNTestConfiguration::AllValues);
}

TEST_F(SeqEditorTest, NAAndSkipChangeTheirBitsAndLeadNodesNothing)
{
    open(910, 3 | 8);
    ComPtr<EditorCallBack> callBack = make<EditorCallBack>();
    ASSERT_EQ(m_editor->putref_CallBack(callBack.get()), S_OK);
    clickCheckBox(QStringLiteral("Enable skip button in test guide"));
    EXPECT_EQ(m_configuration->Options(), 1 | 8);
    // Lead 5 would add 64, but the sequence editor leaves the mask at 9. The click is announced
    // all the same, hence two events.
    clickCheckBox(QStringLiteral("Lead 5"));
    EXPECT_EQ(m_configuration->Options(), 1 | 8);
    EXPECT_EQ(callBack->events, (std::vector<std::u16string>{u"Change", u"Change"}));
}

TEST_F(SeqEditorTest, LockedDisablesTheTreeAndLocksTheList)
{
    open(600, 3, CVORNTestConfiguration::AllValues);
    ASSERT_EQ(m_editor->put_Locked(VARIANT_TRUE), S_OK);
    EXPECT_FALSE(tree()->isEnabled());
    EXPECT_FALSE(assignList()->isEnabled());
    // Were the list still open to keys, this step would move the filter from AllValues to
    // MaximumValue.
    QTest::keyClick(assignList(), Qt::Key_Down);
    EXPECT_EQ(m_configuration->ValueFilter(), CVORNTestConfiguration::AllValues);
    ASSERT_EQ(m_editor->put_Locked(VARIANT_FALSE), S_OK);
    EXPECT_TRUE(tree()->isEnabled());
    EXPECT_TRUE(assignList()->isEnabled());
}

TEST_F(SeqEditorTest, GetControlFindsConstituentsByPositionThenByName)
{
    open(600, 3);
    struct Case {
        int index;
        const char16_t* name;
        const char* found; // object name, "" for none
    };
    // A position within the controls wins over the name: 1 with "cmbAssign" gives the tree.
    // Positions -1 and 7 lie outside and fall back to the name, but 4, the number of controls
    // here, gives nothing even with a name that exists.
    constexpr Case cases[] = {
        {0, u"-1", "lblGeneralSettings"}, {1, u"cmbAssign", "tvwSettings"}, {3, u"-1", "cmbAssign"},
        {4, u"tvwSettings", ""},          {-1, u"tvwSettings", "tvwSettings"}, {-1, u"cmbAssign", "cmbAssign"},
        {7, u"lblAssign", "lblAssign"},   {-1, u"-1", ""},                    {-1, u"isc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SCOPED_TRACE(std::string(c.found));
        QWidget* control = m_editor->GetControl(c.index, c.name);
        // A null control is compared as QString(), which equals the empty text of the rows that
        // expect none.
        EXPECT_EQ(control ? control->objectName() : QString(), QString::fromUtf8(c.found));
    }
}

TEST_F(TestEditorTest, GetControlAtTheNumberOfControlsIsNothing)
{
    open(1110, 3);
    // The test editor has two controls, so 2 is the position just past the last one, and the valid
    // name does not help.
    EXPECT_EQ(m_editor->GetControl(2, u"tvwSettings"), nullptr);
    EXPECT_EQ(m_editor->GetControl(-1, u"cmbAssign"), nullptr);
    EXPECT_EQ(m_editor->GetControl(-1, u"tvwSettings"), tree());
}

} // namespace
