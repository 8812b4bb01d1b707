// A host control for the tests, registered under its own identifier ("Test.RecordingControl"):
// it answers ICustomControl with a window of its own and records the calls that reach it.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class RecordingControl : public ComObject<RecordingControl, ICustomControl> {
public:
    static constexpr char16_t progId[] = u"Test.RecordingControl";
    static constexpr GUID clsid = make_guid("B1A2C3D4-0000-4000-8000-00000000C0DE");

    // The calls of every recording control, in order.
    static std::vector<std::string>& calls();
    // The last control made.
    static RecordingControl* last;

    RecordingControl();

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

    QWidget* widget() const { return m_widget; }
    ICallBack* callBack() const { return m_callBack.get(); }

protected:
    ~RecordingControl() override;

private:
    QPointer<QWidget> m_widget;
    ComPtr<ICallBack> m_callBack;
    bool m_locked = false;
};

// Registers the recording control's class while it lives.
class RecordingControlRegistration {
public:
    RecordingControlRegistration();
    ~RecordingControlRegistration();
    RecordingControlRegistration(const RecordingControlRegistration&) = delete;
    RecordingControlRegistration& operator=(const RecordingControlRegistration&) = delete;

private:
    DWORD m_cookie = 0;
};
