/*
 * Holds the helpers that commands use to end with a message and to word it: failWith() throws the
 * exit code and text, and the others turn codes, arguments and missing values into something
 * printable.
 */
#include "workbench/app_support/CommandFailure.h"

#include "platform/automation/Errors.h"
#include "workbench/services/files/NativePath.h"

#include <optional>

namespace workbench {

void failWith(int code, const QString& message) { throw CommandFailure{code, message}; }

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString hexCode(HRESULT code)
{
    return QStringLiteral("0x") + QString::number(static_cast<quint32>(code), 16).toUpper().rightJustified(8, u'0');
}

// Call it directly after the failing call, before another one can replace the error information.
// Description "No port" with source "VORN" gives "No port (VORN) [0x80004005]"; without a
// description only the bracketed code remains.
QString failureText(HRESULT code)
{
    const std::optional<automation::ErrorText> info = automation::takeErrorInfo();
    QString text;
    if (info && !info->description.empty()) {
        text = QString::fromStdU16String(info->description);
        if (!info->source.empty()) text += QStringLiteral(" (%1)").arg(QString::fromStdU16String(info->source));
        text += u' ';
    }
    return text + u'[' + hexCode(code) + u']';
}

QString excerpt(const QString& text)
{
    qsizetype end = 0;
    // A surrogate pair counts as one character and is stepped over whole, so the cut never splits
    // it.
    for (qsizetype characters = 0; end < text.size() && characters < kQuotedLength; ++characters)
        end += text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return end < text.size() ? text.left(end) + QStringLiteral("...") : text;
}

const QString& storableText(const QString& argument, const QString& what, int code)
{
    if (NativePath::holdsRawBytes(argument))
        failWith(code, QStringLiteral("%1 \"%2\" is not valid UTF-8 text").arg(what, excerpt(argument)));
    return argument;
}

} // namespace workbench
