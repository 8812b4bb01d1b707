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
#include "workbench/framework/ElementCore.h"

#include <string_view>

namespace workbench {

class TestElementBase : public ComObject<TestElementBase, ITestElementBase, ITestElement> {
public:
    static constexpr GUID class_id = make_guid("4A7F0C2E-91B3-4D58-A6E0-3C8D15F2B947");
    static constexpr std::u16string_view element_name = u"TestElement";

    TestElementBase() = default;

    // ITestElementBase, and the same operations of ITestElement.
    HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) override;
    HRESULT STDMETHODCALLTYPE putref_Configuration(IConfigData* icdConfig) override;
    HRESULT STDMETHODCALLTYPE get_Limits(ILimitData** pVal) override;
    HRESULT STDMETHODCALLTYPE putref_Limits(ILimitData* ildLimits) override;
    HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) override;
    HRESULT STDMETHODCALLTYPE putref_Result(IResultData* irdResult) override;
    HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Filter(IElementFilter** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Parent(ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE putref_Parent(ITestElement* itePar) override;
    HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_TestID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE put_ID(LONG lID) override;
    // Identifiers, info and filter copied, configuration and limits cloned; no result, no parent.
    HRESULT STDMETHODCALLTYPE Clone(ITestElementBase** pVal) override;
    HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) override;
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) override;
    HRESULT STDMETHODCALLTYPE Detach() override;
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;

    // ITestElement's own operations.
    HRESULT STDMETHODCALLTYPE Clone(ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE Perform(ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE QuerySetParent(ITestElement* iteParent, VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE Terminate() override;
    HRESULT STDMETHODCALLTYPE UpdateReferences() override;
    HRESULT STDMETHODCALLTYPE GetMeasurementList(VARIANT* pVal) override;

    const ElementCore& core() const noexcept { return core_; }

protected:
    ~TestElementBase() override = default;

private:
    ComPtr<TestElementBase> makeClone() const;

    ElementCore core_;
};

} // namespace workbench
