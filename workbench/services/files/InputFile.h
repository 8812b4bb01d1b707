// InputFile: the one way the workbench reads a whole file that a user names (a report, an XML
// document, template data, a language file).
//
// Only a regular file of at most kMaxBytes (or the caller's smaller limit, in whole MiB) is read: a device (/dev/zero), a FIFO (which would
// block until a writer comes), a folder or a bigger file is refused with a message naming the file
// and the reason, before anything is read. The path is encoded with NativePath, so a file name
// that arrived as bytes is opened byte for byte.
//
//     QString problem;
//     const std::optional<QByteArray> bytes = InputFile::read(path, problem);
//     if (!bytes) error << "cannot read " << problem;      // "report.xml: not a regular file"
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace workbench {

class InputFile {
public:
    static constexpr qint64 kMaxBytes = qint64(64) << 20;

    // The whole content, or nullopt with `problem` set to "PATH: reason".
    static std::optional<QByteArray> read(const QString& path, QString& problem, qint64 maxBytes = kMaxBytes);
};

} // namespace workbench
