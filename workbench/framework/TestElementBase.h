// The host's generic test element (CLSID_TestElementBase): one per plug-in test element, which
// forwards most of its ITestElement calls here. It keeps identifiers, the parent link (not owning),
// info, filter, configuration, limits and result; stored form and parent rules in ElementCore.h,
// with the element name "TestElement".
//
// The object also answers ITestElement for the host's own use: the shared operations answer as
// through ITestElementBase, Clone gives a clone of the base, Perform is E_NOTIMPL (only the plug-in
// runs a test), QuerySetParent answers True, Terminate detaches, UpdateReferences does nothing and
// GetMeasurementList gives an empty variant.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/framework/ElementBase.h"

#include <string_view>

namespace workbench {

class TestElementBase : public ElementBase<TestElementBase, ITestElementBase> {
public:
    static constexpr GUID class_id = make_guid("4A7F0C2E-91B3-4D58-A6E0-3C8D15F2B947");
    static constexpr std::u16string_view element_name = u"TestElement";

    TestElementBase() = default;

    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) override;
    HRESULT STDMETHODCALLTYPE Detach() override;
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;

    // ITestElement's own operations.
    HRESULT STDMETHODCALLTYPE Terminate() override;
    HRESULT STDMETHODCALLTYPE UpdateReferences() override;

protected:
    ~TestElementBase() override = default;
};

} // namespace workbench
