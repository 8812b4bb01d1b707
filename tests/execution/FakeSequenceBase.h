// A generic container base whose Add fails with the code it is told (with error information from
// the source "FakeContainer"), and that counts the calls the sequence must (or must not) make.
#pragma once

#include "FakeBaseParts.h"

#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"

#include <string_view>
#include <vector>

// Children are really stored and can be read back by count and index, while Remove, FindElement,
// the enumerator and Save are mere stubs.
class FakeSequenceBase : public FakeBaseParts<FakeSequenceBase, ISequenceBase> {
public:
    // Public constants, so that a test can compare the error information it receives with exactly
    // what Add set.
    static constexpr std::u16string_view error_source = u"FakeContainer";
    static constexpr std::u16string_view error_description = u"the fake container refused";

    int removeCount = 0;
    int saveCount = 0;
    HRESULT addResult = S_OK;
    // Holds a reference to the children until Detach, and a test may fill it directly without
    // going through Add.
    std::vector<ComPtr<ITestElement>> children;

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
        // Indexes count from 1. With two children 1 and 2 are valid, while 0 and 3 give
        // DISP_E_BADINDEX and a null output.
        if (lIdx < 1 || lIdx > static_cast<LONG>(children.size())) return DISP_E_BADINDEX;
        return children[static_cast<std::size_t>(lIdx - 1)].copy_to(pVal);
    }
    HRESULT STDMETHODCALLTYPE Add(ITestElement* iteChild, ITestElement*, LONG) override
    {
        if (FAILED(addResult)) {
            // A failure to set the error information is ignored, so that the caller sees addResult
            // itself. The child is not stored in this case.
            ignore_failure(automation::setErrorInfo(error_source, error_description));
            return addResult;
        }
        // The other two arguments are ignored: the child goes to the end.
        children.emplace_back(iteChild);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindElement(LONG, ITestElement** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE Remove(ITestElement*) override
    {
        // The child stays in children, so get_Count is unchanged after a Remove.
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
        // Counted before the pointer check, so a call with a null output counts too.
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
    HRESULT STDMETHODCALLTYPE UpdateReferences() override { return S_OK; }

protected:
    ~FakeSequenceBase() override = default;
};
