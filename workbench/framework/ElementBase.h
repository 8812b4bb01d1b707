// What the host's two generic objects share: TestElementBase and SequenceBase keep the same parts
// (ElementCore) and answer the same way for identifiers, parent, info, filter, configuration,
// limits, result, initialisation, cloning and the ITestElement operations that no host object
// performs. Each derived class adds only what differs (its stored element name, children).
//
//   TestElementBase : ElementBase<TestElementBase, ITestElementBase>
//   SequenceBase    : ElementBase<SequenceBase, ISequenceBase>
//
// Clone gives a new Derived holding a copy of the core (ElementCore::cloneInto): no result, no
// parent, no children.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/framework/ElementCore.h"

namespace workbench {

template <class Derived, class BaseInterface>
class ElementBase : public ComObject<Derived, BaseInterface, ITestElement> {
public:
    // The base interface, and the same operations of ITestElement.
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
    HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) override;
    // Identifiers, info and filter copied, configuration and limits cloned; no result, no parent.
    HRESULT STDMETHODCALLTYPE Clone(BaseInterface** pVal) override;

    // ITestElement's own operations: the same clone; Perform is E_NOTIMPL (only a plug-in runs a
    // test), any parent is accepted, the measurement list is an empty variant.
    HRESULT STDMETHODCALLTYPE Clone(ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE Perform(ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE QuerySetParent(ITestElement* iteParent, VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE GetMeasurementList(VARIANT* pVal) override;

    const ElementCore& core() const noexcept { return core_; }

protected:
    ElementBase() = default;
    ~ElementBase() override = default;

    ComPtr<Derived> makeClone() const;

    ElementCore core_;
};

class TestElementBase;
class SequenceBase;
extern template class ElementBase<TestElementBase, ITestElementBase>;
extern template class ElementBase<SequenceBase, ISequenceBase>;

} // namespace workbench
