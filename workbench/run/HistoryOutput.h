// The results history as an output of the run (RunHistory): the run's record when it starts, the
// tester once it is known, each row of an element as soon as it is done (a test inside a group as it
// is measured, the rows left "not run" when the element's performance ends), a row again whenever it
// changed (an element performed again after the operator went back), and the run's end with its
// verdict. The trend's warnings of each reading are kept for the progress lines (warningsOf), which
// is why this output is told before them.
//
// Each row is stored under its place in the procedure ("2/1": the first child of the second
// top-level element), the key of a reading within its run. An inspection's items are stored below
// it, a reading each ("1/3": the third item of the inspection that is the first element), with the
// answer as status and outcome and the operator's remark as cause.
//
// A history that cannot store (an embedded database that cannot be written) says so once on the
// run's standard error and is left alone for the rest of the run, which goes on: the results file is
// the run's record; complete() then answers false. A server that goes away leaves the run to the
// spool, which is said once too.
#pragma once

#include "workbench/history/Reading.h"
#include "workbench/history/RunHistory.h"
#include "workbench/history/RunRecord.h"
#include "workbench/run/RunOutput.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace workbench {

class HistoryOutput final : public RunOutput {
public:
    // What the history keeps of the run that its record does not say.
    struct Run {
        QString procedureDigest;
        std::vector<history::RunRecord::Standard> standards;
        QString resultsFile;
    };

    HistoryOutput(std::unique_ptr<history::RunHistory> history, Run run, QTextStream& error);
    ~HistoryOutput() override;

    bool started(const RunRecord& record) override;
    void elementDone(const RunRecord& record, const RunStep& step) override;
    void ended(const RunRecord& record) override;
    bool complete() override { return !m_failed; }

    // The warnings of the reading last stored for `element`; none before it was stored.
    QStringList warningsOf(const ITestElement* element) const;

    // The reading of `row` as the history keeps it, under `path`.
    static history::Reading readingOf(const ResultRow& row, const QString& path);
    // The readings of an inspection's items below the inspection's `path`; none for another row.
    static std::vector<history::Reading> itemReadingsOf(const ResultRow& row, const QString& path);
    // The place of each row in the procedure, from the rows' depths ("1", "2", "2/1", "2/2", "3").
    static std::vector<QString> pathsOf(const std::vector<ResultRow>& rows);
    // The history's verdict word for the overall result: "passed", "failed", "recorded", ...
    static QString verdictOf(const RunSummary& summary);

private:
    // Stores the rows from `first` on, `count` of them, that changed since they were stored; only
    // those with a result unless `all`.
    void storeRows(const RunRecord& record, std::size_t first, std::size_t count, bool all);
    void noteTester(const RunRecord& record);
    // Runs `write` on the history unless it failed before; a failure is said and ends its use.
    template <class Write>
    void attempt(const Write& write);
    void sayWhereStored();

    std::unique_ptr<history::RunHistory> m_history;
    Run m_run;
    QTextStream& m_error;
    history::RunRecord m_record;
    std::vector<QString> m_paths;
    // What was stored of each row, to store a row again only when it changed.
    std::vector<std::optional<history::Reading>> m_stored;
    // The same of each row's inspection items.
    std::vector<std::vector<history::Reading>> m_storedItems;
    std::map<const ITestElement*, QStringList> m_warnings;
    bool m_failed = false;
    bool m_spoolSaid = false;
};

} // namespace workbench
