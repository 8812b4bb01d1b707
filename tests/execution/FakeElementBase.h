// A generic element base that counts the calls the element must (or must not) make, answers with
// the filter and result it is given, and fails Initialize and Save as told.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"

class FakeElementBase : public ComObject<FakeElementBase, ITestElementBase> {
public:
    int detachCount = 0;
    int printCount = 0;
    int loadCount = 0;
    HRESULT initializeResult = S_OK;
    HRESULT saveResult = S_OK;
    ComPtr<IElementFilter> filter;
    ComPtr<IResultData> result;

    HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE putref_Configuration(IConfigData*) override { return S_OK; }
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
    HRESULT STDMETHODCALLTYPE Clone(ITestElementBase** pVal) override
    {
        if (pVal) *pVal = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Initialize(BSTR*, LONG, LONG) override { return initializeResult; }
    HRESULT STDMETHODCALLTYPE Load(IXmlElement*, ILog*) override
    {
        ++loadCount;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument*, LONG, IXmlElement** pVal) override
    {
        if (pVal) *pVal = nullptr;
        return saveResult;
    }
    HRESULT STDMETHODCALLTYPE Detach() override
    {
        ++detachCount;
        result.reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PrintReport(IReport*, ITestSetup*) override
    {
        ++printCount;
        return S_OK;
    }

protected:
    ~FakeElementBase() override = default;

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
