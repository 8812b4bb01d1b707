// The list of a run's results inside the test guide window: one row per test element with its
// name, its measured value and the high and low limits that the chosen standard sets for it;
// rows of failed tests are red and bold, also when selected (the row of the last result always
// is). Values show the digits the tester sent, limits their own. The guide clears the list when a
// run starts, shows each element whose result arrives, passes the standard chosen in its toolbar
// and listens to presses of the mouse buttons in the list. The guide's content pane shows the list through the window
// handle that the control answers as an ICustomControl.
//
// The one child, lvwResults, is a report-style list with the keyed columns "NAM", "VAL", "HIL"
// and "LOL". A row is keyed "::" + the element's ID and carries the element as its tag; its "VAL"
// cell carries the element's measurement.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/common/PlugInControl.h"
#include "velmoVORN/host/HostContract.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <unordered_map>

class ControlWidget;
class QEvent;
class QTreeWidget;
class QTreeWidgetItem;

class XVORNResultView : public ComObject<XVORNResultView, ICustomControl> {
public:
    static constexpr GUID class_id = make_guid("D2B7A0E4-6C1F-4E8B-9A53-71F0C4E2B9D6");

    // The MouseDown event: the pressed button (1 left, 2 right, 4 middle), the modifier keys
    // (1 Shift, 2 Ctrl, 4 Alt) and the position in the list in twips, all by reference.
    using MouseDownHandler = std::function<void(SHORT& Button, SHORT& Shift, float& X, float& Y)>;

    // The control made inside parent (PlugInControl.h).
    static PlugInControl create(QWidget* parent);

    // Removes every row.
    void ClearDisplay();
    // Keeps the chosen standard's names and shows its limits in every row.
    void SelectStandard(const std::u16string& sAName, const std::u16string& sCName);
    // Adds the element's row, or replaces the value of its row; nothing for an element whose
    // result holds no measurement.
    void ShowResult(ITestElement* iteOwner);
    // Fills the row's limit cells from the chosen standard of the element (the row's own element
    // when iteOwner is null).
    void ShowLimitsInRow(QTreeWidgetItem* liRow, ITestElement* iteOwner);

    void SetMouseDownHandler(MouseDownHandler handler) { m_mouseDown = std::move(handler); }

    // The list itself, for the window that carries the control; null once the window is gone.
    QTreeWidget* list() const noexcept { return lvwResults.data(); }
    QWidget* widget() const noexcept;
    // The row of key ("::" + ID); null when there is none.
    QTreeWidgetItem* row(const QString& key) const;
    // The element and the measurement that a row carries; null for a row of another list.
    ITestElement* rowTag(QTreeWidgetItem* liRow) const;
    IMeasurement* valueTag(QTreeWidgetItem* liRow) const;

    // ICustomControl
    HRESULT STDMETHODCALLTYPE get_CallBack(ICallBack** pVal) override;
    HRESULT STDMETHODCALLTYPE putref_CallBack(ICallBack* icb) override;
    HRESULT STDMETHODCALLTYPE get_hWnd(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVis) override;
    HRESULT STDMETHODCALLTYPE get_Locked(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Locked(VARIANT_BOOL fLock) override;
    HRESULT STDMETHODCALLTYPE Initialize(VARIANT vInData) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE SetFocus() override;

    XVORNResultView() = default;

    // The keyed columns, in their order.
    enum Column : int { ColName = 0, ColValue = 1, ColHigh = 2, ColLow = 3 };

protected:
    ~XVORNResultView() override = default;

private:
    struct RowTags {
        ComPtr<ITestElement> element;
        ComPtr<IMeasurement> measurement;
    };
    struct LimitTexts {
        QString high;
        QString low;
    };

    void build(QWidget* parent);
    void layOut(QSize inner);
    bool mousePressed(QEvent* event);
    static LimitTexts limitTexts(IStandard* standard, const std::u16string& key, const QString& unit);
    static void applyColour(QTreeWidgetItem* liRow, bool failed);
    void fitColumn(QTreeWidgetItem* liRow, int column);

    QPointer<ControlWidget> m_widget;
    QPointer<QTreeWidget> lvwResults;
    std::u16string m_standardAName;
    std::u16string m_standardCName;
    ComPtr<ICallBack> m_callBack;
    MouseDownHandler m_mouseDown;
    // Rows by key, and the tags of each row. A list holds one row per test of a sequence; the key
    // index keeps adding a row as cheap at the thousandth row as at the first.
    std::unordered_map<QString, QTreeWidgetItem*> m_rowsByKey;
    std::unordered_map<const QTreeWidgetItem*, RowTags> m_tags;
    // The widths that cell texts need, in the list's font and in bold.
    std::array<std::unordered_map<QString, int>, 2> m_textWidths;
};
