// A results file read back as the run it records (RunRecord: the run's description from its "Run"
// element and the rows of its elements, judged by the standards it names), with the elements' own
// report tables printed again from the stored elements, for a record printed after the run.
#pragma once

#include "workbench/run/RunRecord.h"

#include <QString>

#include <optional>

namespace workbench {

class StoredResults {
public:
    struct Run {
        RunRecord record;
        // The elements' report tables as HTML (ReportContents::tablesOf, one element after another).
        QString details;
    };

    // The run of the results file at `path`; nothing with `problem` set when it is no results file
    // (no "Procedure" root with a "Run") or its elements do not load. The standards it names are
    // looked up in `standardsFile` for their limits' names.
    static std::optional<Run> read(const QString& path, const QString& standardsFile, QString& problem);
    // Only the "Run" element's "Id"; empty when the file has none or cannot be read.
    static QString runIdOf(const QString& path);
};

} // namespace workbench
