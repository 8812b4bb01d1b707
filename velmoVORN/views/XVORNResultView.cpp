/*
 * Builds a four-column list and keeps one row in it per element ID. A result enters through
 * ShowResult, which finds or creates the row, has ShowLimitsInRow look up its limits under the
 * chosen standard, then colours the row and widens the columns. Choosing another standard runs the
 * limit lookup again over the rows present. Two maps point at rows that the list owns, so maps and
 * list must be emptied together. Failed calls on the host's objects are mostly ignored and show up
 * as blank or default cells.
 */
#include "velmoVORN/views/XVORNResultView.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/EnumItems.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/common/ControlWidget.h"
#include "velmoVORN/common/EventHook.h"
#include "velmoVORN/common/QtText.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/testdata/ValueText.h"
#include "velmoVORN/views/KeptColourDelegate.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <string>

namespace {

using vorn::toQString;

struct ColumnDesign {
    const char16_t* key;
    std::u16string_view caption;
    int width; // twips
    Qt::Alignment alignment;
};
// The order must match the enum Column, since rows are written through ColName to ColLow while
// alignment and width are taken from here by the same index.
constexpr std::array<ColumnDesign, 4> columns = {{
    {u"NAM", u"20340::VORN test", 4500, Qt::AlignLeft | Qt::AlignVCenter},
    {u"VAL", u"231::Value", 1500, Qt::AlignRight | Qt::AlignVCenter},
    {u"HIL", u"232::High limit", 1000, Qt::AlignRight | Qt::AlignVCenter},
    {u"LOL", u"233::Low limit", 1000, Qt::AlignRight | Qt::AlignVCenter},
}};

// The control's size before its window lays it out (the guide's design of the list), twips.
constexpr int kDesignWidth = 8175;
constexpr int kDesignHeight = 2535;

// Room beside a cell's text, twips.
constexpr int kCellMargin = 180;

constexpr std::u16string_view kOverRangeText = u"20343::OL";
constexpr std::u16string_view kOverRangeMark = u"O";
// A blank instead of an empty string marks a limit cell without a limit; ShowLimitsInRow also puts
// it in place of empty texts.
const QString kNoLimit = QStringLiteral(" ");
// Red in the 0x00BBGGRR form is 255.
const QColor kFailedColour(255, 0, 0);
constexpr LONG kFailed = 2;

QString bstrText(const Bstr& text) { return toQString(text.view()); }

// Reads one text property through a pointer to its getter. A null object or a failed call gives an
// empty text, so callers can chain lookups without checking each step.
template <class Object>
Bstr textOf(Object* object, HRESULT (STDMETHODCALLTYPE Object::*get)(BSTR*))
{
    Bstr text;
    if (object) ignore_failure((object->*get)(text.put()));
    return text;
}

// The value cell: the reading with the digits the tester sent (the whole-number pattern "0" of
// the measurement would show 1.6 MOhm as "2" beside a low limit of 2 MOhm and a red Failed), its
// unit after two spaces; an empty cell for a measurement without a value (a sequence's).
QString valueText(IMeasurement* measurement)
{
    // The over-range mark is looked for before the value is read: such a measurement shows the
    // over-range text alone, without number or unit.
    const Bstr flags = textOf(measurement, &IMeasurement::get_Flags);
    if (flags.view().find(kOverRangeMark) != std::u16string_view::npos)
        return toQString(testdata::languageText(kOverRangeText));
    Variant value;
    ignore_failure(measurement->get_value(value.put()));
    const std::u16string shown = testdata::shownValue(value);
    // Leaving here keeps a unit from standing alone in a cell that has no value.
    if (shown.empty()) return {};
    const Bstr unit = textOf(measurement, &IMeasurement::get_Unit);
    return toQString(shown) + QStringLiteral("  ") + bstrText(unit);
}

// A limit with its own digits, so that it reads against the value as it is judged.
QString limitText(float limit, const QString& unit)
{
    return toQString(testdata::shownNumber(limit)) + u' ' + unit;
}

bool limitPresent(ILimit* entry, LONG index)
{
    // Starting from false makes a failed call count as an absent limit.
    VARIANT_BOOL present = VARIANT_FALSE;
    ignore_failure(entry->get_Present(index, &present));
    return present != VARIANT_FALSE;
}

// Fetches the measurement under index 1. A null result or a failed call gives null, which
// ShowResult takes as nothing to show.
ComPtr<IMeasurement> measurementOf(IResultData* result)
{
    ComPtr<IMeasurement> measurement;
    if (result) ignore_failure(result->get_Measurement(*Variant(std::int32_t{1}).get(), measurement.put()));
    return measurement;
}

SHORT buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The codes are bits and add up: Shift with Alt gives 1 + 4 = 5.
SHORT shiftCode(Qt::KeyboardModifiers modifiers)
{
    SHORT code = 0;
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
    return code;
}

} // namespace

