// One output of a run (the results file, a report, the JUnit file, the pictures, the terminal's
// progress lines): it hears what happens to the run, each time with the run's record as it stands
// then, and makes its file or its lines from that record alone. The outputs of a run are chosen
// from its options (RunOutputs) and hear each event in the order they were chosen.
//
//     started       the run begins: every element not run yet
//     elementDone   an element said it is done (a test inside a group as soon as it is measured,
//                   the top-level element itself), or a top-level element's performance ended
//     ended         the run ended: the record holds the summary
//     complete      after every output heard `ended`: waits for what an output left running then
//                   (a drawing on another thread) and answers whether its files were all written
//
// An output that cannot write says so on the run's standard error ("velmo run: ...") and answers
// false from complete(); only the results file can stop a run, by refusing to start.
#pragma once

#include "velmoVORN/host/HostContract.h"
#include "workbench/run/RunRecord.h"

#include <cstddef>

namespace workbench {

struct RunStep {
    enum class Kind {
        // `element` (the top-level element or one inside it) said it is done while the top-level
        // element is performed.
        Done,
        // The top-level element's Perform returned.
        Finished,
    };

    Kind kind = Kind::Done;
    // The top-level element, by its place in the procedure.
    std::size_t index = 0;
    // The element that is done: the top-level element for Finished.
    const ITestElement* element = nullptr;
    // Finished: whether its results changed since the last Done (it told none, or went back, was
    // skipped or aborted after it).
    bool changed = true;
    // Finished: the failure of its Perform; S_OK when it returned well.
    HRESULT performed = S_OK;

    bool inside(const RunRecord& record) const
    {
        return kind == Kind::Done && index < record.elements.size() &&
               record.rowElements[record.elements[index].firstRow] != element;
    }
};

class RunOutput {
public:
    virtual ~RunOutput() = default;

    // False: the run must not begin (the results cannot be stored), said already.
    virtual bool started(const RunRecord& record) = 0;
    virtual void elementDone(const RunRecord& record, const RunStep& step) = 0;
    virtual void ended(const RunRecord& record) = 0;
    virtual bool complete() = 0;

protected:
    RunOutput() = default;
    RunOutput(const RunOutput&) = delete;
    RunOutput& operator=(const RunOutput&) = delete;
};

} // namespace workbench
