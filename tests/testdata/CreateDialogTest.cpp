// The data objects' CreateDialog: each answers an element setup dialog carrying its control, made
// ready as the host receives it (the configuration's editor given the configuration and its tree
// filled, the result's panel showing the comment, the limit editor told its key and units).
#include "FakeElement.h"
#include "TextArgument.h"

#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/testdata/FElementSetup.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Uses EXPECT because ASSERT cannot leave a function that returns a value; the callers therefore
// assert on the pointer before they use it. The result is a reference of its own, so the dialog
// outlives the IDialog pointer released here.
ComPtr<FElementSetup> dialogOf(IConfigData* configuration)
{
    ComPtr<IDialog> dialog;
    EXPECT_EQ(configuration->CreateDialog(dialog.put()), S_OK);
    return query_class<FElementSetup>(dialog.get());
}

QStringList nodeTexts(QTreeWidget* tree)
{
    QStringList texts;
    // Top-level nodes only, in tree order, which lets the tests compare positions as well as
    // texts.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
    return texts;
}

TEST(ConfigurationDialog, CarriesTheEditorOfTheOwnersKindWithItsTreeFilled)
{
    struct Case {
        const char* name;
        LONG testId;
        bool sequence;
        const char* editor;
        int nodes;
    };
    // The node counts add up from the NA and skip nodes: ten leads make 12, the all-leads node
    // makes 13, and a test without leads or this sequence keeps the 2.
    const Case cases[] = {
        {"a test with ten leads", 1110, false, "XVORNTestConfiguration", 12},
        {"a test with the all-leads choice", 910, false, "XVORNTestConfiguration", 13},
        {"a test without lead choices", 1210, false, "XVORNTestConfiguration", 2},
        {"a sequence", 1100, true, "XVORNSeqConfiguration", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held for the whole pass, since the configuration is reached through the element.
        const ComPtr<FakeElement> owner = make<FakeElement>(c.testId, c.sequence);
        const ComPtr<FElementSetup> dialog = dialogOf(owner->configuration().interface<IConfigData>());
        ASSERT_TRUE(dialog);
        QWidget* editor = dialog->ControlEntry().widget;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->objectName(), QStringLiteral("isc"));
        auto* tree = editor->findChild<QTreeWidget*>(QStringLiteral("tvwSettings"));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->topLevelItemCount(), c.nodes);
        // value(0) gives an empty text for an empty tree, so the check fails instead of reading
        // past the end.
        EXPECT_EQ(nodeTexts(tree).value(0), QStringLiteral("Enable NA button in test guide"));
        // The filter list tells the two editors apart; c.editor itself is only printed when the
        // check fails.
        EXPECT_EQ(editor->findChild<QComboBox*>(QStringLiteral("cmbAssign")) != nullptr, c.sequence)
            << "only the sequence editor has the value filter list (" << c.editor << ")";
    }
}

