// The terminal's progress lines as an output of the run (ProgressPrinter): the procedure's line when
// the run starts, each test of a group as soon as it is done and the group's own line after them,
// the line of every other element when its performance ended, and the summary at the end. With the
// results history, each line is followed by the trend's warnings of its reading.
#pragma once

#include "workbench/run/HistoryOutput.h"
#include "workbench/run/ProgressPrinter.h"
#include "workbench/run/RunOutput.h"

#include <QTextStream>

#include <optional>
#include <set>

namespace workbench {

class ProgressOutput final : public RunOutput {
public:
    // `history`, when there is one, is told each event before this output.
    ProgressOutput(QTextStream& output, bool colour, const HistoryOutput* history = nullptr);

    bool started(const RunRecord& record) override;
    void elementDone(const RunRecord& record, const RunStep& step) override;
    void ended(const RunRecord& record) override;
    bool complete() override { return true; }

private:
    void print(const std::vector<ResultRow>& rows, const std::vector<const ITestElement*>& elements);

    QTextStream& m_output;
    bool m_colour;
    const HistoryOutput* m_history;
    std::optional<ProgressPrinter> m_printer;
    // The elements inside the running top-level element whose lines are printed already.
    std::set<const ITestElement*> m_shown;
};

} // namespace workbench
