// How the velmo commands end early: failWith throws a CommandFailure with the exit code and the
// message, and guardedCommand turns it (or any other exception) into the exit code and a line on
// the error stream. Also the texts of codes that the commands' messages share.
#pragma once

#include "platform/automation/HResult.h"

#include <QString>
#include <QTextStream>

#include <exception>
#include <string>

namespace workbench {

// A failure that ends the command with an exit code and a message.
struct CommandFailure {
    int code;
    QString message;
};

[[noreturn]] void failWith(int code, const QString& message);

QString fromUtf8(const std::string& text);

// "-" for an empty value in a table of the commands.
QString orDash(const QString& text);

// code as 0x followed by eight upper-case hex digits.
QString hexCode(HRESULT code);

// What the failing call said about its failure, with its code.
QString failureText(HRESULT code);

// Characters of an argument that a message quotes.
constexpr qsizetype kQuotedLength = 80;
// At most kQuotedLength characters of text, with "..." when there is more.
QString excerpt(const QString& text);

// An argument that becomes stored text (a registry value, a device name) must be text: one that
// carries bytes that are not UTF-8 (NativePath) fails the command with `code`, naming `what`.
const QString& storableText(const QString& argument, const QString& what, int code);

// body() with its exit code, the output flushed before anything goes to the error stream. A
// failure whose message is the usage text is shown alone; any other message follows "velmo GROUP: ".
// An exception that is no CommandFailure ends the command with Command::failure.
template <class Command, class Run>
int guardedCommand(const char* group, const QString& usageText, QTextStream& output, QTextStream& error, Run&& body)
{
    try {
        const int code = body();
        output.flush();
        return code;
    } catch (const CommandFailure& f) {
        output.flush();
        if (f.code == Command::usage && f.message == usageText) error << f.message << Qt::endl;
        else error << "velmo " << group << ": " << f.message << Qt::endl;
        return f.code;
    } catch (const std::exception& e) {
        output.flush();
        error << "velmo " << group << ": " << QString::fromUtf8(e.what()) << Qt::endl;
        return Command::failure;
    }
}

} // namespace workbench
