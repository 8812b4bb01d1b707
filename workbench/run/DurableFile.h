// Writing a file so that it is either the old one or the new one, whatever happens meanwhile: the
// bytes go to a new file in the same folder, every write is checked, the new file is synced and
// renamed over the old one, and the folder is synced. On any failure the new file is removed and
// the old one stays byte for byte.
#pragma once

#include <QByteArray>
#include <QString>

namespace workbench {

class DurableFile {
public:
    // False with `problem` naming the file and the cause.
    static bool write(const QString& path, const QByteArray& bytes, QString& problem);
};

} // namespace workbench
