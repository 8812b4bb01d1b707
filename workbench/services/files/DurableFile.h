// DurableFile: the one way the workbench writes a whole file.
//
// write(path, bytes) puts `bytes` into a new file in the same folder as `path` (".NAME.XXXXXX"),
// checks every write, fsyncs the new file, renames it over `path` and fsyncs the folder. On any
// failure the new file is removed, the old file is left byte for byte, and the caller gets a message
// naming the file and the cause ("out.xml: No space left on device"). A crash at any moment leaves
// either the complete old or the complete new file, never a mix or an empty file.
//
// A `path` that is a symbolic link writes the file it points to; a `path` that exists and is a
// device, FIFO or socket (/dev/stdout, /dev/full) is written in place, with every write checked. A
// new file gets the permissions of the file it replaces, or those of a newly created file.
//
// Paths are either QString (encoded with NativePath, so that the bytes of a file name that arrived
// as bytes reach the file system unchanged) or native bytes.
//
//     QString problem;
//     if (!DurableFile::write(path, bytes, problem)) error << "cannot write " << problem;
//     DurableFile::writeOrThrow(path, bytes);    // throws DurableFile::Failure with the same text
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <stdexcept>
#include <string>

namespace workbench {

class DurableFile {
public:
    // The failure of writeOrThrow; what() is the UTF-8 of the message that write() returns.
    class Failure : public std::runtime_error {
    public:
        explicit Failure(const QString& message);
        QString message() const;
    };

    // Writes `bytes` as the whole content of `path`. Returns false and sets `problem` to
    // "PATH: cause" when the file could not be written; the old file is then unchanged.
    [[nodiscard]] static bool write(const QString& path, QByteArrayView bytes, QString& problem);
    [[nodiscard]] static bool write(const QByteArray& nativePath, QByteArrayView bytes, QString& problem);

    static void writeOrThrow(const QString& path, QByteArrayView bytes);
    static void writeOrThrow(const QByteArray& nativePath, QByteArrayView bytes);

    // A native path as a QString (NativePath::decode), as messages show it.
    static QString displayName(const QByteArray& nativePath);
};

} // namespace workbench
