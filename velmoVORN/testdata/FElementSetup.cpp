#include "velmoVORN/testdata/FElementSetup.h"

#include "platform/automation/Errors.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowCalls.h"
#include "velmoVORN/testdata/ControlTable.h"
#include "velmoVORN/testdata/ElementSetupWindow.h"

#include <cmath>

namespace {

// A rectangle in twips as whole twips; none when a value is no finite number.
bool wholeTwips(FLOAT value, int& out)
{
    if (!std::isfinite(value) || std::fabs(value) > 1.0e9f) return false;
    out = static_cast<int>(std::lround(value));
    return true;
}

} // namespace

FElementSetup::FElementSetup() : m_window(std::make_unique<ElementSetupWindow>())
{
    // The dialog holds no reference to itself: the handler ends with the window.
    m_window->setFocusHandler([this] { ignore_failure(SetFocus()); });
}

FElementSetup::~FElementSetup()
{
    // A dialog released without Unload takes its control with it, docked or not.
    ignore_failure(Unload());
}

QWidget* FElementSetup::Window() const noexcept { return m_window.get(); }

PlugInControl FElementSetup::ControlEntry() const
{
    if (!m_entryWidget) return {};
    return {m_entryObject, m_entryWidget.data()};
}

PlugInControl FElementSetup::CreateSetupCtrl(std::u16string_view sSetupCtrl)
{
    // The window holds one control named "isc": a second one cannot be added.
    if (sSetupCtrl.empty() || !m_window || m_entryWidget) return ControlEntry();
    PlugInControl created = ControlTable::create(sSetupCtrl, m_window.get());
    if (!created) return ControlEntry();
    created.widget->setObjectName(QString::fromUtf16(ControlName));
    // A control added to a window starts invisible; the host shows it once it is docked.
    created.widget->hide();
    m_entryObject = created.object;
    m_entryWidget = created.widget;
    m_control.reset();
    if (FAILED(m_entryObject->QueryInterface(ICustomControl::iid, m_control.put_void()))) m_control.reset();
    return created;
}

LONG FElementSetup::controlHandle() const
{
    LONG handle = 0;
    if (m_control) ignore_failure(m_control->get_hWnd(&handle));
    return handle;
}

void FElementSetup::reclaimControl()
{
    const LONG handle = controlHandle();
    if (handle && m_window) ignore_failure(SetParent(handle, windowing::handleOf(m_window.get())) ? S_OK : S_FALSE);
}

HRESULT FElementSetup::get_CallBack(ICallBack** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (m_control) ignore_failure(m_control->get_CallBack(pVal));
    return S_OK;
}

HRESULT FElementSetup::putref_CallBack(ICallBack* icb)
{
    if (m_control) ignore_failure(m_control->putref_CallBack(icb));
    return S_OK;
}

HRESULT FElementSetup::get_IsDocked(VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = m_docked ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT FElementSetup::get_Locked(VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_FALSE;
    if (m_control) ignore_failure(m_control->get_Locked(pVal));
    return S_OK;
}

HRESULT FElementSetup::put_Locked(VARIANT_BOOL fLock)
{
    if (m_control) ignore_failure(m_control->put_Locked(fLock));
    return S_OK;
}

HRESULT FElementSetup::Initialize(VARIANT vInData)
{
    if (m_control) ignore_failure(m_control->Initialize(vInData));
    return S_OK;
}

HRESULT FElementSetup::Hide()
{
    if (m_docked) {
        if (m_entryWidget) m_entryWidget->hide();
    } else if (m_window) {
        m_window->hide();
    }
    return S_OK;
}

HRESULT FElementSetup::Show(LONG)
{
    if (m_docked && m_entryWidget) m_entryWidget->show();
    return S_OK;
}

HRESULT FElementSetup::Dock(LONG hWndParent)
{
    if (hWndParent == 0) return S_OK;
    const LONG handle = controlHandle();
    if (!handle) {
        // A control without a window of its own: nothing to move, the dialog counts as docked.
        m_docked = true;
        return S_OK;
    }
    ignore_failure(SetParent(handle, hWndParent) ? S_OK : S_FALSE);
    // A stale or unknown host window takes nothing: the control stays in the dialog, undocked.
    QWidget* control = windowing::widgetOf(handle);
    if (control && control->parentWidget() && control->parentWidget() == windowing::widgetOf(hWndParent))
        m_docked = true;
    return S_OK;
}

HRESULT FElementSetup::UnDock()
{
    reclaimControl();
    return S_OK;
}

HRESULT FElementSetup::Unload()
{
    if (!m_window) return S_OK;
    if (m_docked) reclaimControl();
    // The control goes with the window.
    m_window.reset();
    m_control.reset();
    m_entryObject.reset();
    return S_OK;
}

HRESULT FElementSetup::Move(FLOAT rLeft, FLOAT rTop, FLOAT rWidth, FLOAT rHeight)
{
    int left = 0, top = 0, width = 0, height = 0;
    if (!wholeTwips(rLeft, left) || !wholeTwips(rTop, top) || !wholeTwips(rWidth, width) || !wholeTwips(rHeight, height))
        return S_OK;
    // A negative size is no rectangle: nothing moves.
    if (width < 0 || height < 0) return S_OK;
    QWidget* target = m_docked ? m_entryWidget.data() : m_window.get();
    if (target) target->setGeometry(windowing::twipsRect(left, top, width, height, target));
    return S_OK;
}

HRESULT FElementSetup::Refresh()
{
    if (m_control) ignore_failure(m_control->Refresh());
    return S_OK;
}

HRESULT FElementSetup::SetFocus()
{
    if (m_control) ignore_failure(m_control->SetFocus());
    return S_OK;
}
