// The element setup dialog: the object that a configuration, a set of limits or a result hands
// to the host as its dialog (IDialog). Its window is never shown; it carries exactly one control,
// named "isc" (a configuration editor, the host's limit editor or the detailed result panel),
// which the host docks into a window of its own and then shows, hides, moves and unloads through
// IDialog. Every other IDialog operation goes to the control's ICustomControl.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/common/PlugInControl.h"
#include "velmoVORN/host/HostContract.h"

#include <QPointer>

#include <memory>
#include <string_view>

class ElementSetupWindow;

class FElementSetup : public ComObject<FElementSetup, IDialog> {
public:
    static constexpr GUID class_id = make_guid("6C1D2E7A-94B3-4F58-A0E6-1B7D3C9F42A8");

    // The name of the carried control in the window.
    static constexpr char16_t ControlName[] = u"isc";

    FElementSetup();

    // Creates the carried control from its component identifier (ControlTable) and answers its
    // entry; none for an empty identifier or one that names no control. A second call that fails
    // answers the entry created before.
    PlugInControl CreateSetupCtrl(std::u16string_view sSetupCtrl);
    // The carried control's entry (none before CreateSetupCtrl, and after Unload).
    PlugInControl ControlEntry() const;
    // The carried control's ICustomControl; null when it has none.
    ICustomControl* ControlInterface() const noexcept { return m_control.get(); }
    // The dialog's own window; null after Unload.
    QWidget* Window() const noexcept;

    // IDialog
    HRESULT STDMETHODCALLTYPE get_CallBack(ICallBack** pVal) override;
    HRESULT STDMETHODCALLTYPE putref_CallBack(ICallBack* icb) override;
    HRESULT STDMETHODCALLTYPE get_IsDocked(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Locked(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Locked(VARIANT_BOOL fLock) override;
    HRESULT STDMETHODCALLTYPE Initialize(VARIANT vInData) override;
    HRESULT STDMETHODCALLTYPE Hide() override;
    HRESULT STDMETHODCALLTYPE Show(LONG lMode) override;
    HRESULT STDMETHODCALLTYPE Dock(LONG hWndParent) override;
    HRESULT STDMETHODCALLTYPE UnDock() override;
    HRESULT STDMETHODCALLTYPE Unload() override;
    HRESULT STDMETHODCALLTYPE Move(FLOAT rLeft, FLOAT rTop, FLOAT rWidth, FLOAT rHeight) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE SetFocus() override;

protected:
    ~FElementSetup() override;

private:
    // The carried control's window handle through its ICustomControl; 0 when there is none.
    LONG controlHandle() const;
    // Gives the control's window back to the dialog's window.
    void reclaimControl();

    std::unique_ptr<ElementSetupWindow> m_window;
    bool m_docked = false;
    ComPtr<IUnknown> m_entryObject;
    QPointer<QWidget> m_entryWidget;
    ComPtr<ICustomControl> m_control;
};