PlugInControl XVORNResultView::create(QWidget* parent)
{
    // The local reference keeps the new view alive while build runs; the returned structure then
    // carries a reference of its own beside the plain widget pointer.
    ComPtr<XVORNResultView> view = make<XVORNResultView>();
    view->build(parent);
    QWidget* widget = view->m_widget;
    return {ComPtr<IUnknown>(view->identity()), widget};
}

void XVORNResultView::build(QWidget* parent)
{
    auto* widget = new ControlWidget(parent, identity());
    widget->setObjectName(QStringLiteral("XVORNResultView"));
    widget->resize(windowing::twipsSize(kDesignWidth, kDesignHeight, widget));

    auto* list = new QTreeWidget(widget);
    list->setObjectName(QStringLiteral("lvwResults"));
    // Hidden while columns and header are set up, and shown again once the widths are final.
    list->hide();
    // Report style: rows of cells under column headers, no tree.
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The row of the last result is the selected one: a failed row stays red while selected.
    list->setItemDelegate(new KeptColourDelegate(kFailedColour, list));
    list->setColumnCount(static_cast<int>(columns.size()));
    auto* header = new QTreeWidgetItem;
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        header->setText(column, toQString(testdata::languageText(columns[column].caption)));
        // The column's key travels in the header's user data, apart from the translated caption.
        header->setData(column, Qt::UserRole, QString::fromUtf16(columns[column].key));
        header->setTextAlignment(column, columns[column].alignment);
    }
    list->setHeaderItem(header); // the list owns it
    list->header()->setStretchLastSection(false);
    // A column is as wide as its design, or as its translated caption when that is wider.
    const QFontMetrics captionMetrics(list->header()->font());
    // Room on both sides of the caption. At 96 dpi, 180 twips are 12 pixels, so a caption needs
    // its text width plus 24; a limit column of 1000 twips is about 67 pixels and grows if its
    // caption needs more.
    const int margin = 2 * windowing::twipsToPixels(kCellMargin, widget);
    for (int column = 0; column < static_cast<int>(columns.size()); ++column)
        list->setColumnWidth(column, std::max(windowing::twipsToPixels(columns[column].width, widget),
                                              captionMetrics.horizontalAdvance(header->text(column)) + margin));
    list->show();

    m_widget = widget;
    lvwResults = list;
    // The handlers hold no reference: the widget already holds one.
    widget->setResizeHandler([this](QSize inner) { layOut(inner); });
    widget->setFocusHandler([this] { ignore_failure(SetFocus()); });
    // Hooked on the viewport because a scroll area receives its mouse presses there, not on the
    // list widget; the positions are therefore relative to the viewport, below the header.
    EventHook::install(list->viewport(), [this](QEvent* event) { return mousePressed(event); });
    // The resize at the top of build came before the handler was set, so the list has to be fitted
    // once by hand.
    layOut(widget->size());
}

void XVORNResultView::layOut(QSize inner)
{
    if (lvwResults) lvwResults->setGeometry(0, 0, inner.width(), inner.height());
}

