// The host's own element plug-in: the elements that the workbench itself offers beside the
// tester plug-ins' tests, made by the same path as theirs (PlugInDirectory, IPlugIn CreateTest,
// then Load). Its identifier is "Velmo"; TestID 1 is the visual inspection and functional check
// (InspectionElement), named "Visual inspection and functional check", made with the items a
// recurrent test looks at (enclosure, mains cord and plug, labels and markings, accessories,
// function), which a stored element's own items replace when it loads.
//
// It has no catalogue, setup, control panel, menu, icons or device data: those operations say
// E_NOTIMPL.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/framework/PlugInDirectory.h"

#include <string_view>

namespace workbench {

class HostElements : public ComObject<HostElements, IPlugIn> {
public:
    static constexpr std::u16string_view kPlugInId = PlugInDirectory::host_elements_id;

    HostElements() = default;

    HRESULT STDMETHODCALLTYPE get_ID(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Icon(LONG lTestID, LONG eisSize, LONG eicColors, IPictureDisp** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Flags(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Setup(IPlugInPanel** pVal) override;
    HRESULT STDMETHODCALLTYPE get_ControlPanel(IPlugInPanel** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Tests(ITestContainer** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Version(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_PlugInMenu(IPlugInMenu** pVal) override;
    HRESULT STDMETHODCALLTYPE Initialize(ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE CreateTest(LONG iTestID, ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE CreateDUTData(IConfigData** pVal) override;

protected:
    ~HostElements() override = default;
};

} // namespace workbench
