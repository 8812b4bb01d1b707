/*
 * Converts between system bytes and QString with a UTF-8 check of its own, because Qt's decoder
 * replaces bad bytes with U+FFFD and so loses them. decode() goes through the bytes sequence by
 * sequence, and encode() cuts the text at each carried byte. Both directions and holdsRawBytes()
 * depend on the same offset, kRawByteBase.
 */
#include "workbench/services/files/NativePath.h"

namespace workbench {

namespace {

constexpr char16_t kRawByteBase = 0xDC00;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at bytes[at] and its code point; 0 when there is none.
qsizetype sequenceAt(QByteArrayView bytes, qsizetype at, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    qsizetype length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only values beyond
    // Unicode, so none of them starts a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    for (qsizetype i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(byte)) return 0;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values beyond Unicode are no valid UTF-8.
    if (codePoint < minimum || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) return 0;
    return length;
}

// The low half of a surrogate pair is text, not a carried byte.
bool isRawByte(const QString& text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    if (unit < kRawByteBase + 0x80 || unit > kRawByteBase + 0xFF) return false;
    // U+D83D U+DC80 is the single character U+1F480, while U+DC80 alone is the byte 0x80.
    return i == 0 || !QChar::isHighSurrogate(text[i - 1].unicode());
}

} // namespace

QString NativePath::decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const qsizetype length = sequenceAt(bytes, at, codePoint);
        if (length == 0) {
            // One byte is carried and the scan resumes right after it, so 0xE4 followed by "b"
            // gives U+DCE4 and then "b".
            text.append(QChar(char16_t(kRawByteBase + static_cast<unsigned char>(bytes[at]))));
            ++at;
            continue;
        }
        text.append(QString::fromUcs4(&codePoint, 1));
        at += length;
    }
    return text;
}

QByteArray NativePath::encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype textStart = 0;
    // The extra step at i == size() flushes the text after the last carried byte: "a", U+DCFF, "b"
    // gives "a", 0xFF, "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isRawByte(text, i)) continue;
        bytes.append(QStringView(text).sliced(textStart, i - textStart).toUtf8());
        if (i < text.size()) bytes.append(static_cast<char>(text[i].unicode() - kRawByteBase));
        textStart = i + 1;
    }
    return bytes;
}

bool NativePath::holdsRawBytes(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isRawByte(text, i)) return true;
    return false;
}

} // namespace workbench
