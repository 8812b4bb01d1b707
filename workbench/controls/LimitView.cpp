/*
 * Shows one limit, named by its key, as a table with a row per standard, and writes edits of the
 * high value, low value and unit back to the test's data. DefineLimit sets which limit is shown
 * and Initialize sets the data; each rebuilds the rows through fillTable, so they may come in
 * either order. An edit runs from cellEdited through writeRow to the limit object, then fillRow
 * shows what was stored and notifyChange tells the callback. m_filling keeps the table's own
 * filling from being taken for an edit.
 */
#include "workbench/controls/LimitView.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/EnumItems.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/host/HostClasses.h"
#include "workbench/framework/Limit.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/utility/StandardsChoice.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace workbench {

namespace {

// Design size of the editor, twips.
constexpr int kWidth = 9600;
// At 96 DPI, with 15 twips to a pixel, the design size is 640 by 160 pixels.
constexpr int kHeight = 2400;

// How a person starts editing a limit cell.
constexpr QAbstractItemView::EditTriggers kEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

// The host's own texts.
constexpr char16_t kHostSection[] = u"Velmo";
// The captions are applied by position, so their order must match the column enumerators.
const char* const kColumnCaptions[] = {"30100::Standard",  "30101::Limit key",  "30102::Caption",
                                       "30103::Unit",      "30104::High limit", "30105::Low limit"};

QString toQString(std::u16string_view text) { return QString::fromUtf16(text.data(), qsizetype(text.size())); }
std::u16string toU16(const QString& text) { return text.toStdU16String(); }
// The view borrows the caller's string and must not outlive it; a null BSTR reads as empty text.
std::u16string_view viewOf(BSTR text) noexcept { return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view(); }

// Empty parts are dropped: "V;;mV" gives "V" and "mV", and an empty text gives no units. The last
// part has no separator after it, so its end is limited to the text's size.
std::vector<std::u16string> splitUnits(std::u16string_view units)
{
    std::vector<std::u16string> result;
    std::size_t start = 0;
    while (start <= units.size()) {
        const std::size_t end = std::min(units.find(u';', start), units.size());
        if (end > start) result.emplace_back(units.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// Calls visit for every standard of collection, in its enumeration order.
template <class Visit>
void forEachStandard(IStandardCollection* collection, Visit visit)
{
    for (const ComPtr<IStandard>& standard : collectionItems<IStandard>(collection)) visit(standard);
}

// The standard's first limit entry of key; null when it has none.
ComPtr<ILimit> limitOfKey(IStandard* standard, std::u16string_view key)
{
    // Keys are compared exactly, including case.
    ComPtr<IEnumVARIANT> limits;
    ignore_failure(standard->get_Limits(limits.put()));
    for (const ComPtr<ILimit>& limit : EnumItems<ILimit>(std::move(limits))) {
        Bstr limitKey;
        ignore_failure(limit->get_Key(limitKey.put()));
        if (limitKey.view() == key) return limit;
    }
    return {};
}

QString limitCell(ILimit* limit, LONG index)
{
    // A missing limit or an absent value gives an empty cell. Presence is asked first so that a
    // stored 0 is not confused with no value.
    if (!limit) return {};
    VARIANT_BOOL present = VARIANT_FALSE;
    ignore_failure(limit->get_Present(index, &present));
    if (present == VARIANT_FALSE) return {};
    FLOAT value = 0;
    ignore_failure(limit->get_Value(index, &value));
    return toQString(Limit::limitText(value));
}

QString standardName(IStandard* standard)
{
    Bstr alphaName;
    ignore_failure(standard->get_AlphaName(alphaName.put()));
    return toQString(alphaName.view());
}

} // namespace

LimitView::LimitView() { build(); }

LimitView::~LimitView()
{
    // The window is the object's own unless a host window it was docked into took it first.
    const std::unique_ptr<QWidget> owned(m_widget.data());
}

std::span<const DispatchEntry<LimitView>> LimitView::dispatch_table()
{
    // The table is static because the returned span only points to it.
    static constexpr DispatchEntry<LimitView> table[] = {
        dispatch_entry<LimitView, &LimitView::DefineLimit>(DISPID_XLimitView_DefineLimit),
    };
    return table;
}

void LimitView::build()
{
    // The unique_ptr holds the window until the last line, so an exception on the way deletes it
    // and its children.
    auto widget = std::make_unique<QWidget>();
    widget->setObjectName(QStringLiteral("XLimitView"));
    widget->resize(windowing::twipsSize(kWidth, kHeight, widget.get()));
    auto* table = new QTableWidget(0, ColumnCount, widget.get());
    table->setObjectName(QStringLiteral("grdLimits"));
    QStringList captions;
    for (const char* caption : kColumnCaptions) captions << QString::fromUtf8(caption);
    table->setHorizontalHeaderLabels(captions);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(kEditTriggers);
    auto* layout = new QVBoxLayout(widget.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    // With the table as context, the connection ends when the table is destroyed, even if that
    // happens before this object goes.
    QObject::connect(table, &QTableWidget::cellChanged, table, [this](int row, int column) { cellEdited(row, column); });

    ComPtr<ILanguage> language;
    if (SUCCEEDED(CoCreateInstance(CLSID_Language, nullptr, CLSCTX_INPROC_SERVER, ILanguage::iid, language.put_void())))
        ignore_failure(language->TranslateControls(Bstr(kHostSection).get(), windowing::handleOf(widget.get())));
    m_table = table;
    m_widget = widget.release(); // owned by this object, see the destructor
}

HRESULT LimitView::DefineLimit(BSTR sLimitKey, BSTR sCaption, BSTR sUnit, BSTR sUnits)
{
    return guarded([&] {
        m_limitKey = viewOf(sLimitKey);
        m_caption = viewOf(sCaption);
        m_unit = viewOf(sUnit);
        m_units = splitUnits(viewOf(sUnits));
        fillTable();
    });
}

void LimitView::fillTable()
{
    // The offered standards come first, paired with the test's own standard of the same names if
    // it has one; then come the test's standards that were not offered. With A and B offered and B
    // and C in the test, the rows are A (no standard yet), B and C.
    m_rows.clear();
    ComPtr<IStandardCollection> own;
    if (m_limits) ignore_failure(m_limits->get_Standards(own.put()));
    std::vector<ComPtr<IStandard>> shown;
    forEachStandard(HostServiceInstances::instance<StandardsChoice>()->standards(), [&](const ComPtr<IStandard>& offered) {
        Bstr alphaName;
        Bstr completeName;
        ignore_failure(offered->get_AlphaName(alphaName.put()));
        ignore_failure(offered->get_CompleteName(completeName.put()));
        ComPtr<IStandard> standard;
        if (own) ignore_failure(own->Find(0, alphaName.get(), completeName.get(), standard.put()));
        if (standard) shown.push_back(standard);
        // A row without a standard still gets its line, so that a limit can be entered there;
        // ensureStandard makes the standard at that point.
        m_rows.push_back({offered, standard, standard ? limitOfKey(standard.get(), m_limitKey) : ComPtr<ILimit>()});
    });
    forEachStandard(own.get(), [&](const ComPtr<IStandard>& standard) {
        if (std::find(shown.begin(), shown.end(), standard) != shown.end()) return;
        m_rows.push_back({standard, standard, limitOfKey(standard.get(), m_limitKey)});
    });
    if (!m_table) return;
    m_filling = true;
    // Clearing resets the table's model, which also drops the unit boxes, so fillRow makes new
    // ones from the current m_units.
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(m_rows.size()));
    for (int index = 0; index < static_cast<int>(m_rows.size()); ++index) fillRow(index);
    m_table->resizeColumnsToContents();
    m_filling = false;
}

void LimitView::fillRow(int index)
{
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    // The former value is put back at the end, not false: within fillTable the flag has to stay
    // set for the rows that follow.
    const bool filling = std::exchange(m_filling, true);
    // Cells are updated in place: a cell is refilled while its own edit is being committed.
    const auto setCell = [&](int column, const QString& text, bool editable) {
        QTableWidgetItem* item = m_table->item(index, column);
        if (!item) {
            item = new QTableWidgetItem;
            if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(index, column, item);
        }
        item->setText(text);
    };
    setCell(StandardColumn, standardName(row.offered.get()), false);
    Bstr completeName;
    ignore_failure(row.offered->get_CompleteName(completeName.put()));
    m_table->item(index, StandardColumn)->setToolTip(toQString(completeName.view()));
    setCell(KeyColumn, toQString(m_limitKey), false);
    setCell(CaptionColumn, toQString(m_caption), false);
    setCell(HighColumn, limitCell(row.limit.get(), Limit::highIndex), true);
    setCell(LowColumn, limitCell(row.limit.get(), Limit::lowIndex), true);

    std::u16string unit = m_unit;
    // The limit's own unit wins over the defined one; a row with no limit, or one that is not of
    // class Limit, keeps m_unit.
    if (ComPtr<Limit> own = query_class<Limit>(row.limit.get())) unit = own->unit();
    auto* units = qobject_cast<QComboBox*>(m_table->cellWidget(index, UnitColumn));
    if (!units) {
        units = new QComboBox(m_table);
        units->setObjectName(QStringLiteral("cboUnit%1").arg(index));
        for (const std::u16string& offered : m_units) units->addItem(toQString(offered));
        // Connected after the units are added, since the first added item already changes the
        // current index. The captured index stays right because rows are only rearranged by
        // fillTable.
        QObject::connect(units, &QComboBox::currentIndexChanged, units, [this, index] { cellEdited(index, UnitColumn); });
        m_table->setCellWidget(index, UnitColumn, units);
    }
    // A stored unit that is not offered stays choosable, so that showing the row changes nothing.
    if (units->findText(toQString(unit)) < 0) units->insertItem(0, toQString(unit));
    // Looked up again because an insertion shifts the positions: with "V" and "mV" offered and "A"
    // stored, the list becomes "A", "V", "mV" and index 0 is chosen.
    units->setCurrentIndex(units->findText(toQString(unit)));
    // The table's edit triggers do not reach a cell widget, so the lock is applied to the box
    // itself.
    units->setEnabled(!m_locked);
    m_filling = filling;
}

// Answers whether the row has a standard to write to, creating one from the offered names if
// needed. Without test data there is nowhere to create it and the edit is refused.
bool LimitView::ensureStandard(Row& row)
{
    if (row.standard) return true;
    if (!m_limits) return false;
    Bstr alphaName;
    Bstr completeName;
    ignore_failure(row.offered->get_AlphaName(alphaName.put()));
    ignore_failure(row.offered->get_CompleteName(completeName.put()));
    BSTR alpha = alphaName.get();
    BSTR complete = completeName.get();
    ComPtr<IStandard> made;
    if (FAILED(m_limits->CreateStandard(&alpha, &complete, made.put())) || !made) return false;
    row.standard = made;
    // If the standard already carries an entry of the key, writeRow must update that one and not
    // add a second.
    row.limit = limitOfKey(made.get(), m_limitKey);
    return true;
}

// Writes the whole row, not just the edited cell, because Initialize takes unit, high and low
// together. True means that the limit was stored; on false the caller shows the former values
// again.
bool LimitView::writeRow(int index)
{
    Row& row = m_rows[static_cast<std::size_t>(index)];
    const auto cellText = [&](int column) {
        QTableWidgetItem* item = m_table->item(index, column);
        return item ? item->text().trimmed() : QString();
    };
    QString unit = toQString(m_unit);
    if (auto* units = qobject_cast<QComboBox*>(m_table->cellWidget(index, UnitColumn))) unit = units->currentText();
    const Bstr high(toU16(cellText(HighColumn)));
    const Bstr low(toU16(cellText(LowColumn)));
    // Nothing entered for a standard the test does not have: nothing to make.
    if (!row.standard && high.empty() && low.empty()) return false;
    // A text that is no limit makes no standard either.
    std::optional<float> parsed;
    // Both texts are checked before ensureStandard, which may change the test's data. Only the
    // result codes matter, so the two calls share one variable.
    if (FAILED(Limit::parseLimit(high.view(), parsed)) || FAILED(Limit::parseLimit(low.view(), parsed))) return false;
    if (!ensureStandard(row)) return false;

    // Read only after ensureStandard, which may have set row.limit.
    ComPtr<ILimit> limit = row.limit;
    const bool isNew = !limit;
    if (isNew && FAILED(CoCreateInstance(CLSID_Limit, nullptr, CLSCTX_INPROC_SERVER, ILimit::iid, limit.put_void())))
        return false;
    // A new limit is initialized before it is added, so a refused one never reaches the standard,
    // and the row keeps it only once AddLimit succeeds.
    if (FAILED(limit->Initialize(Bstr(m_limitKey).get(), Bstr(toU16(unit)).get(), high.get(), low.get()))) return false;
    if (isNew) {
        if (FAILED(row.standard->AddLimit(limit.get()))) return false;
        row.limit = limit;
    }
    return true;
}

void LimitView::cellEdited(int row, int column)
{
    // Passes over changes made by fillRow itself and signals for rows that m_rows does not have.
    if (m_filling || !m_table || row < 0 || row >= static_cast<int>(m_rows.size())) return;
    if (column != HighColumn && column != LowColumn && column != UnitColumn) return;
    const bool written = writeRow(row);
    // Show what is stored: the refused text goes, an accepted one takes the stored form.
    fillRow(row);
    // Sent after the refill, so the callback finds the stored values on show; a refused edit sends
    // nothing.
    if (written) notifyChange();
}

void LimitView::notifyChange()
{
    if (!m_callBack) return;
    Variant noArguments;
    ignore_failure(m_callBack->Notify(Bstr(u"Change").get(), noArguments.get()));
}

HRESULT LimitView::get_CallBack(ICallBack** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return m_callBack.copy_to(pVal);
}

HRESULT LimitView::putref_CallBack(ICallBack* icb)
{
    // Null ends the notifications, as notifyChange then returns at once.
    m_callBack.reset(icb);
    return S_OK;
}

HRESULT LimitView::get_hWnd(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = windowing::handleOf(m_widget.data());
    // The output is written even without a window, so callers have to look at the result.
    return m_widget ? S_OK : E_HANDLE;
}

HRESULT LimitView::get_Visible(VARIANT_BOOL* pVal)
{
    // isHidden tells the window's own state; isVisible would also be false while a parent window
    // is hidden.
    if (!pVal) return E_POINTER;
    *pVal = (m_widget && !m_widget->isHidden()) ? VARIANT_TRUE : VARIANT_FALSE;
    return m_widget ? S_OK : E_HANDLE;
}

HRESULT LimitView::put_Visible(VARIANT_BOOL fVis)
{
    if (!m_widget) return E_HANDLE;
    m_widget->setVisible(fVis != VARIANT_FALSE);
    return S_OK;
}

HRESULT LimitView::get_Locked(VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = m_locked ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT LimitView::put_Locked(VARIANT_BOOL fLock)
{
    m_locked = fLock != VARIANT_FALSE;
    if (m_table) {
        // Cells and unit boxes are locked separately; boxes made later take the state from
        // m_locked in fillRow.
        m_table->setEditTriggers(m_locked ? QAbstractItemView::NoEditTriggers : kEditTriggers);
        for (int row = 0; row < m_table->rowCount(); ++row)
            if (QWidget* units = m_table->cellWidget(row, UnitColumn)) units->setEnabled(!m_locked);
    }
    return S_OK;
}

HRESULT LimitView::Initialize(VARIANT vInData)
{
    return guarded([&] {
        // Dropped first, so a variant that holds no limit data leaves the view without any: the
        // offered standards are still listed, but with empty limits and no way to store an edit.
        m_limits.reset();
        // VT_DISPATCH can be read through punkVal too, since IDispatch derives from IUnknown and
        // both share the union's storage.
        if ((vInData.vt == VT_DISPATCH || vInData.vt == VT_UNKNOWN) && vInData.punkVal)
            ignore_failure(vInData.punkVal->QueryInterface(ILimitData::iid, m_limits.put_void()));
        fillTable();
    });
}

HRESULT LimitView::Refresh()
{
    // Only repaints; values changed elsewhere appear after Initialize or DefineLimit, which read
    // the data again.
    if (m_widget) m_widget->repaint();
    return S_OK;
}

HRESULT LimitView::SetFocus()
{
    if (m_table) m_table->setFocus(Qt::OtherFocusReason);
    return S_OK;
}

} // namespace workbench
