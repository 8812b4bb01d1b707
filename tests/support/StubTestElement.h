// The base of the tests' fake test elements: every ITestElement operation says E_NOTIMPL, so that a
// fake overrides only the operations its tests let the code under test call.
//   class InfoElement : public StubTestElement<InfoElement> { ... get_Info ... };
//   class FakeElement : public StubTestElement<FakeElement, ITestContainer, IVORNTest> { ... };
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"

// Implements every ITestElement operation with the same refusal, so a fake built on it is a
// complete class from the start. Derived is the fake itself, passed on to ComObject, and More
// lists further interfaces, whose operations are not covered here and must be implemented by the
// fake. A refused call writes nothing to its out parameters, so the caller has to look at the
// HRESULT before using them. Since each stub is marked override, a changed signature in
// ITestElement stops the build here.
template <class Derived, class... More>
class StubTestElement : public ComObject<Derived, ITestElement, More...> {
public:
    // Overriding this or any stub below in the fake replaces the refusal for that operation alone.
    HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TestID(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ID(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ID(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Parent(ITestElement**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE putref_Parent(ITestElement*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Info(IElementInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Filter(IElementFilter**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Result(IResultData**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Limits(ILimitData**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Initialize(BSTR*, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(ITestElement**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Perform(ITestSetup*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IXmlElement*, ILog*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument*, LONG, IXmlElement**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PrintReport(IReport*, ITestSetup*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QuerySetParent(ITestElement*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Terminate() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UpdateReferences() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMeasurementList(VARIANT*) override { return E_NOTIMPL; }

protected:
    // Protected, so code outside the class family cannot delete a fake through a pointer to this
    // base.
    ~StubTestElement() override = default;
};