// Turns a Qt press into the MouseDown event. It returns false on each path, also after the handler
// has run.
bool XVORNResultView::mousePressed(QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !m_mouseDown) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    // The list's own coordinates are twips.
    const QPoint at = press->position().toPoint();
    // The handler takes its arguments by reference, so they need to be variables; what it writes
    // into them is not read back.
    SHORT button = buttonCode(press->button());
    SHORT shift = shiftCode(press->modifiers());
    float x = static_cast<float>(windowing::pixelsToTwips(at.x(), lvwResults.data()));
    float y = static_cast<float>(windowing::pixelsToTwips(at.y(), lvwResults.data()));
    // The handler may drop the guide's last reference to this control.
    const ComPtr<XVORNResultView> self = selfRef();
    // Calling a copy keeps the function object alive even if the handler sets a new one through
    // SetMouseDownHandler while it runs.
    const MouseDownHandler handler = m_mouseDown;
    handler(button, shift, x, y);
    return false;
}

QWidget* XVORNResultView::widget() const noexcept { return m_widget.data(); }

QTreeWidgetItem* XVORNResultView::row(const QString& key) const
{
    const auto found = m_rowsByKey.find(key);
    return found == m_rowsByKey.end() ? nullptr : found->second;
}

ITestElement* XVORNResultView::rowTag(QTreeWidgetItem* liRow) const
{
    const auto found = m_tags.find(liRow);
    return found == m_tags.end() ? nullptr : found->second.element.get();
}

IMeasurement* XVORNResultView::valueTag(QTreeWidgetItem* liRow) const
{
    const auto found = m_tags.find(liRow);
    return found == m_tags.end() ? nullptr : found->second.measurement.get();
}

// Clearing the list deletes its rows, so the maps have to forget them too; otherwise a repeated ID
// would find a deleted row. The standard's names stay and apply to the next run's rows, and
// columns keep the width they have reached.
void XVORNResultView::ClearDisplay()
{
    m_rowsByKey.clear();
    m_tags.clear();
    for (auto& widths : m_textWidths) widths.clear();
    if (lvwResults) lvwResults->clear();
}

void XVORNResultView::SelectStandard(const std::u16string& sAName, const std::u16string& sCName)
{
    // Stored before the check for the list, so that the choice also holds for rows added later.
    m_standardAName = sAName;
    m_standardCName = sCName;
    if (!lvwResults) return;
    // A null element makes each row use the one in its tags.
    for (int index = 0; index < lvwResults->topLevelItemCount(); ++index)
        ShowLimitsInRow(lvwResults->topLevelItem(index), nullptr);
}

void XVORNResultView::ShowResult(ITestElement* iteOwner)
{
    if (!iteOwner || !lvwResults) return;
    ComPtr<IResultData> result;
    ignore_failure(iteOwner->get_Result(result.put()));
    const ComPtr<IMeasurement> measurement = measurementOf(result.get());
    // An element without a measurement gets no row. Past this point result cannot be null either,
    // since measurementOf gives null for a null result, so get_Status can be called directly.
    if (!measurement) return;

    ComPtr<IElementInfo> info;
    ignore_failure(iteOwner->get_Info(info.put()));
    const QString name = bstrText(textOf(info.get(), &IElementInfo::get_Name));
    const QString value = valueText(measurement.get());
    LONG status = 0;
    ignore_failure(result->get_Status(&status));
    LONG id = 0;
    ignore_failure(iteOwner->get_ID(&id));
    // An element with ID 12 gets the key "::12"; a later result with the same ID finds the same
    // row.
    const QString key = QStringLiteral("::") + QString::number(id);

    QTreeWidgetItem* item = row(key);
    if (!item) {
        item = new QTreeWidgetItem;
        item->setText(ColName, name);
        item->setData(ColName, Qt::UserRole, key);
        for (int column = 0; column < static_cast<int>(columns.size()); ++column)
            item->setTextAlignment(column, columns[column].alignment);
        item->setText(ColValue, value);
        item->setText(ColHigh, kNoLimit);
        item->setText(ColLow, kNoLimit);
        lvwResults->addTopLevelItem(item); // the list owns its rows
        m_rowsByKey.emplace(key, item);
        // The tags must be in place before ShowLimitsInRow, which returns at once for a row
        // without them. The row must already be in the list too, because fitColumn does nothing
        // for a row outside one.
        m_tags.emplace(item, RowTags{ComPtr<ITestElement>(iteOwner), measurement});
        ShowLimitsInRow(item, nullptr);
    } else {
        item->setText(ColValue, value);
    }
    // Colour and font come before the fitting: bold text is wider, and fitColumn measures with the
    // font the row has at that moment. If the status could not be read it is still 0, and the row
    // is drawn as not failed.
    applyColour(item, status == kFailed);
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) fitColumn(item, column);

    lvwResults->scrollToItem(item);
    lvwResults->viewport()->update();
    // With single selection, making the row current also selects it and deselects the previous
    // one.
    lvwResults->setCurrentItem(item);
}

