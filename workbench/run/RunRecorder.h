// Keeps a run's record (RunRecord) as the run goes: told what the run engine does (an element
// starts, its Perform fails, it is done, it finished) and what the plug-in tells (an element inside
// is done), it makes the rows of the top-level element concerned again, once, and the outputs read
// them from the record. It knows what the results alone do not say: the time spent on each
// element, a failed Perform, how the run ended, and so the cause of a row left without a result.
//
// The tester of the run (type, serial number, firmware, lead calibration) is read from the run's
// instrument list each time the record is made again, as the plug-in fills it in.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/run/RunEngine.h"
#include "workbench/run/RunOutput.h"
#include "workbench/run/RunRecord.h"
#include "workbench/run/RunSetup.h"

#include <QElapsedTimer>

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

namespace workbench {

class RunRecorder {
public:
    RunRecorder(std::vector<ComPtr<ITestElement>> elements, ComPtr<RunSetup> setup, RunInfo info);

    const RunRecord& record() const noexcept { return m_record; }

    // The engine begins performing the top-level element at `index`.
    void starting(std::size_t index);
    // Its Perform failed with `code`.
    void failed(std::size_t index, HRESULT code);
    // `element`, the one being performed or one inside it, said it is done.
    RunStep done(const ITestElement* element);
    // The engine's performance of the element at `index` ended with `disposition`.
    RunStep finished(std::size_t index, RunEngine::Disposition disposition);
    // An expectation of the operator's script about the element being performed failed.
    void expectationFailed(const QString& message) { m_record.expectations.push_back({m_current, message}); }
    // The run ended: every row made again, the summary with the run's time.
    void end(RunEngine::Ending ending, double seconds);

private:
    ResultRow::Run runOf(std::size_t index) const;
    void refresh(std::size_t index);
    void readTester();

    std::vector<ComPtr<ITestElement>> m_elements;
    ComPtr<RunSetup> m_setup;
    RunRecord m_record;
    // The number of the first test of each top-level element.
    std::vector<int> m_firstNumbers;
    std::vector<RunEngine::Disposition> m_dispositions;
    // What the run knows of why an element has no result: a failed Perform.
    std::vector<HRESULT> m_performed;
    // The time spent on each top-level element, every performance of it together.
    std::vector<double> m_seconds;
    // The time each element inside a top-level element took, from the one done before it.
    std::map<const ITestElement*, double> m_insideSeconds;
    QElapsedTimer m_elementClock;
    QElapsedTimer m_stepClock;
    std::size_t m_current = 0;
    std::optional<RunEngine::Ending> m_ending;
    // The current element told it is done since it started.
    bool m_doneDuringElement = false;
};

} // namespace workbench
