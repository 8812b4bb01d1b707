/*
 * Vets the path of a results file before a run relies on it, and passes each full set of bytes to
 * DurableFile to take the place of the old file.
 */
#include "workbench/run/ResultsStore.h"

#include "workbench/services/files/DurableFile.h"

#include <QDir>
#include <QFileInfo>

namespace workbench {

bool ResultsStore::check(QString& problem) const
{
    const QFileInfo file(m_path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir()) {
        problem = QStringLiteral("the results file %1 cannot be written: its folder does not exist").arg(m_path);
        return false;
    }
    // A path that does not exist yet passes, since the first write creates it.
    if (file.exists() && !file.isFile()) {
        problem = QStringLiteral("the results file %1 cannot be written: it is not a regular file").arg(m_path);
        return false;
    }
    if (!folder.isWritable()) {
        problem = QStringLiteral("the results file %1 cannot be written: its folder is not writable").arg(m_path);
        return false;
    }
    return true;
}

bool ResultsStore::write(const QByteArray& bytes, QString& problem) const
{
    // Empty bytes count as results that could not be built; stopping here keeps them from
    // replacing earlier ones.
    if (bytes.isEmpty()) {
        problem = QStringLiteral("the results could not be put together for %1").arg(m_path);
        return false;
    }
    return DurableFile::write(m_path, bytes, problem);
}

} // namespace workbench
