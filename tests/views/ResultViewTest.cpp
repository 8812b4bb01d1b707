// The result view driven as the test guide drives it: rows shown, values replaced, colours of
// failed rows, the limits of the chosen standard (the tightest pair of several entries), clearing,
// the layout and the mouse presses in the list.
#include "LayoutCheck.h"
#include "ViewElement.h"

#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/views/XVORNResultView.h"

#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// A shown result view in a window of its own.
class ResultViewTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so tests may use m_view without
    // checking it. The window is shown but not waited for; a test that reads pixels has to wait
    // for exposure itself.
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        PlugInControl control = XVORNResultView::create(m_window.get());
        ASSERT_TRUE(control);
        m_view = query_class<XVORNResultView>(control.object.get());
        ASSERT_TRUE(m_view);
        m_window->resize(control.widget->size());
        m_window->show();
    }

    QTreeWidget* list() const { return m_view->list(); }
    // Rows are found by a key made from the element's identifier: 7 gives "::7". The result is
    // null when there is no such row.
    QTreeWidgetItem* rowOf(LONG id) const { return m_view->row(QStringLiteral("::%1").arg(id)); }
    // A missing row gives a readable text instead of a null access, so a comparison fails with
    // "<no row>" in its message.
    QString cell(LONG id, int column) const { return rowOf(id) ? rowOf(id)->text(column) : QStringLiteral("<no row>"); }

    // Owns the control's widget as its parent. It is declared before m_view, so the reference to
    // the view is released first when a test ends.
    std::unique_ptr<QWidget> m_window;
    ComPtr<XVORNResultView> m_view;
};

// Checks the empty list: captions, the key stored behind each header and the initial widths.
TEST_F(ResultViewTest, ListHasTheFourColumnsWithTranslatedCaptionsAtLeastAsWideAsDesigned)
{
    ASSERT_EQ(list()->objectName(), QStringLiteral("lvwResults"));
    ASSERT_EQ(list()->columnCount(), 4);
    const QStringList captions{QStringLiteral("VORN test"), QStringLiteral("Value"), QStringLiteral("High limit"),
                               QStringLiteral("Low limit")};
    const QStringList keys{QStringLiteral("NAM"), QStringLiteral("VAL"), QStringLiteral("HIL"), QStringLiteral("LOL")};
    // In twips, 1440 to the inch: at 96 dots per inch 1500 twips are 100 pixels. The expectation
    // converts them for the list, so it does not depend on the screen's resolution.
    const int widths[] = {4500, 1500, 1000, 1000};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(list()->headerItem()->text(column), captions[column]);
        EXPECT_EQ(list()->headerItem()->data(column, Qt::UserRole).toString(), keys[column]);
        // As designed, and never narrower than its caption.
        EXPECT_GE(list()->columnWidth(column), windowing::twipsToPixels(widths[column], list()));
        // Strictly wider than the text, because a cell also needs some room around it.
        EXPECT_GT(list()->columnWidth(column), QFontMetrics(list()->header()->font()).horizontalAdvance(captions[column]));
    }
    EXPECT_EQ(list()->topLevelItemCount(), 0);
}

// A value the tester sent, or none (a sequence without a value: its measurement holds nothing, or
// the empty text it adds).
enum class Sent { Number, Nothing, EmptyText };

// One measurement and the exact text expected in its value cell. The names become part of the test
// names, so they must be unique and hold no spaces.
struct ValueCase {
    const char* name;
    // Used only when a number is sent; the two cases without one leave it at 0.
    double value;
    const char16_t* unit;
    const char16_t* flags;
    const char* shown;
    // Defaults to a number, so only the last two cases have to name it.
    Sent sent = Sent::Number;
};

// GoogleTest finds this function through the type's namespace and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

