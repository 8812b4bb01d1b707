// The detailed result panel: the comment of a result under a title, read only. The result data's
// CreateDialog carries it in the element setup dialog ("velmoVORN.XDetailedResult"); the host
// drives it through ICustomControl. It never writes anything back to the result and never
// notifies the host.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/common/PlugInControl.h"
#include "velmoVORN/host/HostContract.h"

#include <QPointer>

class ControlWidget;
class QLabel;
class QPlainTextEdit;

class XDetailedResult : public ComObject<XDetailedResult, ICustomControl> {
public:
    static constexpr GUID class_id = make_guid("3B8E1F4C-5D62-4A09-9E7B-2C4F6A1D8E53");

    // The panel made inside parent (PlugInControl.h).
    static PlugInControl create(QWidget* parent);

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

    XDetailedResult() = default;

protected:
    ~XDetailedResult() override = default;

private:
    void build(QWidget* parent);
    // The layout rule, for the panel's inner size in pixels.
    void layOut(QSize inner);
    // A failure of the panel's window, with error information for the host.
    HRESULT windowGone() const;

    QPointer<ControlWidget> m_widget;
    QPointer<QLabel> m_title;
    QPointer<QPlainTextEdit> m_comment;
};