void XVORNResultView::ShowLimitsInRow(QTreeWidgetItem* liRow, ITestElement* iteOwner)
{
    const auto tags = m_tags.find(liRow);
    if (!liRow || tags == m_tags.end()) return;
    // A passed element replaces the row's own only as the source of the limits; limit key and unit
    // still come from the row's measurement.
    ITestElement* element = iteOwner ? iteOwner : tags->second.element.get();
    if (!element) return;

    // Both texts start empty. If a link in the chain is missing (limits, collection, standard or
    // limit key), they stay so and the cells are blanked, which also removes the limits of a
    // standard chosen before.
    LimitTexts texts;
    ComPtr<IStandard> standard;
    ComPtr<ILimitData> limits;
    ignore_failure(element->get_Limits(limits.put()));
    if (limits) {
        ComPtr<IStandardCollection> standards;
        ignore_failure(limits->get_Standards(standards.put()));
        if (standards)
            ignore_failure(standards->Find(0, Bstr(m_standardAName).get(), Bstr(m_standardCName).get(), standard.put()));
    }
    if (standard) {
        IMeasurement* measurement = tags->second.measurement.get();
        // The measurement's limit key picks its entries out of the standard. Without a key there
        // is nothing to match, and the lookup is skipped.
        const Bstr key = textOf(measurement, &IMeasurement::get_LimitKey);
        if (!key.empty())
            texts = limitTexts(standard.get(), key.str(), bstrText(textOf(measurement, &IMeasurement::get_Unit)));
    }

    // The tooltip names the chosen standard even where it yields no limits.
    const QString tooltip = toQString(m_standardCName);
    liRow->setText(ColHigh, texts.high.isEmpty() ? kNoLimit : texts.high);
    liRow->setToolTip(ColHigh, tooltip);
    liRow->setText(ColLow, texts.low.isEmpty() ? kNoLimit : texts.low);
    liRow->setToolTip(ColLow, tooltip);
    fitColumn(liRow, ColHigh);
    fitColumn(liRow, ColLow);
}

void XVORNResultView::fitColumn(QTreeWidgetItem* liRow, int column)
{
    // A column is never narrower than its design, nor than a text it shows: no value is cut short.
    QTreeWidget* list = liRow->treeWidget();
    if (!list) return;
    const QString text = liRow->text(column);
    const QFont font = liRow->font(column);
    // Rows repeat their limit and unit texts: each text is measured once per list.
    auto& widths = m_textWidths[font.bold() ? 1 : 0];
    auto known = widths.find(text);
    if (known == widths.end()) {
        // The margin counts once here, not on both sides as for captions: at 96 dpi a text of 90
        // pixels needs 102.
        const int margin = windowing::twipsToPixels(kCellMargin, list);
        known = widths.emplace(text, QFontMetrics(font).horizontalAdvance(text) + margin).first;
    }
    // Columns only grow here, so a short text arriving later leaves the width alone.
    if (known->second > list->columnWidth(column)) list->setColumnWidth(column, known->second);
}