// Under the measurement's pattern "0", every digit the tester sent is shown, none rounded away.
const ValueCase value_cases[] = {
    {"InsulationKeepsItsDecimal", 1.6, u"MOhm", u"", "1.6  MOhm"},
    {"MainsVoltageKeepsItsDecimal", 231.4, u"V", u"", "231.4  V"},
    {"WholeNumberStaysWhole", 12500, u"mOhm", u"", "12500  mOhm"},
    {"SmallValueKeepsItsZeroBeforeThePoint", 0.05, u"mA", u"", "0.05  mA"},
    {"HalfIsNotRounded", 12.5, u"V", u"", "12.5  V"},
    {"NegativeHalfIsNotRounded", -12.5, u"mA", u"", "-12.5  mA"},
    {"WholeNumber", 230, u"V", u"", "230  V"},
    {"BelowOneIsNotZero", 0.123, u"Ohm", u"", "0.123  Ohm"},
    {"JustBelowALimitIsNotRoundedOntoIt", 1.9999, u"MOhm", u"", "1.9999  MOhm"},
    {"ConversionRemainderReadsAsSent", 0.1234 * 1000, u"mOhm", u"", "123.4  mOhm"},
    {"LargeWholeNumber", 123456789012.0, u"Ohm", u"", "123456789012  Ohm"},
    {"HugeValueInExponentForm", 1.5e15, u"Ohm", u"", "1.5E+15  Ohm"},
    {"TinyValue", 0.00012, u"A", u"", "0.00012  A"},
    {"TinierValueInExponentForm", 2.5e-7, u"A", u"", "2.5E-07  A"},
    {"NegativeZeroIsZero", -0.0, u"V", u"", "0  V"},
    {"CapitalOMarksOverRange", 12.5, u"V", u"O", "OL"},
    {"LowerCaseODoesNotCount", 12.5, u"V", u"o", "12.5  V"},
    {"SequenceWithoutValue", 0, u"", u"", "", Sent::Nothing},
    {"SequenceWithEmptyValue", 0, u"", u"", "", Sent::EmptyText},
};

// Joins the fixture with the parameter interface, so every case gets a fresh window and view from
// SetUp.
class ValueTextTest : public ResultViewTest, public ::testing::WithParamInterface<ValueCase> {};

// Sends one measurement through the view and checks the whole row: text, key, the references back
// to element and measurement, blank limits and the selection.
TEST_P(ValueTextTest, ValueCellShowsTheFormattedValueAndUnit)
{
    const ValueCase& c = GetParam();
    ComPtr<ViewElement> element = ViewElement::create(12, u"Mains voltage");
    // Chooses between a double, a Variant that holds nothing and one that holds an empty text. The
    // last two must both give an empty cell, without a unit.
    const Variant value = c.sent == Sent::Number  ? Variant(c.value)
                          : c.sent == Sent::Nothing ? Variant()
                                                    : Variant(u"");
    element->measure(value, c.unit, c.flags);
    m_view->ShowResult(element->element());

    QTreeWidgetItem* row = rowOf(12);
    ASSERT_NE(row, nullptr);
    Bstr pattern;
    // The pattern is still "0" after the measurement, although 12.5 is shown with its decimal. The
    // text therefore does not come from applying the pattern literally.
    ASSERT_EQ(element->result().Measurement()->get_ValueFormat(pattern.put()), S_OK);
    EXPECT_EQ(pattern.str(), u"0");
    EXPECT_EQ(row->text(XVORNResultView::ColName), QStringLiteral("Mains voltage"));
    // Value and unit are separated by two blanks, "12.5  V", whereas limits use one, as in "500
    // V". An over-range reading is just "OL", with neither number nor unit.
    EXPECT_EQ(row->text(XVORNResultView::ColValue), QString::fromUtf8(c.shown));
    EXPECT_EQ(row->data(XVORNResultView::ColName, Qt::UserRole).toString(), QStringLiteral("::12"));
    EXPECT_EQ(m_view->rowTag(row), element->element());
    EXPECT_EQ(m_view->valueTag(row), element->result().Measurement());
    // No standard was added, so the limit cells hold a single blank and not an empty text.
    EXPECT_EQ(row->text(XVORNResultView::ColHigh), QStringLiteral(" "));
    EXPECT_EQ(row->text(XVORNResultView::ColLow), QStringLiteral(" "));
    EXPECT_EQ(list()->currentItem(), row);
}

