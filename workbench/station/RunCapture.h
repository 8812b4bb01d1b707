// The station's ear on a run: one more output of the run (RunJob::run's listener) that keeps the
// run's record as it stood at the end, for the summary window. It writes nothing.
#pragma once

#include "workbench/run/RunOutput.h"
#include "workbench/run/RunRecord.h"

#include <optional>

namespace workbench::station {

class RunCapture : public RunOutput {
public:
    RunCapture() = default;

    bool started(const RunRecord& record) override;
    void elementDone(const RunRecord& record, const RunStep& step) override;
    void ended(const RunRecord& record) override;
    bool complete() override { return true; }

    // The record at the end; nothing when the run did not end (it was refused before it began).
    const std::optional<RunRecord>& record() const { return m_ended; }
    // The run's id once it started; empty before.
    const QString& runId() const { return m_runId; }

private:
    QString m_runId;
    std::optional<RunRecord> m_ended;
};

} // namespace workbench::station
