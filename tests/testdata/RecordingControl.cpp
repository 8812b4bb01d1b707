/*
 * Stands in for a host control and writes the calls it gets into one list shared by all its
 * instances, so tests can check which calls arrived and in what order. Window handle and
 * visibility queries are answered from a real widget and leave no entry. A registration object
 * makes the class creatable by identifier and name and empties the list, so it has to exist before
 * a control is created that way.
 */
#include "RecordingControl.h"

#include "platform/automation/ClassFactory.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/windowing/WindowHandles.h"

#include <memory>

RecordingControl* RecordingControl::last = nullptr;

// A local static is built on first use, so the list exists however early a call is recorded.
std::vector<std::string>& RecordingControl::calls()
{
    static std::vector<std::string> made;
    return made;
}

RecordingControl::RecordingControl()
{
    auto widget = std::make_unique<QWidget>();
    widget->setObjectName(QStringLiteral("RecordingControl"));
    m_widget = widget.release(); // deleted by the destructor unless a parent took it first
    last = this;
}

RecordingControl::~RecordingControl()
{
    // A newer control may have taken the place already, so it is cleared only if it still points
    // here.
    if (last == this) last = nullptr;
    // The QPointer turns null when a parent has deleted the widget, and then nothing is deleted
    // twice.
    std::unique_ptr<QWidget> owned(m_widget.data());
}

HRESULT RecordingControl::get_CallBack(ICallBack** pVal)
{
    calls().push_back("get CallBack");
    *pVal = nullptr;
    return m_callBack.copy_to(pVal);
}

HRESULT RecordingControl::putref_CallBack(ICallBack* icb)
{
    calls().push_back(icb ? "set CallBack" : "set CallBack null");
    m_callBack.reset(icb);
    return S_OK;
}

HRESULT RecordingControl::get_hWnd(LONG* pVal)
{
    *pVal = windowing::handleOf(m_widget.data());
    return S_OK;
}

HRESULT RecordingControl::get_Visible(VARIANT_BOOL* pVal)
{
    *pVal = m_widget && !m_widget->isHidden() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT RecordingControl::put_Visible(VARIANT_BOOL fVis)
{
    if (m_widget) m_widget->setVisible(fVis != VARIANT_FALSE);
    return S_OK;
}

HRESULT RecordingControl::get_Locked(VARIANT_BOOL* pVal)
{
    calls().push_back("get Locked");
    *pVal = m_locked ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT RecordingControl::put_Locked(VARIANT_BOOL fLock)
{
    calls().push_back(fLock ? "set Locked true" : "set Locked false");
    m_locked = fLock != VARIANT_FALSE;
    return S_OK;
}

HRESULT RecordingControl::Initialize(VARIANT vInData)
{
    // Only a 32-bit integer is recorded with its value: 3 gives "Initialize 3", other types just
    // "Initialize".
    calls().push_back(vInData.vt == VT_I4 ? "Initialize " + std::to_string(vInData.lVal) : "Initialize");
    return S_OK;
}

HRESULT RecordingControl::Refresh()
{
    calls().push_back("Refresh");
    return S_OK;
}

HRESULT RecordingControl::SetFocus()
{
    calls().push_back("SetFocus");
    return S_OK;
}

RecordingControlRegistration::RecordingControlRegistration()
{
    ComPtr<ClassFactory<RecordingControl>> factory = make<ClassFactory<RecordingControl>>();
    // The name is registered only once the class object is, so it does not lead to a class that
    // cannot be created.
    if (SUCCEEDED(CoRegisterClassObject(RecordingControl::clsid, factory->identity(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &m_cookie)))
        automation::registerProgId(std::u16string_view(RecordingControl::progId), RecordingControl::clsid);
    RecordingControl::calls().clear();
}

RecordingControlRegistration::~RecordingControlRegistration()
{
    automation::unregisterProgId(std::u16string_view(RecordingControl::progId));
    // A cookie of 0 means that registration failed and there is nothing to revoke.
    if (m_cookie) ignore_failure(CoRevokeClassObject(m_cookie));
}