// The generator names each test after its case, which makes a failure recognisable without looking
// up an index.
INSTANTIATE_TEST_SUITE_P(Values, ValueTextTest, ::testing::ValuesIn(value_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every column gets a text longer than its caption. The standard is chosen before the result is
// shown, so the limit cells have their text as soon as the row is added.
TEST_F(ResultViewTest, ColumnsWidenToTheTextsTheyShow)
{
    ComPtr<ViewElement> element = ViewElement::create(4, u"Patient leakage current, single lead, mains on applied part, open earth, reversed");
    // A float cannot hold 123456789 exactly; the nearest value is 123456792. This does no harm,
    // since the widths are compared with whatever text the cells show.
    element->addStandard(u"EN1", u"EN 1 full", {{123456789.0f, 98765432.0f}});
    element->measure(1234567890, u"MOhm", u"", CVORNResultData::Failed);
    m_view->SelectStandard(u"EN1", u"EN 1 full");
    m_view->ShowResult(element->element());
    QTreeWidgetItem* row = rowOf(4);
    ASSERT_NE(row, nullptr);
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        // Measures with the row's own font, because a failed row is bold and needs more room than
        // the list's normal font.
        EXPECT_GT(list()->columnWidth(column), QFontMetrics(row->font(column)).horizontalAdvance(row->text(column)));
    }
}

// Neither an element that was never measured nor a null element may add a row or fail.
TEST_F(ResultViewTest, ElementWithoutMeasurementAddsNoRow)
{
    ComPtr<ViewElement> element = ViewElement::create(3);
    m_view->ShowResult(element->element());
    m_view->ShowResult(nullptr);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
}

// The second call finds the existing row by its key and changes only the value cell. The element
// is altered in between so that a fresh read of the name or the limits would be noticed.
TEST_F(ResultViewTest, SameElementTwiceKeepsOneRowAndReplacesOnlyItsValue)
{
    ComPtr<ViewElement> element = ViewElement::create(7, u"Earth leakage");
    element->addStandard(u"EN1", u"EN 1 full", {{500.0f, 10.0f}});
    m_view->SelectStandard(u"EN1", u"EN 1 full");
    element->measure(12.5, u"V");
    m_view->ShowResult(element->element());
    // Makes sure the limits were there to begin with; otherwise finding them unchanged later would
    // prove nothing.
    ASSERT_EQ(cell(7, XVORNResultView::ColHigh), QStringLiteral("500 V"));

    // Showing it again reads neither the name nor the limits: the row keeps what it got.
    element->rename(u"Renamed");
    element->removeLimits();
    element->measure(40, u"V");
    m_view->ShowResult(element->element());

    EXPECT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(cell(7, XVORNResultView::ColName), QStringLiteral("Earth leakage"));
    EXPECT_EQ(cell(7, XVORNResultView::ColValue), QStringLiteral("40  V"));
    EXPECT_EQ(cell(7, XVORNResultView::ColHigh), QStringLiteral("500 V"));
    EXPECT_EQ(cell(7, XVORNResultView::ColLow), QStringLiteral("10 V"));
}

// Both times the value is 1 V and only the status changes, so colour and weight can depend on
// nothing else.
TEST_F(ResultViewTest, FailedRowIsRedAndBoldInEveryCellUntilShownPassed)
{
    ComPtr<ViewElement> element = ViewElement::create(5);
    element->measure(1, u"V", u"", CVORNResultData::Failed);
    m_view->ShowResult(element->element());
    QTreeWidgetItem* row = rowOf(5);
    ASSERT_NE(row, nullptr);
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(row->foreground(column).color(), QColor(255, 0, 0));
        EXPECT_TRUE(row->font(column).bold());
    }

    element->measure(1, u"V", u"", CVORNResultData::Passed);
    m_view->ShowResult(element->element());
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        // The normal colour is taken from the palette and not assumed to be black, so the test
        // holds under other desktop styles.
        EXPECT_EQ(row->foreground(column).color(), list()->palette().color(QPalette::WindowText));
        EXPECT_FALSE(row->font(column).bold());
    }
}

// The cell as a person sees it: its pixels in the list's viewport.
QImage cellPixels(QTreeWidget* list, QTreeWidgetItem* row, int column)
{
    // Repaints and layout changes still in the queue are handled before the picture is taken.
    QCoreApplication::processEvents();
    const QRect line = list->visualItemRect(row);
    // The row supplies only the top and the height. Left edge and width come from the header, in
    // the same viewport coordinates, so the result is exactly one cell.
    const QRect cell(list->header()->sectionViewportPosition(column), line.top(), list->header()->sectionSize(column),
                     line.height());
    return list->viewport()->grab(cell).toImage();
}

