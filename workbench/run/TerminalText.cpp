/*
 * Escapes a text as UTF-8 bytes, passed with their length so that an embedded NUL cuts nothing
 * off.
 */
#include "workbench/run/TerminalText.h"

#include "workbench/services/errors/ErrorLog.h"

namespace workbench {

QString TerminalText::shown(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(ErrorLog::escaped(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

} // namespace workbench
