// File names and command-line arguments as the system gives them: bytes, usually but not always
// UTF-8. NativePath carries such bytes through a QString without losing any: valid UTF-8 decodes
// as usual, and every byte that is not part of a valid UTF-8 sequence becomes the lone surrogate
// U+DC80 + byte (U+DC80 to U+DCFF), which no decoded text contains. encode() gives the bytes back.
//
// DurableFile and InputFile encode their QString paths with encode(), so a file name that
// arrived as bytes reaches the file system byte for byte. Where an argument becomes stored text
// (a registry value, a device name) holdsRawBytes() tells that it is not text at all.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace workbench {

class NativePath {
public:
    static QString decode(QByteArrayView bytes);
    static QByteArray encode(const QString& text);
    // Whether `text` carries a byte that was not valid UTF-8.
    static bool holdsRawBytes(const QString& text);
};

} // namespace workbench