// Counts the pixels that clearly belong to red text. The caller compares only with zero, as the
// number depends on the font and its smoothing.
int redPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Pure red (255, 0, 0) counts, and so do slightly darker edge pixels. White fails on
            // green and blue, black fails on red, and a half-blended (255, 128, 128) is left out.
            if (colour.red() >= 160 && colour.green() <= 100 && colour.blue() <= 100) ++count;
        }
    return count;
}

// The reading must keep its decimal: rounded to 2 it would equal the low limit and the red row
// would make no sense to the reader.
TEST_F(ResultViewTest, AFailedReadingShowsWhatFailedBesideItsLimits)
{
    ComPtr<ViewElement> element = ViewElement::create(8, u"Insulation resistance");
    element->addStandard(u"EN1", u"EN 1 full", {{std::nullopt, 2.0f}});
    m_view->SelectStandard(u"EN1", u"EN 1 full");
    element->measure(1.6, u"MOhm", u"", CVORNResultData::Failed);
    m_view->ShowResult(element->element());
    EXPECT_EQ(cell(8, XVORNResultView::ColValue), QStringLiteral("1.6  MOhm"));
    EXPECT_EQ(cell(8, XVORNResultView::ColLow), QStringLiteral("2 MOhm"));
    EXPECT_EQ(rowOf(8)->foreground(XVORNResultView::ColValue).color(), QColor(255, 0, 0));
}

// The item's foreground alone does not prove this, since a selected row may be painted with the
// palette's highlight text colour. The test therefore looks at the painted pixels.
TEST_F(ResultViewTest, AFailedRowStaysRedWhenSelected)
{
    // Pixels are read below, so the window must really be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ComPtr<ViewElement> passed = ViewElement::create(1, u"Mains voltage");
    passed->measure(231.4, u"V", u"", CVORNResultData::Passed);
    ComPtr<ViewElement> failed = ViewElement::create(2, u"Insulation resistance");
    failed->measure(1.6, u"MOhm", u"", CVORNResultData::Failed);
    m_view->ShowResult(passed->element());
    m_view->ShowResult(failed->element());

    // The last result shown is the selected row, as in every run.
    ASSERT_EQ(list()->currentItem(), rowOf(2));
    ASSERT_TRUE(rowOf(2)->isSelected());
    const QColor base = list()->palette().color(QPalette::Base);
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        const QImage shown = cellPixels(list(), rowOf(2), column);
        // The failed colour is there in the cells with text (the limit cells hold a blank), and
        // so is the selection: no cell is on the plain base.
        if (column == XVORNResultView::ColName || column == XVORNResultView::ColValue) {
            EXPECT_GT(redPixels(shown), 0);
        }
        // One pixel from the left edge at half height lies beside the text, so it shows the cell's
        // background.
        EXPECT_NE(shown.pixelColor(1, shown.height() / 2), base);
    }

    // Moves the selection to the passed row. The failed one must stay red without it, and the
    // passed one must show no red even when selected, which also proves that the selection colour
    // is not counted as red.
    list()->setCurrentItem(rowOf(1));
    ASSERT_TRUE(rowOf(1)->isSelected());
    EXPECT_GT(redPixels(cellPixels(list(), rowOf(2), XVORNResultView::ColValue)), 0);
    EXPECT_EQ(redPixels(cellPixels(list(), rowOf(1), XVORNResultView::ColValue)), 0);
}

