// The run setup that the workbench hands to a test element's Perform: the run's instrument list
// for now; the run's standards, its navigation and its element bookkeeping are still to come and
// answer E_NOTIMPL until then.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "workbench/framework/MtiList.h"

namespace workbench {

class TestSetup : public ComObject<TestSetup, ITestSetup> {
public:
    // A setup with an empty instrument list.
    TestSetup();

    HRESULT STDMETHODCALLTYPE SetNextStep(LONG lStep) override;
    // The same list for the whole run.
    HRESULT STDMETHODCALLTYPE get_Instruments(IMtiList** pVal) override;
    HRESULT STDMETHODCALLTYPE get_SelectedStandards(IStandardCollection** pVal) override;
    HRESULT STDMETHODCALLTYPE CanRun(ITestElement* iteTest, VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE ElementDone(ITestElement* iteTest) override;

    MtiList* instruments() const noexcept { return m_instruments.get(); }

protected:
    ~TestSetup() override = default;

private:
    ComPtr<MtiList> m_instruments;
};

} // namespace workbench
