// A run setup that hears, at every ElementDone, the causes reported to the host's error service
// since it was made, and otherwise is the workbench's setup it wraps: the causes a test reports
// count only when they come before it tells its setup that it is done.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/framework/TestSetup.h"
#include "workbench/services/errors/ErrorService.h"

#include <cstddef>
#include <vector>

class CauseRecordingSetup : public ComObject<CauseRecordingSetup, ITestSetup> {
public:
    explicit CauseRecordingSetup(ComPtr<workbench::TestSetup> setup);

    HRESULT STDMETHODCALLTYPE SetNextStep(LONG lStep) override { return m_setup->SetNextStep(lStep); }
    HRESULT STDMETHODCALLTYPE get_Instruments(IMtiList** pVal) override { return m_setup->get_Instruments(pVal); }
    HRESULT STDMETHODCALLTYPE get_SelectedStandards(IStandardCollection** pVal) override
    {
        return m_setup->get_SelectedStandards(pVal);
    }
    HRESULT STDMETHODCALLTYPE CanRun(ITestElement* iteTest, VARIANT_BOOL* pVal) override
    {
        return m_setup->CanRun(iteTest, pVal);
    }
    // Takes the causes reported since the setup was made (or since the last ElementDone), then
    // tells the wrapped setup.
    HRESULT STDMETHODCALLTYPE ElementDone(ITestElement* iteTest) override;

    // The reports of the error service made since this setup was made, in order.
    std::vector<workbench::ErrorService::Report> reportsSoFar() const;
    // The causes taken at the ElementDone calls, in order.
    const std::vector<workbench::ErrorService::Report>& causesAtDone() const noexcept { return m_causes; }

protected:
    ~CauseRecordingSetup() override = default;

private:
    ComPtr<workbench::TestSetup> m_setup;
    // The report that was the last one when the setup was made, or none; reports after it are new.
    const workbench::ErrorService::Report* m_lastBefore = nullptr;
    std::size_t m_taken = 0;
    std::vector<workbench::ErrorService::Report> m_causes;
};
