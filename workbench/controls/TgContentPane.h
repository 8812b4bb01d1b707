// The host's content pane control (XTgContentPane, velmoTGCL2.XTgContentPane): a ContentPane
// behind the host interface.
//
// Setup shows the test's name and description (its element information's name, and type and
// parameter). The result view is an object answering ICustomControl, shown through its window
// handle; pages are TgPage descriptors whose window handle (else the page control's ICustomControl
// handle) names the widget shown. The pane keeps the test, the setup, the result view and the page
// controls referenced until Clear. Attach places the pane on the window of a handle, Detach takes
// it off that window again (a pane on another window stays); Move places it in twips within the
// carrying window, and a negative width or height fails with E_INVALIDARG and changes nothing.
// Releasing the last reference hands the borrowed widgets back and deletes the pane's widget.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/controls/ContentPane.h"

#include <QPointer>

#include <vector>

namespace workbench {

class TgContentPane : public ComObject<TgContentPane, XTgContentPane> {
public:
    static constexpr GUID class_id = make_guid("8B2D4E61-0C7F-4A95-B3E8-15F9A6D2C0B4");

    TgContentPane();

    HRESULT STDMETHODCALLTYPE Setup(ITestElement* iteTest, ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE putref_ResultView(IDispatch* pResultView) override;
    HRESULT STDMETHODCALLTYPE AddPage(ITgPage* pPage, IDispatch* pPageControl, LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE Attach(LONG hWnd) override;
    HRESULT STDMETHODCALLTYPE Detach(LONG hWnd) override;
    HRESULT STDMETHODCALLTYPE Clear() override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVisible) override;
    HRESULT STDMETHODCALLTYPE Move(FLOAT rLeft, FLOAT rTop, FLOAT rWidth, FLOAT rHeight) override;
    HRESULT STDMETHODCALLTYPE get_hWnd(LONG* pVal) override;

    ContentPane* pane() const noexcept { return m_pane; }

protected:
    ~TgContentPane() override;

private:
    QPointer<ContentPane> m_pane;
    ComPtr<ITestElement> m_test;
    ComPtr<ITestSetup> m_setup;
    ComPtr<IDispatch> m_resultView;
    std::vector<ComPtr<IDispatch>> m_pageControls;
    bool m_visible = false;
};

} // namespace workbench
