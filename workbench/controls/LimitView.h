// The host's limit editor (velmoView.XLimitView): a table with one row for each standard the user
// has chosen in the host (StandardsChoice) and then for each other standard of a test's limit
// data, showing the standard (its complete name as the tip), the limit key and caption that
// DefineLimit names, the unit chosen from the units offered, and the high and low limit. Every change is written straight back to
// the test's standard of those names and its limit entry of that key: a chosen standard that the
// test does not have yet is made by the limit data (ILimitData CreateStandard) when a limit is
// first entered for it, and an entry of the key is added to a standard that has none. A text that
// is no limit is refused and the cell shows the stored limit again.
//
// The element setup dialog carries it like the plug-in's own editors: it answers ICustomControl,
// and Initialize takes the limit data (ILimitData, in a variant). DefineLimit is reached early- or
// late-bound (dispatch identifier DISPID_XLimitView_DefineLimit); the same identifier answers
// nothing else.
//
// The object owns its window: the window goes with the object, or earlier with a host window it
// was docked into.
#pragma once

#include "platform/automation/ComObject.h"
#include "platform/automation/DispatchTable.h"
#include "velmoVORN/host/HostContract.h"

#include <QPointer>

#include <span>
#include <string>
#include <vector>

class QTableWidget;
class QWidget;

namespace workbench {

class LimitView : public ComObject<LimitView, XLimitView, ICustomControl> {
public:
    static constexpr GUID class_id = make_guid("C3E2A9D1-6F47-4B1E-8A35-7D09E4B6C218");

    // Columns of the table.
    enum Column : int { StandardColumn, KeyColumn, CaptionColumn, UnitColumn, HighColumn, LowColumn, ColumnCount };

    LimitView();

    static std::span<const DispatchEntry<LimitView>> dispatch_table();

    // XLimitView
    HRESULT STDMETHODCALLTYPE DefineLimit(BSTR sLimitKey, BSTR sCaption, BSTR sUnit, BSTR sUnits) override;

    // ICustomControl
    HRESULT STDMETHODCALLTYPE get_CallBack(ICallBack** pVal) override;
    HRESULT STDMETHODCALLTYPE putref_CallBack(ICallBack* icb) override;
    HRESULT STDMETHODCALLTYPE get_hWnd(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVis) override;
    HRESULT STDMETHODCALLTYPE get_Locked(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Locked(VARIANT_BOOL fLock) override;
    // vInData: the limit data whose standards the table shows.
    HRESULT STDMETHODCALLTYPE Initialize(VARIANT vInData) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE SetFocus() override;

    QWidget* widget() const noexcept { return m_widget; }

protected:
    ~LimitView() override;

private:
    struct Row {
        ComPtr<IStandard> offered;  // the chosen standard the row shows, or the test's own
        ComPtr<IStandard> standard; // the test's own standard of those names; null until made
        ComPtr<ILimit> limit;       // null until the standard has an entry of the key
    };

    void build();
    void fillTable();
    void fillRow(int index);
    // Writes the cells of a row back to its limit entry; false when the entry refused them.
    bool writeRow(int index);
    // The test's own standard of a row, made through the limit data when it has none yet.
    bool ensureStandard(Row& row);
    void cellEdited(int row, int column);
    void notifyChange();

    QPointer<QWidget> m_widget;
    QPointer<QTableWidget> m_table;
    ComPtr<ILimitData> m_limits;
    ComPtr<ICallBack> m_callBack;
    std::vector<Row> m_rows;
    std::u16string m_limitKey;
    std::u16string m_caption;
    std::u16string m_unit;
    std::vector<std::u16string> m_units;
    bool m_locked = false;
    // Set while the table is filled from the data, so that filling writes nothing back.
    bool m_filling = false;
};

} // namespace workbench
