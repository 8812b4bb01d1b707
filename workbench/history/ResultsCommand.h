// The "results" command of the velmo application: the results history as a whole.
//     velmo results export [--since DATE] (--csv FILE | --json FILE) [--database URL]
//         every reading of the runs started on or after DATE, with its run and device, in the open
//         schema of docs/results-schema.md ("-": standard output)
//     velmo results sync [--database URL]
//         sends the runs of the spool (runs stored while the server could not be reached) to the
//         server, each once (RunHistory::sync)
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench::history {

class ResultsCommand {
public:
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench::history
