// A generic element base that counts the calls the element must (or must not) make, answers with
// the filter and result it is given, and fails Initialize and Save as told.
#pragma once

#include "FakeBaseParts.h"

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"

class FakeElementBase : public FakeBaseParts<FakeElementBase, ITestElementBase> {
public:
    int loadCount = 0;
    HRESULT initializeResult = S_OK;
    HRESULT saveResult = S_OK;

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

protected:
    ~FakeElementBase() override = default;
};
