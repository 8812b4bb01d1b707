// The run setup that the workbench's run engine hands to a test element's Perform, and through it
// to every test of the run: the instrument list, the standards chosen for the run, the elements
// that may run, the elements done and the next step the last element asked for.
//
// The run's side reads and sets them through the plain operations. The elements done are held by
// reference, in the order they were told: a run engine that keeps its setup beyond the run clears
// them (clearElementsDone), since an element may itself hold the setup.
//
// Standards files (examples/standards.xml) hold one "Standards" collection per test family, the
// same standard under the same two names in each; a run selects standards by their short name.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/framework/MtiList.h"
#include "workbench/framework/StandardCollection.h"

#include <QString>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace workbench {

class TestSetup : public ComObject<TestSetup, ITestSetup> {
public:
    // A setup with an empty instrument list, no standards selected, every element allowed to run,
    // none done and no next step.
    TestSetup();

    // Keeps lStep as the next step (0 next, 1 previous, 2 abort, 3 skip, 4 not applicable).
    HRESULT STDMETHODCALLTYPE SetNextStep(LONG lStep) override;
    // The same list for the whole run.
    HRESULT STDMETHODCALLTYPE get_Instruments(IMtiList** pVal) override;
    // The same collection for the whole run.
    HRESULT STDMETHODCALLTYPE get_SelectedStandards(IStandardCollection** pVal) override;
    // True unless the run was told to refuse iteTest.
    HRESULT STDMETHODCALLTYPE CanRun(ITestElement* iteTest, VARIANT_BOOL* pVal) override;
    // Appends iteTest to the elements done; a null element is not taken (E_POINTER).
    HRESULT STDMETHODCALLTYPE ElementDone(ITestElement* iteTest) override;

    MtiList* instruments() const noexcept { return m_instruments.get(); }
    StandardCollection* selectedStandards() const noexcept { return m_selected.get(); }
    void selectStandards(ComPtr<StandardCollection> standards);
    // CanRun answers False for element from now on.
    void refuse(ITestElement* element);
    const std::vector<ComPtr<ITestElement>>& elementsDone() const noexcept { return m_done; }
    void clearElementsDone() noexcept { m_done.clear(); }
    // The step the last SetNextStep kept; nothing before the first.
    std::optional<LONG> nextStep() const noexcept { return m_nextStep; }

    // The standards named alphaNames, in that order, each the first standard of that short name in
    // the standards file at path, with its limits. Fails with the file's error when it cannot be
    // read, and with E_INVALIDARG (naming the standard in the error information) when a name is
    // not in it.
    static HRESULT loadStandards(const QString& path, const std::vector<std::u16string>& alphaNames,
                                 ComPtr<StandardCollection>& out);

protected:
    ~TestSetup() override = default;

private:
    ComPtr<MtiList> m_instruments;
    ComPtr<StandardCollection> m_selected;
    std::set<ITestElement*> m_refused;
    std::vector<ComPtr<ITestElement>> m_done;
    std::optional<LONG> m_nextStep;
};

} // namespace workbench
