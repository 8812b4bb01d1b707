/*
 * Turns the host's calls on a content pane into calls on one Qt ContentPane widget. The widget is
 * held through a QPointer because a parent window may delete it first, so the interface methods
 * test it and answer E_UNEXPECTED once it is gone. Incoming handles and automation objects are
 * resolved to widgets, directly or through ICustomControl, while the objects themselves stay
 * referenced here until Clear. The wanted visibility is kept apart from the widget's own, since
 * showing is put off while the pane has no parent.
 */
#include "workbench/controls/TgContentPane.h"

#include "workbench/controls/TgPage.h"
#include "workbench/services/language/Language.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowCalls.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace workbench {

namespace {

// The widget behind an object that answers ICustomControl; null for any other object.
QWidget* controlWidget(IDispatch* object)
{
    if (!object) return nullptr;
    ComPtr<ICustomControl> control;
    // The ComPtr gives its reference back on return, so the widget found here lives only as long
    // as the caller keeps the object referenced.
    if (FAILED(object->QueryInterface(ICustomControl::iid, control.put_void())) || !control) return nullptr;
    LONG handle = 0;
    if (FAILED(control->get_hWnd(&handle))) return nullptr;
    return windowing::widgetOf(handle);
}

// The getter comes in as a member pointer, so one helper serves name, type and parameter. A null
// info or a failing getter gives an empty string, which Setup treats as nothing to show.
QString infoText(IElementInfo* info, HRESULT (STDMETHODCALLTYPE IElementInfo::*get)(BSTR*))
{
    Bstr text;
    if (!info || FAILED((info->*get)(text.put()))) return {};
    return Language::toQString(text.get());
}

} // namespace

TgContentPane::TgContentPane() : m_pane(new ContentPane) {}

// If a parent window has already destroyed the pane, the QPointer reads null and the delete does
// nothing.
TgContentPane::~TgContentPane() { delete m_pane.data(); }

HRESULT TgContentPane::Setup(ITestElement* iteTest, ITestSetup* itsSetup)
{
    if (!m_pane) return E_UNEXPECTED;
    return guarded([&] {
        m_test = ComPtr<ITestElement>(iteTest);
        m_setup = ComPtr<ITestSetup>(itsSetup);
        ComPtr<IElementInfo> info;
        // A test whose information can't be read still sets up: info stays null and the heading
        // comes out empty.
        if (iteTest) ignore_failure(iteTest->get_Info(info.put()));
        QStringList description;
        for (const QString& part : {infoText(info.get(), &IElementInfo::get_TypeText),
                                    infoText(info.get(), &IElementInfo::get_ParameterText)})
            if (!part.isEmpty()) description << part;
        const QString name = infoText(info.get(), &IElementInfo::get_Name);
        // A name made of the type and the parameter says all the description would.
        const bool said = std::all_of(description.begin(), description.end(),
                                      [&](const QString& part) { return name.contains(part); });
        // With type "Diode" and parameter "5 V", the name "Diode 5 V" contains both and the
        // description is left out, while the name "T1" gets both, joined by a dash.
        m_pane->setHeading(name, said ? QString() : description.join(QStringLiteral(" \u2013 ")));
    });
}

HRESULT TgContentPane::putref_ResultView(IDispatch* pResultView)
{
    if (!m_pane) return E_UNEXPECTED;
    m_resultView = ComPtr<IDispatch>(pResultView);
    m_pane->setResultView(controlWidget(pResultView));
    return S_OK;
}

HRESULT TgContentPane::AddPage(ITgPage* pPage, IDispatch* pPageControl, LONG* pVal)
{
    // Set before the first check, so every failing path leaves the caller with -1 and not a stale
    // index.
    if (pVal) *pVal = -1;
    if (!m_pane) return E_UNEXPECTED;
    // Caption, pictures and handle are read through TgPage's own accessors, which ITgPage doesn't
    // offer here, so another implementation of ITgPage is refused.
    const ComPtr<TgPage> page = query_class<TgPage>(pPage);
    if (!page) return E_INVALIDARG;
    return guarded([&] {
        QWidget* widget = windowing::widgetOf(page->windowHandle());
        if (!widget) widget = controlWidget(pPageControl);
        m_pageControls.push_back(ComPtr<IDispatch>(pPageControl));
        const int index = m_pane->addPage(widget, page->caption(), page->picture(), page->selectedPicture());
        if (pVal) *pVal = index;
    });
}

HRESULT TgContentPane::Attach(LONG hWnd)
{
    if (!m_pane) return E_UNEXPECTED;
    QWidget* window = windowing::widgetOf(hWnd);
    if (!window) return E_INVALIDARG;
    // SetParent answers the previous parent, 0 for none: success shows in the new parent.
    SetParent(windowing::handleOf(m_pane.data()), hWnd);
    if (m_pane->parentWidget() != window) return E_INVALIDARG;
    // put_Visible may have been called before there was a parent, so the remembered state is
    // applied now.
    m_pane->setVisible(m_visible);
    return S_OK;
}

HRESULT TgContentPane::Detach(LONG hWnd)
{
    if (!m_pane) return E_UNEXPECTED;
    QWidget* window = windowing::widgetOf(hWnd);
    if (!window) return E_INVALIDARG;
    if (m_pane->parentWidget() != window) return S_OK;
    // m_visible is left as it was, so a pane that was shown appears again at the next Attach.
    m_pane->hide();
    m_pane->setParent(nullptr);
    return S_OK;
}

HRESULT TgContentPane::Clear()
{
    if (!m_pane) return E_UNEXPECTED;
    // The pane lets go of its content first, because the references released below may be the last
    // ones keeping those widgets' owners alive.
    m_pane->clear();
    m_pageControls.clear();
    m_resultView.reset();
    m_setup.reset();
    m_test.reset();
    return S_OK;
}

HRESULT TgContentPane::put_Visible(VARIANT_BOOL fVisible)
{
    if (!m_pane) return E_UNEXPECTED;
    m_visible = fVisible != VARIANT_FALSE;
    // A pane of its own stays hidden until it is attached to a window.
    if (m_pane->parentWidget() || !m_visible) m_pane->setVisible(m_visible);
    return S_OK;
}

HRESULT TgContentPane::Move(FLOAT rLeft, FLOAT rTop, FLOAT rWidth, FLOAT rHeight)
{
    if (!m_pane) return E_UNEXPECTED;
    // Written as a negated comparison because NaN fails every comparison and would slip past a
    // plain "less than 0" test. Negative left and top values are allowed.
    if (!(rWidth >= 0) || !(rHeight >= 0) || !std::isfinite(rLeft) || !std::isfinite(rTop) || !std::isfinite(rWidth) ||
        !std::isfinite(rHeight))
        return E_INVALIDARG;
    const auto twips = [](FLOAT value) { return static_cast<int>(std::lround(value)); };
    m_pane->setGeometry(windowing::twipsRect(twips(rLeft), twips(rTop), twips(rWidth), twips(rHeight), m_pane.data()));
    return S_OK;
}

HRESULT TgContentPane::get_hWnd(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = 0;
    // The result is already zeroed, so a caller that ignores the error reads 0 and not an old
    // handle.
    if (!m_pane) return E_UNEXPECTED;
    *pVal = windowing::handleOf(m_pane.data());
    return S_OK;
}

} // namespace workbench
