// A whole file that an output of a run writes (DurableFile): on failure the run's standard error
// names the file and the cause.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextStream>

namespace workbench {

class OutputFile {
public:
    // Whether `bytes` are now the file at `path`; a line "velmo run: ..." on `error` when not.
    static bool write(const QString& path, const QByteArray& bytes, QTextStream& error);
};

} // namespace workbench
