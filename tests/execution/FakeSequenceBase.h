// A generic container base whose Add fails with the code it is told (with error information from
// the source "FakeContainer"), and that counts the calls the sequence must (or must not) make.
#pragma once

#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"

#include <string_view>
#include <vector>

class FakeSequenceBase : public ComObject<FakeSequenceBase, ISequenceBase> {
public:
    static constexpr std::u16string_view error_source = u"FakeContainer";
    static constexpr std::u16string_view error_description = u"the fake container refused";

    int detachCount = 0;
    int printCount = 0;
    int removeCount = 0;
    int saveCount = 0;
    HRESULT addResult = S_OK;
    ComPtr<IElementFilter> filter;
    ComPtr<IResultData> result;
    std::vector<ComPtr<ITestElement>> children;

    HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE putref_Configuration(IConfigData*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) override
    {
        if (!pVal) return E_POINTER;
        *pVal = static_cast<LONG>(children.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_item(LONG lIdx, ITestElement** pVal) override
    {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (lIdx < 1 || lIdx > static_cast<LONG>(children.size())) return DISP_E_BADINDEX;
        return children[static_cast<std::size_t>(lIdx - 1)].copy_to(pVal);
    }
    HRESULT STDMETHODCALLTYPE get_Limits(ILimitData** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE putref_Limits(ILimitData*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) override { return result.copy_to(pVal); }
    HRESULT STDMETHODCALLTYPE putref_Result(IResultData* irdResult) override
    {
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
    HRESULT STDMETHODCALLTYPE Add(ITestElement* iteChild, ITestElement*, LONG) override
    {
        if (FAILED(addResult)) {
            ignore_failure(automation::setErrorInfo(error_source, error_description));
            return addResult;
        }
        children.emplace_back(iteChild);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindElement(LONG, ITestElement** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE Remove(ITestElement*) override
    {
        ++removeCount;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(ISequenceBase** pVal) override
    {
        if (pVal) *pVal = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Initialize(BSTR*, LONG, LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Load(IXmlElement*, ILog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument*, LONG, IXmlElement** pVal) override
    {
        ++saveCount;
        return none(pVal);
    }
    HRESULT STDMETHODCALLTYPE Detach() override
    {
        ++detachCount;
        children.clear();
        result.reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PrintReport(IReport*, ITestSetup*) override
    {
        ++printCount;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateReferences() override { return S_OK; }

protected:
    ~FakeSequenceBase() override = default;

private:
    template <class T>
    static HRESULT none(T** pVal)
    {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        return S_OK;
    }
    static HRESULT zero(LONG* pVal)
    {
        if (!pVal) return E_POINTER;
        *pVal = 0;
        return S_OK;
    }
};
