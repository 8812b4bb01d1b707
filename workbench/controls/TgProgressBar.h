// The host's progress bar (velmoTGCL2 XTgProgressBar): a text beside a bar that runs while the bar
// is busy. The plug-in creates it by class identity and places its window (get_hWnd) on its own
// form with SetParent; the lead calibration window shows it while the tester measures.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

namespace workbench {

class TgProgressBar : public ComObject<TgProgressBar, XTgProgressBar> {
public:
    // The window, top-level until the creator gives it a parent; visible as placed, not busy.
    TgProgressBar();

    // XTgProgressBar
    HRESULT STDMETHODCALLTYPE put_Text(BSTR sText) override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVisible) override;
    HRESULT STDMETHODCALLTYPE put_Busy(VARIANT_BOOL fBusy) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE get_hWnd(LONG* pVal) override;

    QWidget* widget() const noexcept;
    QLabel* textLabel() const noexcept;
    QProgressBar* bar() const noexcept;
    bool busy() const noexcept { return m_busy; }

protected:
    // Destroys the window unless its parent window destroyed it first.
    ~TgProgressBar() override;

private:
    // The window while this object owns it; released to its parent window's care once that
    // destroys it.
    std::unique_ptr<QWidget> m_owned;
    QMetaObject::Connection m_destroyedConnection;
    QPointer<QWidget> m_widget;
    QPointer<QLabel> m_text;
    QPointer<QProgressBar> m_bar;
    bool m_busy = false;
};

} // namespace workbench
