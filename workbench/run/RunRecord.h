// What a run knows of itself at a moment, the one record that every output of the run reads: the
// run's description (RunInfo), every row of its results (ResultRow: each test and sequence, depth
// first, element after element) with the element each row is of, where each top-level element's
// rows begin, and, once the run ended, its summary.
//
// The rows are made by RunRecorder, once for each thing that happens: an element that is done
// makes its top-level element's rows again, the end of the run makes all of them.
#pragma once

#include "velmoVORN/host/HostContract.h"
#include "workbench/run/ResultRow.h"
#include "workbench/run/RunInfo.h"
#include "workbench/run/RunSummary.h"

#include <cstddef>
#include <span>
#include <vector>

namespace workbench {

struct RunRecord {
    // Where a top-level element's rows are: the first one and how many (itself and everything
    // inside it).
    struct Element {
        std::size_t firstRow = 0;
        std::size_t rowCount = 0;
    };

    RunInfo info;
    std::vector<ResultRow> rows;
    // The element of each row, in the order of `rows`.
    std::vector<const ITestElement*> rowElements;
    std::vector<Element> elements;
    // The number of tests (not sequences) in the procedure.
    int tests = 0;
    // An expectation of the operator's script that failed, about the top-level element at `index`.
    struct Expectation {
        std::size_t index = 0;
        QString message;
    };
    std::vector<Expectation> expectations;
    // Made when the run ended (with its time and how it ended); empty before.
    RunSummary summary;
    bool ended = false;

    std::span<const ResultRow> rowsOf(std::size_t index) const
    {
        const Element& element = elements.at(index);
        return std::span<const ResultRow>(rows).subspan(element.firstRow, element.rowCount);
    }
    std::span<const ITestElement* const> rowElementsOf(std::size_t index) const
    {
        const Element& element = elements.at(index);
        return std::span<const ITestElement* const>(rowElements).subspan(element.firstRow, element.rowCount);
    }
};

} // namespace workbench
