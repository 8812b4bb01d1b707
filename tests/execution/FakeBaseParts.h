// What the fake element base and the fake container base answer alike: they hold the filter and
// result they are given, have no configuration, limits, information or parent, identify as 0,
// and count the reports they are asked to print.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"

// Derived is the concrete fake, handed on to ComObject, and Base is the host interface it
// implements. Methods that differ between the two fakes, such as Detach, Save and Clone, are left
// to them.
template <class Derived, class Base>
class FakeBaseParts : public ComObject<Derived, Base> {
public:
    // Raised by the Detach of the derived fakes, not here.
    int detachCount = 0;
    int printCount = 0;
    // No method here sets the filter; a test assigns the member directly.
    ComPtr<IElementFilter> filter;
    ComPtr<IResultData> result;

    HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) override { return none(pVal); }
    // The argument is dropped, so get_Configuration still answers null afterwards.
    HRESULT STDMETHODCALLTYPE putref_Configuration(IConfigData*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Limits(ILimitData** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE putref_Limits(ILimitData*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) override { return result.copy_to(pVal); }
    HRESULT STDMETHODCALLTYPE putref_Result(IResultData* irdResult) override
    {
        // Null clears the result. What is held here is handed out by get_Result until the derived
        // fake's Detach drops it.
        result.reset(irdResult);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE get_Filter(IElementFilter** pVal) override { return filter.copy_to(pVal); }
    HRESULT STDMETHODCALLTYPE get_Parent(ITestElement** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE putref_Parent(ITestElement*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR* pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE get_TestID(LONG* pVal) override { return zero(pVal); }
    HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) override { return zero(pVal); }
    HRESULT STDMETHODCALLTYPE put_ID(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PrintReport(IReport*, ITestSetup*) override
    {
        ++printCount;
        return S_OK;
    }

protected:
    ~FakeBaseParts() override = default;

    // Success with nothing to give. BSTR is itself a pointer type, so BSTR* matches T** as well
    // and the caller gets a null string.
    template <class T>
    static HRESULT none(T** pVal)
    {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        return S_OK;
    }
    // LONG* does not match the pointer template above, hence a separate helper for numbers.
    static HRESULT zero(LONG* pVal)
    {
        if (!pVal) return E_POINTER;
        *pVal = 0;
        return S_OK;
    }
};
