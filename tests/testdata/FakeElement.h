// A test element or sequence as the records see their owner: it answers its test type, whether it
// is a sequence, its expected units, its configuration, result and filter, and (as a container)
// its children. Everything else says E_NOTIMPL.
#pragma once

#include "StubTestElement.h"

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/VORNTest.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/testdata/IRecordOwner.h"

#include <string>
#include <vector>

class FakeElement : public StubTestElement<FakeElement, ITestContainer, IRecordOwner, IVORNTest> {
public:
    // A test or sequence of type testId with a configuration that points back at it and a new
    // result; no filter.
    FakeElement(LONG testId, bool sequence);

    static ComPtr<FakeElement> test(LONG testId = 610) { return make<FakeElement>(testId, false); }
    static ComPtr<FakeElement> sequence(LONG testId = 600) { return make<FakeElement>(testId, true); }

    CVORNTestConfiguration& configuration() const { return *m_configuration; }
    CVORNResultData& result() const { return *m_result; }
    ITestElement* element() { return interface<ITestElement>(); }
    void add(const ComPtr<FakeElement>& child) { m_children.emplace_back(child->element()); }
    void setFilter(IElementFilter* filter) { m_filter.reset(filter); }
    void removeResult() { m_result = nullptr; }
    void setUnits(std::u16string units) { m_units = std::move(units); }

    // ITestElement
    HRESULT STDMETHODCALLTYPE get_TestID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Filter(IElementFilter** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) override;

    // ITestContainer; items count from 1.
    HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_item(LONG lIdx, ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE Add(ITestElement*, ITestElement*, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindElement(LONG, ITestElement**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Remove(ITestElement*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }

    // IRecordOwner
    LONG ownerTestID() noexcept override { return m_testId; }
    bool ownerIsSequence() noexcept override { return m_sequence; }

    // IVORNTest
    HRESULT STDMETHODCALLTYPE get_ExpectedUnits(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_ExpectedUnits(BSTR sExpectedUnits) override;
    HRESULT STDMETHODCALLTYPE get_Stopped(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AbortTest() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NATest() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NextTest() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PrevTest() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RunTest() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SkipTest() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE StopTest() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitAutoRun(IUnknown*, IUnknown*, ITestSetup*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ResetAutoRun() override { return E_NOTIMPL; }

protected:
    ~FakeElement() override;

private:
    LONG m_testId;
    bool m_sequence;
    std::u16string m_units;
    ComPtr<CVORNTestConfiguration> m_configuration;
    ComPtr<CVORNResultData> m_result;
    ComPtr<IElementFilter> m_filter;
    std::vector<ComPtr<ITestElement>> m_children;
};
