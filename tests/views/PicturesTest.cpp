// Each control rendered as a person sees it: every control of its design inside its window, none
// overlapping another where the design places them apart, and a picture to look at.
#include "LayoutCheck.h"
#include "TypeOwner.h"
#include "ViewElement.h"

#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/testdata/ControlTable.h"
#include "velmoVORN/testdata/IRecordOwner.h"
#include "velmoVORN/testdata/XVORNSeqConfiguration.h"
#include "velmoVORN/testdata/XVORNTestConfiguration.h"
#include "velmoVORN/views/XVORNResultView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A control made by its identifier in a window; shown once filled, in a window of the control's
// size, as the host docks a dialog that its data object has filled.
struct Shown {
    // Declared before the control because members are initialised in this order and the control
    // needs the window as its parent. They are destroyed in reverse, so the control's references
    // go before the window.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    PlugInControl control;

    // Leaves the window hidden. Whether the identifier produced a control is for the caller to
    // check before using it.
    explicit Shown(std::u16string_view identifier) : control(ControlTable::create(identifier, window.get())) {}

    // Call it after filling the control. It takes over the control's size and waits until the
    // window is on screen, so that the geometry and the picture come from a real layout.
    void show()
    {
        window->resize(control.widget->size());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

// Every node's whole text is in view: the tree needs no sideways scrolling.
void expectWholeNodeTexts(QTreeWidget* tree)
{
    // Column widths and scroll bars may be updated by events still in the queue, so these are
    // handled first.
    QCoreApplication::processEvents();
    EXPECT_LE(tree->header()->sectionSize(0), tree->viewport()->width());
    EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
}

// The checks return the names of the offending controls and are compared with an empty list, so a
// failure prints which ones they are. An empty "apart" suits a view with a single control.
void expectWellLaidOut(QWidget* root, const QStringList& controls, const QStringList& apart, const QString& picture)
{
    EXPECT_EQ(layout_check::outsideOrMissing(root, controls), QStringList());
    EXPECT_EQ(layout_check::overlapping(root, apart), QStringList());
    EXPECT_TRUE(layout_check::savePicture(root, picture));
}

// Order matters: the configuration gets its owner and options, the editor gets the configuration,
// the tree is filled, and only then is the window shown and measured.
TEST(PicturesTest, TestConfigurationEditor)
{
    Shown shown(u"velmoVORN.XVORNTestConfiguration");
    ASSERT_TRUE(shown.control);
    ComPtr<TypeOwner> owner = make<TypeOwner>(910, false);
    ComPtr<CVORNTestConfiguration> configuration = make<CVORNTestConfiguration>();
    configuration->SetOwner(owner->interface<IRecordOwner>());
    // The bits do not overlap, so the value is 3 + 8 = 11.
    configuration->SetOptions(3 | 8);
    query_class<XVORNTestConfiguration>(shown.control.object.get())->Owner(configuration.get());
    configuration->FillSettingsTree(shown.window->findChild<QTreeWidget*>(QStringLiteral("tvwSettings")));
    shown.show();
    const QStringList controls{"lblGeneralSettings", "tvwSettings"};
    expectWellLaidOut(shown.window.get(), controls, controls, QStringLiteral("XVORNTestConfiguration"));
    expectWholeNodeTexts(shown.window->findChild<QTreeWidget*>(QStringLiteral("tvwSettings")));
    // Detaches the configuration while its owner is still alive; both are released when the test
    // ends.
    configuration->SetOwner(nullptr);
}

// Takes the same path as the test editor, with the assignment list and its label as two more
// controls that must not overlap the tree.
TEST(PicturesTest, SequenceConfigurationEditor)
{
    Shown shown(u"velmoVORN.XVORNSeqConfiguration");
    ASSERT_TRUE(shown.control);
    ComPtr<TypeOwner> owner = make<TypeOwner>(600, true);
    ComPtr<CVORNTestConfiguration> configuration = make<CVORNTestConfiguration>();
    configuration->SetOwner(owner->interface<IRecordOwner>());
    auto editor = query_class<XVORNSeqConfiguration>(shown.control.object.get());
    editor->Owner(configuration.get());
    // Indexes count from zero, so this picks the third entry, and it does so before the tree is
    // filled.
    editor->assignList()->setCurrentIndex(2);
    configuration->FillSettingsTree(editor->settingsTree());
    shown.show();
    const QStringList controls{"lblGeneralSettings", "tvwSettings", "lblAssign", "cmbAssign"};
    expectWellLaidOut(shown.window.get(), controls, controls, QStringLiteral("XVORNSeqConfiguration"));
    expectWholeNodeTexts(editor->settingsTree());
    configuration->SetOwner(nullptr);
}

// Here the window is shown while the list is still empty and the rows arrive afterwards, as they
// would during a run.
TEST(PicturesTest, ResultView)
{
    auto window = std::make_unique<QWidget>();
    PlugInControl control = XVORNResultView::create(window.get());
    ASSERT_TRUE(control);
    ComPtr<XVORNResultView> view = query_class<XVORNResultView>(control.object.get());
    window->resize(control.widget->size());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    struct Row {
        LONG id;
        const char16_t* name;
        double value;
        const char16_t* unit;
        const char16_t* flags;
        LONG status;
    };
    // The status is given for each row and not worked out from the limits. The last row carries
    // the flag "O", for which the value cell shows "OL" in place of 199.9.
    const Row rows[] = {
        {1, u"Mains voltage, L - N", 230.4, u"V", u"", CVORNResultData::Passed},
        {2, u"Protective earth resistance", 125, u"mOhm", u"", CVORNResultData::Passed},
        {3, u"Earth leakage current, normal condition", 612, u"µA", u"", CVORNResultData::Failed},
        {4, u"Insulation resistance, 500 V", 199.9, u"MOhm", u"O", CVORNResultData::Passed},
    };
    // Holds a reference to every element until the picture has been taken, as the rows refer back
    // to their elements.
    std::vector<ComPtr<ViewElement>> elements;
    for (const Row& row : rows) {
        ComPtr<ViewElement> element = ViewElement::create(row.id, row.name);
        // An entry is the high limit followed by the low one, so every row gets 500 and 1 in its
        // own unit.
        element->addStandard(u"EN1", u"EN 1 full", {{500.0f, 1.0f}});
        element->measure(row.value, row.unit, row.flags, row.status);
        view->ShowResult(element->element());
        elements.push_back(element);
    }
    // Chosen after the rows are in place, which fills the limit cells of all four at once.
    view->SelectStandard(u"EN1", u"EN 1 full");
    expectWellLaidOut(window.get(), {"lvwResults"}, {}, QStringLiteral("XVORNResultView"));
}

// The standard is chosen first this time, so each row gets its limits as it is added. The picture
// is meant to show the failed colour together with the selection.
TEST(PicturesTest, ResultViewWithItsFailedLastRowSelected)
{
    auto window = std::make_unique<QWidget>();
    PlugInControl control = XVORNResultView::create(window.get());
    ASSERT_TRUE(control);
    ComPtr<XVORNResultView> view = query_class<XVORNResultView>(control.object.get());
    window->resize(control.widget->size());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    ComPtr<ViewElement> mains = ViewElement::create(1, u"Mains voltage, L - N");
    // 231.4 lies between the low limit 207 and the high limit 253, in line with the passed status.
    mains->addStandard(u"EN1", u"EN 1 full", {{253.0f, 207.0f}});
    mains->measure(231.4, u"V", u"", CVORNResultData::Passed);
    ComPtr<ViewElement> insulation = ViewElement::create(2, u"Insulation resistance, 500 V");
    // Without a high limit only the low one is shown, and 1.6 lies below it.
    insulation->addStandard(u"EN1", u"EN 1 full", {{std::nullopt, 2.0f}});
    insulation->measure(1.6, u"MOhm", u"", CVORNResultData::Failed);
    view->SelectStandard(u"EN1", u"EN 1 full");
    view->ShowResult(mains->element());
    view->ShowResult(insulation->element());
    // The row's key is "::" and the element's identifier. The row is selected because its result
    // was shown last, and without that the picture would miss its purpose.
    ASSERT_TRUE(view->row(QStringLiteral("::2"))->isSelected());
    expectWellLaidOut(window.get(), {"lvwResults"}, {}, QStringLiteral("XVORNResultView-failed-selected"));
}

} // namespace
