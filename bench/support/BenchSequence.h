// The sequence the whole-run benchmarks perform: a new sequence 600 holding a new test for each
// identifier, initialised as the catalogue initialises its entries.
#pragma once

#include "velmoVORN/execution/CVORNSequence.h"

#include <span>

class BenchSequence {
public:
    // Throws std::runtime_error when an element cannot be made, initialised or added.
    static ComPtr<CVORNSequence> of(std::span<const LONG> testIds);
};