// One set of limit entries, the standard chosen by its short name, and the two cell texts that
// should result.
struct LimitCase {
    const char* name;
    // Each entry is a high limit, a low limit and optionally a key. A limit without a value is
    // absent, which is not the same as 0.
    std::vector<ViewElement::Entry> entries;
    const char16_t* chosenAlpha;
    const char* high;
    const char* low;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

// The tightest pair is the smallest high and the largest low: {500, 10} and {300, 20} give 300 and
// 20. Entries with another key do not take part, so the 100 under "OTHER" does not replace the
// 500.
const LimitCase limit_cases[] = {
    {"TightestPairOfTwoEntries", {{500.0f, 10.0f}, {300.0f, 20.0f}}, u"EN1", "300 V", "20 V"},
    {"EqualValuesChangeNothing", {{300.0f, 20.0f}, {300.0f, 20.0f}}, u"EN1", "300 V", "20 V"},
    {"OnlyLowLimitLeavesHighBlank", {{std::nullopt, 20.0f}}, u"EN1", " ", "20 V"},
    {"OnlyHighLimitLeavesLowBlank", {{499.5f, std::nullopt}}, u"EN1", "499.5 V", " "},
    {"LimitsKeepTheirDigits", {{0.5f, 0.1f}}, u"EN1", "0.5 V", "0.1 V"},
    {"KeysCompareCaseSensitively", {{500.0f, 10.0f, u"no limit key"}}, u"EN1", " ", " "},
    {"OtherKeysAreLeftOut", {{100.0f, 1.0f, u"OTHER"}, {500.0f, 10.0f}}, u"EN1", "500 V", "10 V"},
    {"NoMatchingStandard", {{500.0f, 10.0f}}, u"EN2", " ", " "},
};

class LimitCellTest : public ResultViewTest, public ::testing::WithParamInterface<LimitCase> {};

// The row is shown before the standard is chosen, so the limits have to be filled into an existing
// row.
TEST_P(LimitCellTest, LimitCellsShowTheChosenStandardsLimits)
{
    const LimitCase& c = GetParam();
    ComPtr<ViewElement> element = ViewElement::create(21);
    element->addStandard(u"EN1", u"EN 1 full", c.entries);
    // The entries carry no unit. The "V" behind the limits is the one given with this measurement.
    element->measure(100, u"V");
    m_view->ShowResult(element->element());
    m_view->SelectStandard(c.chosenAlpha, u"EN 1 full");

    EXPECT_EQ(cell(21, XVORNResultView::ColHigh), QString::fromUtf8(c.high));
    EXPECT_EQ(cell(21, XVORNResultView::ColLow), QString::fromUtf8(c.low));
    // The tool tip shows the full name passed to SelectStandard, even in the case where no
    // standard matches and both cells are blank.
    EXPECT_EQ(rowOf(21)->toolTip(XVORNResultView::ColHigh), QStringLiteral("EN 1 full"));
    EXPECT_EQ(rowOf(21)->toolTip(XVORNResultView::ColLow), QStringLiteral("EN 1 full"));
}

INSTANTIATE_TEST_SUITE_P(Limits, LimitCellTest, ::testing::ValuesIn(limit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three elements differ in what they offer: both standards, only B, and no limits at all. A is
// chosen before any row exists and B afterwards, which covers both ways limits reach a row.
TEST_F(ResultViewTest, SelectStandardUpdatesEveryRowAndNamesSetBeforeApplyToNewRows)
{
    ComPtr<ViewElement> first = ViewElement::create(1);
    first->addStandard(u"A", u"Standard A", {{10.0f, 1.0f}});
    first->addStandard(u"B", u"Standard B", {{20.0f, 2.0f}});
    first->measure(5, u"V");
    ComPtr<ViewElement> second = ViewElement::create(2);
    second->addStandard(u"B", u"Standard B", {{40.0f, 4.0f}});
    second->measure(5, u"V");
    ComPtr<ViewElement> withoutLimits = ViewElement::create(3);
    withoutLimits->removeLimits();
    withoutLimits->measure(5, u"V");

    m_view->SelectStandard(u"A", u"Standard A");
    for (ViewElement* element : {first.get(), second.get(), withoutLimits.get()}) m_view->ShowResult(element->element());
    EXPECT_EQ(cell(1, XVORNResultView::ColHigh), QStringLiteral("10 V"));
    // The second element does not know standard A, so its cell stays blank and does not fall back
    // to B.
    EXPECT_EQ(cell(2, XVORNResultView::ColHigh), QStringLiteral(" "));

    // A single call has to update the rows already shown: the first goes from 10 to 20 and the
    // second from blank to 40.
    m_view->SelectStandard(u"B", u"Standard B");
    EXPECT_EQ(cell(1, XVORNResultView::ColHigh), QStringLiteral("20 V"));
    EXPECT_EQ(cell(1, XVORNResultView::ColLow), QStringLiteral("2 V"));
    EXPECT_EQ(cell(2, XVORNResultView::ColHigh), QStringLiteral("40 V"));
    EXPECT_EQ(cell(3, XVORNResultView::ColHigh), QStringLiteral(" "));
    // The name of the standard reaches even a row that has no limits to show.
    EXPECT_EQ(rowOf(3)->toolTip(XVORNResultView::ColLow), QStringLiteral("Standard B"));
}

// Clearing must forget the keys along with the rows. If a key remained, showing the element again
// would look for a row that no longer exists.
TEST_F(ResultViewTest, ClearDisplayRemovesEveryRowAndTheKeysCanComeBack)
{
    ComPtr<ViewElement> element = ViewElement::create(9);
    element->measure(1, u"V");
    m_view->ShowResult(element->element());
    m_view->ClearDisplay();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(rowOf(9), nullptr);

    m_view->ShowResult(element->element());
    EXPECT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_NE(rowOf(9), nullptr);
}

// The list has to match at once, with no event processing in between, because Qt delivers a resize
// to a visible widget immediately. One size is wider and the other higher, so both directions are
// covered.
TEST_F(ResultViewTest, ListFillsTheControlOnEveryResize)
{
    QWidget* control = m_view->widget();
    control->resize(400, 150);
    EXPECT_EQ(list()->geometry(), QRect(0, 0, 400, 150));
    control->resize(250, 300);
    EXPECT_EQ(list()->geometry(), QRect(0, 0, 250, 300));
}

// The handler receives its arguments by reference, so the values are copied into a list and
// compared after all events were sent.
TEST_F(ResultViewTest, MousePressesRaiseMouseDownWithTheButtonCodes)
{
    struct Press {
        // -1 is no value expected below, so a field that was never filled in stands out.
        SHORT button = -1;
        SHORT shift = -1;
        float x = -1;
        float y = -1;
    };
    std::vector<Press> presses;
    m_view->SetMouseDownHandler([&](SHORT& button, SHORT& shift, float& x, float& y) {
        presses.push_back({button, shift, x, y});
    });
    QWidget* viewport = list()->viewport();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(30, 20));
    // The release must not raise the event: three mouse events are sent and only two presses are
    // expected.
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, QPoint(30, 20));
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(2, 4));