TEST(ConfigurationDialog, AConfigurationWithoutOwnerOpensTheTestEditorWithTheButtonOptions)
{
    // With no owner there is no test type to take leads from, so the test editor is expected with
    // the two button nodes alone.
    const ComPtr<CVORNTestConfiguration> configuration = make<CVORNTestConfiguration>();
    const ComPtr<FElementSetup> dialog = dialogOf(configuration->interface<IConfigData>());
    // The dialog is tested first, so a null one ends the test before ControlEntry is called on it.
    ASSERT_TRUE(dialog && dialog->ControlEntry());
    auto* tree = dialog->ControlEntry().widget->findChild<QTreeWidget*>(QStringLiteral("tvwSettings"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(nodeTexts(tree),
              QStringList({QStringLiteral("Enable NA button in test guide"), QStringLiteral("Enable skip button in test guide")}));
}

TEST(ConfigurationDialog, TheSequenceEditorShowsTheValueFilterAndOpeningSetsAnUnsetOne)
{
    struct Case {
        const char* name;
        LONG filter;
        int entry;
        LONG filterAfterOpening;
    };
    // The entry is the list position expected for the stored filter. Opening must keep the stored
    // value in each row but the unset one, where showing entry 0 also stores NoValues.
    const Case cases[] = {
        {"unset", CVORNTestConfiguration::FilterUnset, 0, CVORNTestConfiguration::NoValues},
        {"no values", CVORNTestConfiguration::NoValues, 0, CVORNTestConfiguration::NoValues},
        {"all values", CVORNTestConfiguration::AllValues, 1, CVORNTestConfiguration::AllValues},
        {"maximum", CVORNTestConfiguration::MaximumValue, 2, CVORNTestConfiguration::MaximumValue},
        {"minimum", CVORNTestConfiguration::MinimumValue, 3, CVORNTestConfiguration::MinimumValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComPtr<FakeElement> owner = FakeElement::sequence();
        // Set before the dialog is made, because the editor picks its entry from the filter while
        // it opens.
        owner->configuration().SetValueFilter(c.filter);
        const ComPtr<FElementSetup> dialog = dialogOf(owner->configuration().interface<IConfigData>());
        ASSERT_TRUE(dialog && dialog->ControlEntry());
        auto* list = dialog->ControlEntry().widget->findChild<QComboBox*>(QStringLiteral("cmbAssign"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentIndex(), c.entry);
        EXPECT_EQ(owner->configuration().ValueFilter(), c.filterAfterOpening);
    }
}

TEST(ResultDialog, CarriesTheDetailedResultPanelShowingTheComment)
{
    const ComPtr<CVORNResultData> result = make<CVORNResultData>();
    TextArgument comment(u"Enclosure clip was loose.");
    // The comment goes in before CreateDialog, as the panel is expected to show it from the start.
    ASSERT_EQ(result->put_Comment(comment.get()), S_OK);
    ComPtr<IDialog> dialog;
    ASSERT_EQ(result->CreateDialog(dialog.put()), S_OK);
    const ComPtr<FElementSetup> setup = query_class<FElementSetup>(dialog.get());
    ASSERT_TRUE(setup && setup->ControlEntry());
    auto* box = setup->ControlEntry().widget->findChild<QPlainTextEdit*>(QStringLiteral("txtComment"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Enclosure clip was loose."));
    // The panel shows the comment but must not let it be edited.
    EXPECT_TRUE(box->isReadOnly());
}

TEST(LimitDialog, WithoutOwnerTheEditorOffersOnlyPercent)
{
    const ComPtr<CVORNLimitData> limits = make<CVORNLimitData>();
    TextArgument alpha(u"EN 62353");
    TextArgument complete(u"Recurrent test");
    ComPtr<IStandard> standard;
    // The limit data starts without an owner, so the test adds a standard itself; it accounts for
    // the single row expected in the table.
    ASSERT_EQ(limits->CreateStandard(alpha.get(), complete.get(), standard.put()), S_OK);
    ComPtr<IDialog> dialog;
    ASSERT_EQ(limits->CreateDialog(dialog.put()), S_OK);
    const ComPtr<FElementSetup> setup = query_class<FElementSetup>(dialog.get());
    ASSERT_TRUE(setup && setup->ControlEntry());
    auto* table = setup->ControlEntry().widget->findChild<QTableWidget*>(QStringLiteral("grdLimits"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 1);
    // Column 3 holds a combo box set as a cell widget and not as an item; the cast gives null if
    // the cell has no widget or one of another type.
    auto* units = qobject_cast<QComboBox*>(table->cellWidget(0, 3));
    ASSERT_NE(units, nullptr);
    QStringList offered;
    for (int i = 0; i < units->count(); ++i) offered << units->itemText(i);
    // No owner means no unit of the measured value to offer, so the list holds exactly two
    // entries, in this order.
    EXPECT_EQ(offered, QStringList({QString(), QStringLiteral("%")})) << "the standard's empty unit, then %";
}

} // namespace
