// The setup that the run engine hands to each element's Perform: the host's run setup
// (framework/TestSetup) with the run's selected standards, seen through what the engine must know
// while the procedure runs. It notes the last next step an element told and every element that said
// it is done, and tells the engine of each "done" at once, so that the results are stored before the
// next test starts. Everything else is the wrapped setup's answer: the instrument list, and whether
// an element may run (an element may run when the wrapped setup cannot say).
//
// It keeps the causes of each element: at ElementDone, every report made to the host's error
// service since the previous ElementDone (or since the engine began the top-level element) is
// that element's, in order, replacing those of an earlier performance. Reports left when the
// top-level element's Perform returned are the top-level element's.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/ContractValues.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "workbench/run/RunCauses.h"

#include <cstdint>
#include <functional>

namespace workbench {

class RunSetup : public ComObject<RunSetup, ITestSetup> {
public:
    RunSetup(ComPtr<ITestSetup> setup, ComPtr<IStandardCollection> selected);

    HRESULT STDMETHODCALLTYPE SetNextStep(LONG lStep) override;
    HRESULT STDMETHODCALLTYPE get_Instruments(IMtiList** pVal) override;
    HRESULT STDMETHODCALLTYPE get_SelectedStandards(IStandardCollection** pVal) override;
    HRESULT STDMETHODCALLTYPE CanRun(ITestElement* iteTest, VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE ElementDone(ITestElement* iteTest) override;

    // The next step told since the last reset; NextStep::Next when none was.
    NextStep nextStep() const noexcept { return m_nextStep; }
    void resetNextStep() noexcept { m_nextStep = NextStep::Next; }
    // Called with each element that tells it is done.
    void onElementDone(std::function<void(ITestElement*)> handler) { m_elementDone = std::move(handler); }
    IStandardCollection* selected() const noexcept { return m_selected.get(); }
    // The engine begins and ends performing the top-level `element`.
    void beginElement(ITestElement* element);
    void endElement(ITestElement* element);
    const RunCauses& causes() const noexcept { return m_causes; }
    ITestSetup* wrapped() const noexcept { return m_setup.get(); }

protected:
    ~RunSetup() override = default;

private:
    ComPtr<ITestSetup> m_setup;
    ComPtr<IStandardCollection> m_selected;
    NextStep m_nextStep = NextStep::Next;
    std::function<void(ITestElement*)> m_elementDone;
    RunCauses m_causes;
    // The error service's count of reports when the last element's causes were taken.
    std::uint64_t m_reportMark = 0;
};

} // namespace workbench