// Goes through the standard's entries and keeps the tightest limits for one key. With highs 10 and
// 8 and lows 1 and 2, the result is 8 and 2. High and low are tracked apart, so one may come from
// a different entry or be missing.
XVORNResultView::LimitTexts XVORNResultView::limitTexts(IStandard* standard, const std::u16string& key,
                                                       const QString& unit)
{
    ComPtr<IEnumVARIANT> entries;
    ignore_failure(standard->get_Limits(entries.put()));
    EnumItems<ILimit> limits(std::move(entries));
    if (!limits) return {};

    // Flags record whether a limit was found, since 0 and negative numbers can be real limits and
    // could not serve as a marker.
    bool foundHigh = false;
    bool foundLow = false;
    float high = 0;
    float low = 0;
    for (const ComPtr<ILimit>& entry : limits) {
        // The caller passes a key that is not empty, while a null entry reads as an empty one;
        // null entries are thus skipped before the calls below use the pointer.
        if (textOf(entry.get(), &ILimit::get_Key).view() != key) continue;
        // Several matching entries give the tightest pair: the smallest high, the largest low.
        float value = 0;
        // Index 0 is the high limit and index 1 the low one. The first value read is taken
        // whatever its size; later ones must be tighter.
        if (limitPresent(entry.get(), 0) && SUCCEEDED(entry->get_Value(0, &value)) && (!foundHigh || value < high)) {
            high = value;
            foundHigh = true;
        }
        if (limitPresent(entry.get(), 1) && SUCCEEDED(entry->get_Value(1, &value)) && (!foundLow || value > low)) {
            low = value;
            foundLow = true;
        }
    }
    return {foundHigh ? limitText(high, unit) : kNoLimit, foundLow ? limitText(low, unit) : kNoLimit};
}

// Needs a row that is already in a list, as palette and font come from there. Colour and weight
// are set for passed rows as well, so a row whose test is repeated and passes loses its red and
// bold. The red must equal the delegate's kept colour exactly, or the row would lose it when
// selected.
void XVORNResultView::applyColour(QTreeWidgetItem* liRow, bool failed)
{
    const QTreeWidget* list = liRow->treeWidget();
    const QColor colour = failed ? kFailedColour : list->palette().color(QPalette::WindowText);
    QFont font = list->font();
    font.setBold(failed);
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        liRow->setForeground(column, colour);
        liRow->setFont(column, font);
    }
}

// The caller receives a reference of its own through detach and has to release it.
HRESULT XVORNResultView::get_CallBack(ICallBack** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = ComPtr<ICallBack>(m_callBack).detach();
    return S_OK;
}

HRESULT XVORNResultView::putref_CallBack(ICallBack* icb)
{
    m_callBack.reset(icb);
    return S_OK;
}

HRESULT XVORNResultView::get_hWnd(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = windowing::handleOf(m_widget.data());
    return S_OK;
}

HRESULT XVORNResultView::get_Visible(VARIANT_BOOL* pVal)
{
    // isHidden tells whether the control itself was hidden, not whether it is on screen: inside a
    // window that is not shown yet, it still answers true.
    if (!pVal) return E_POINTER;
    *pVal = (m_widget && !m_widget->isHidden()) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT XVORNResultView::put_Visible(VARIANT_BOOL fVis)
{
    if (m_widget) m_widget->setVisible(fVis != VARIANT_FALSE);
    return S_OK;
}

HRESULT XVORNResultView::get_Locked(VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_FALSE;
    return S_OK;
}

HRESULT XVORNResultView::put_Locked(VARIANT_BOOL) { return S_OK; }

HRESULT XVORNResultView::Initialize(VARIANT) { return S_OK; }

HRESULT XVORNResultView::Refresh()
{
    // repaint draws before it returns, where update would wait for the event loop.
    if (m_widget) m_widget->repaint();
    return S_OK;
}

HRESULT XVORNResultView::SetFocus()
{
    // Focus goes on to the list, so that keys reach the rows; the focus handler set in build calls
    // this when the outer widget gets the focus.
    if (lvwResults) lvwResults->setFocus(Qt::OtherFocusReason);
    return S_OK;
}
