// Helpers of the host control tests: a sink that records the toolbar's events, a run setup with
// chosen standards, a plug-in control behind ICustomControl, and pictures of widgets.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/host/HostServices.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

namespace controls_test {

// Records the toolbar's events in order; Click as (identifier, flag).
class RecordingSink : public ComObject<RecordingSink, ITgToolbarEvents> {
public:
    HRESULT STDMETHODCALLTYPE Click(ITgButton* pButton, VARIANT_BOOL fFlag) override;
    HRESULT STDMETHODCALLTYPE SizeChanged() override;
    HRESULT STDMETHODCALLTYPE StandardChosen() override;

    std::vector<std::pair<LONG, bool>> clicks;
    int sizeChanges = 0;
    int standardChoices = 0;

protected:
    ~RecordingSink() override = default;
};

// A run setup whose selected standards are the given (alpha, complete) names.
class StandardsSetup : public ComObject<StandardsSetup, ITestSetup> {
public:
    explicit StandardsSetup(const std::vector<std::pair<QString, QString>>& names);

    HRESULT STDMETHODCALLTYPE SetNextStep(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Instruments(IMtiList** pVal) override;
    HRESULT STDMETHODCALLTYPE get_SelectedStandards(IStandardCollection** pVal) override;
    HRESULT STDMETHODCALLTYPE CanRun(ITestElement*, VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE ElementDone(ITestElement*) override { return S_OK; }

protected:
    ~StandardsSetup() override = default;

private:
    ComPtr<IStandardCollection> m_standards;
};

// A plug-in control: a widget of its owner, shown by its window handle.
class WidgetControl : public ComObject<WidgetControl, ICustomControl> {
public:
    explicit WidgetControl(QWidget* widget) : m_widget(widget) {}

    HRESULT STDMETHODCALLTYPE get_CallBack(ICallBack** pVal) override;
    HRESULT STDMETHODCALLTYPE putref_CallBack(ICallBack*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_hWnd(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL fVis) override;
    HRESULT STDMETHODCALLTYPE get_Locked(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Locked(VARIANT_BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Initialize(VARIANT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Refresh() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; }

protected:
    ~WidgetControl() override = default;

private:
    QPointer<QWidget> m_widget;
};

// Saves a picture of the widget as <name>.png in $VELMO_TEST_PICTURES (else ./pictures) and
// answers the file's path.
QString savePicture(QWidget* widget, const QString& name);

} // namespace controls_test
