// The host's toolbar control (XTgToolbar, velmoTGCL2.XTgToolbar): a CommandBar behind the host
// interface. The rules of its commands, run states, status panel and keys are the CommandBar's.
//
// The control is a window of its own until the carrying window re-parents it (SetParent with its
// get_hWnd); it then keeps its place along that window's bottom edge. Its events go to the sink set
// with putref_EventSink: Click (the command's ITgButton and the flag), SizeChanged and
// StandardChosen (also when AttachTest makes the first of the run's standards the chosen one).
// AttachTest also shows, from the run's GuideContext, the test's place in the run and the device.
// The object and the widget end together: releasing the last reference deletes the
// widget, and a widget deleted with its carrying window leaves an object whose calls fail with
// E_UNEXPECTED.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/controls/CommandBar.h"

#include <QPointer>

#include <map>

namespace workbench {

class TgButton;

class TgToolbar : public ComObject<TgToolbar, XTgToolbar> {
public:
    static constexpr GUID class_id = make_guid("3F6A0C55-2B7E-4D8E-9B3A-7D51C0E2A914");

    TgToolbar();

    HRESULT STDMETHODCALLTYPE SetupButtons(LONG* plMask, LONG lStyle) override;
    HRESULT STDMETHODCALLTYPE AddCommand(LONG lCommandID, BSTR sCaption) override;
    HRESULT STDMETHODCALLTYPE SetCommandLayout(LONG lCommandID, LONG lSetting1, LONG lSetting2) override;
    HRESULT STDMETHODCALLTYPE get_Button(LONG lCommandID, ITgButton** pVal) override;
    HRESULT STDMETHODCALLTYPE AttachTest(ITestElement* iteTest, ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE put_RunState(LONG lState) override;
    HRESULT STDMETHODCALLTYPE get_StatusPanel(ITgStatusPanel** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Indicator(ITgIndicator** pVal) override;
    HRESULT STDMETHODCALLTYPE get_ChosenStandard(ITgStandardChoice** pVal) override;
    HRESULT STDMETHODCALLTYPE Update() override;
    HRESULT STDMETHODCALLTYPE ShowContextMenu() override;
    HRESULT STDMETHODCALLTYPE get_hWnd(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE putref_EventSink(ITgToolbarEvents* pSink) override;

    // The widget, null once it was deleted with its carrying window.
    CommandBar* bar() const noexcept { return m_bar; }

protected:
    ~TgToolbar() override;

private:
    // "Test 3 of 7 · Device: ...", or empty outside a run.
    static QString contextOf(ITestElement* element);
    ComPtr<TgButton> buttonObject(LONG id);
    void raiseClick(int id, bool flag);
    void raiseSizeChanged();
    void raiseStandardChosen();

    QPointer<CommandBar> m_bar;
    ComPtr<ITgToolbarEvents> m_sink;
    ComPtr<ITestElement> m_test;
    ComPtr<ITestSetup> m_setup;
    std::map<LONG, ComPtr<TgButton>> m_buttons;
};

} // namespace workbench
