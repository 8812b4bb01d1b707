// Keeps the toolkit's own diagnostics ("QStandardPaths: XDG_RUNTIME_DIR not set, ...", font and
// platform notes) from the users of the velmo commands, for the lifetime of the object. Messages of
// our own code still reach standard error: it is built with QT_MESSAGELOGCONTEXT, so its messages
// carry their source file, which the toolkit's (built without) never do. A fatal message always
// gets through. Whoever sets QT_LOGGING_RULES asks for the toolkit's diagnostics and gets them all.
#pragma once

#include <QtMessageHandler>

class QMessageLogContext;

namespace workbench {

class ToolkitMessages {
public:
    ToolkitMessages();
    ~ToolkitMessages();
    ToolkitMessages(const ToolkitMessages&) = delete;
    ToolkitMessages& operator=(const ToolkitMessages&) = delete;

    static bool isToolkitMessage(const QMessageLogContext& context);

private:
    QtMessageHandler m_previous = nullptr;
    bool m_installed = false;
};

} // namespace workbench
