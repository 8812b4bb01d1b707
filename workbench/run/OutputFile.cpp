/*
 * Passes the bytes to DurableFile and, if that fails, prints its message through TerminalText and
 * flushes the stream.
 */
#include "workbench/run/OutputFile.h"

#include "workbench/run/TerminalText.h"
#include "workbench/services/files/DurableFile.h"

namespace workbench {

bool OutputFile::write(const QString& path, const QByteArray& bytes, QTextStream& error)
{
    QString problem;
    if (DurableFile::write(path, bytes, problem)) return true;
    error << "velmo run: " << TerminalText::shown(problem) << Qt::endl;
    return false;
}

} // namespace workbench
