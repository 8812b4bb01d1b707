/*
 * Installs a Qt message handler that drops non-fatal messages without a source file and writes the
 * others to standard error, then puts the earlier handler back on destruction.
 */
#include "workbench/app_support/ToolkitMessages.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdio>

namespace workbench {

namespace {

void writeUnlessToolkit(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg && ToolkitMessages::isToolkitMessage(context)) return;
    const QByteArray line = (qFormatLogMessage(type, context, message) + u'\n').toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

ToolkitMessages::ToolkitMessages()
{
    // Leaves m_installed false, so the destructor does not touch a handler that was never
    // replaced.
    if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) return;
    m_previous = qInstallMessageHandler(&writeUnlessToolkit);
    m_installed = true;
}

ToolkitMessages::~ToolkitMessages()
{
    if (m_installed) qInstallMessageHandler(m_previous);
}

bool ToolkitMessages::isToolkitMessage(const QMessageLogContext& context) { return context.file == nullptr; }

} // namespace workbench
