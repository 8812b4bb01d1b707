// A run as the history holds it: its record and its readings in the order they were stored.
#pragma once

#include "workbench/history/Reading.h"
#include "workbench/history/RunRecord.h"

#include <vector>

namespace workbench::history {

struct StoredRun {
    RunRecord run;
    std::vector<Reading> readings;
};

} // namespace workbench::history
