// What the two configuration editors share (XVORNTestConfiguration for a test,
// XVORNSeqConfiguration for a sequence): the caption and the settings tree with check boxes that
// the configuration fills (CVORNTestConfiguration FillSettingsTree), the configuration being
// edited (Owner), the host's callback, Locked, the resize rule, GetControl and ICustomControl.
// Every change the user makes goes straight into the configuration; a node check notifies the
// callback with "Change".
//
// Derived supplies, as plain members:
//   static constexpr int kTreeHeight;                        // design height of the tree, twips
//   static constexpr int kDesignWidth, kDesignHeight;        // the editor's own design size, twips
//   void buildMore(ControlWidget* widget);                   // its further constituent controls
//   void otherNodeChecked(QTreeWidgetItem* node);            // a node other than NA and skip
//   void lockMore(bool locked);                              // its further controls follow Locked
// The editors are made through Derived::create (PlugInControl.h).
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/common/PlugInControl.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"

#include <QPointer>

#include <string>
#include <string_view>
#include <vector>

class ControlWidget;
class QTreeWidget;
class QTreeWidgetItem;

template <class Derived>
class ConfigurationEditor : public ComObject<Derived, ICustomControl> {
public:
    // The configuration to edit; the editor keeps a reference to it, never a copy of its options.
    void Owner(CVORNTestConfiguration* owner);
    CVORNTestConfiguration* owner() const noexcept { return m_owner.get(); }

    // One of the editor's constituent controls: by its position in the control collection when
    // iControlIndex lies between 0 and the number of controls (both included; none at the number
    // itself), else by name unless sControlName is "-1"; none otherwise.
    QWidget* GetControl(int iControlIndex, std::u16string_view sControlName) const;

    QWidget* widget() const noexcept;
    QTreeWidget* settingsTree() const noexcept { return tvwSettings.data(); }
    bool locked() const noexcept { return m_locked; }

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

protected:
    ConfigurationEditor() = default;
    ~ConfigurationEditor() override = default;

    // Makes the editor inside parent, translates its captions and answers it.
    static PlugInControl createEditor(QWidget* parent, const char* objectName);

    // Adds a constituent control to the editor's control collection, in design order.
    void addControl(QWidget* control) { m_controls.emplace_back(control); }
    // The node key of a settings tree node.
    static std::u16string nodeKey(const QTreeWidgetItem* node);
    // The node of the settings tree with that key; null for "" and unknown keys.
    QTreeWidgetItem* node(std::u16string_view key) const;
    // Changes check marks without taking them for the user's checks.
    template <class Change>
    void changeChecks(Change change);

    QPointer<ControlWidget> m_widget;
    QPointer<QTreeWidget> tvwSettings;

private:
    void build(QWidget* parent, const char* objectName);
    void fitCaptions();
    void fitTree();
    void growToControls();
    void layOut(QSize inner);
    void nodeChecked(QTreeWidgetItem* node);
    void notifyChange();

    ComPtr<CVORNTestConfiguration> m_owner;
    ComPtr<ICallBack> m_callBack;
    bool m_locked = false;
    bool m_changingChecks = false;
    std::vector<QPointer<QWidget>> m_controls;
};

template <class Derived>
template <class Change>
void ConfigurationEditor<Derived>::changeChecks(Change change)
{
    const bool outer = m_changingChecks;
    m_changingChecks = true;
    change();
    m_changingChecks = outer;
}