    // An assertion, because the lines below index into the list.
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].button, 2);
    EXPECT_EQ(presses[0].shift, 0);
    // Positions arrive in twips: at 96 dots per inch one pixel is 15 twips, so 30 pixels become
    // 450.
    EXPECT_FLOAT_EQ(presses[0].x, static_cast<float>(windowing::pixelsToTwips(30, viewport)));
    EXPECT_FLOAT_EQ(presses[0].y, static_cast<float>(windowing::pixelsToTwips(20, viewport)));
    EXPECT_EQ(presses[1].button, 1);
    // Shift and Control held together give 3, while a press without modifiers gives 0.
    EXPECT_EQ(presses[1].shift, 3);
}

// Goes through the object's identity to the interface that a host would ask for, and not through
// the class pointer the other tests use.
TEST_F(ResultViewTest, HostSeesTheControlsWindowThroughICustomControl)
{
    const ComPtr<ICustomControl> control = ComPtr<IUnknown>(m_view->identity()).as<ICustomControl>();
    ASSERT_TRUE(control);
    LONG handle = 0;
    ASSERT_EQ(control->get_hWnd(&handle), S_OK);
    // The handle must lead back to the very widget of the control, not to the window around it.
    EXPECT_EQ(windowing::widgetOf(handle), m_view->widget());
    ASSERT_EQ(control->put_Visible(VARIANT_FALSE), S_OK);
    VARIANT_BOOL visible = VARIANT_TRUE;
    ASSERT_EQ(control->get_Visible(&visible), S_OK);
    EXPECT_EQ(visible, VARIANT_FALSE);

    // Once the window is gone the control answers no window and does nothing.
    m_window.reset();
    ASSERT_EQ(control->get_hWnd(&handle), S_OK);
    EXPECT_EQ(handle, 0);
    ComPtr<ViewElement> element = ViewElement::create(1);
    element->measure(1, u"V");
    // Nothing can be observed any more; the point is that both calls return although the list is
    // gone.
    m_view->ShowResult(element->element());
    m_view->ClearDisplay();
}

} // namespace
