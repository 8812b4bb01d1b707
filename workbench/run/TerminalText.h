// Text of the run as a terminal shows it: names, device texts, causes and paths may hold control
// characters (a procedure may name a test "\x9B2J"), which reach the terminal only as visible
// escapes ("\x9B", "\x1B", "\r"), in the error log's way (ErrorLog::escaped), so that no text of a
// file can retitle, clear or hide the terminal's lines.
#pragma once

#include <QString>

namespace workbench {

class TerminalText {
public:
    static QString shown(const QString& text);
};

} // namespace workbench
