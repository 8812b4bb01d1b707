/*
 * Sorts a command's arguments into options and positional ones during construction, answers
 * questions about them, and runs a command body so that its exceptions become an exit code. Wrong
 * usage is thrown from the constructor already, so a CommandLine has to be built inside the body
 * given to guarded for the message to reach the error stream.
 */
#include "workbench/history/CommandLine.h"

#include "workbench/history/HistoryError.h"
#include "workbench/services/files/NativePath.h"

#include <exception>

namespace workbench::history {

CommandLine::CommandLine(const QString& group, const QStringList& arguments, const QStringList& valueOptions, const QStringList& flags)
    : m_group(group)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--")) || argument == u"--") {
            m_positional.append(argument);
            continue;
        }
        QString name = argument;
        std::optional<QString> inlineValue;
        // The first "=" splits, so "--serial=A=B" has the value "A=B", and "--serial=" has an
        // empty value, which differs from having none.
        if (const qsizetype equals = argument.indexOf(u'='); equals > 0) {
            name = argument.left(equals);
            inlineValue = argument.mid(equals + 1);
        }
        if (m_values.count(name)) wrongUsage(QStringLiteral("%1 is given twice").arg(name));
        // A flag with an inline value does not match here: "--csv=1" is reported as unknown unless
        // "--csv" is also a value option.
        if (flags.contains(name) && !inlineValue) {
            m_values.emplace(name, QString());
        } else if (valueOptions.contains(name)) {
            if (!inlineValue && i + 1 >= arguments.size()) wrongUsage(QStringLiteral("%1 needs a value").arg(name));
            // The increment steps over the value so that the loop does not read it again. The next
            // argument is taken whatever it looks like, even "--csv".
            m_values.emplace(name, inlineValue ? *inlineValue : arguments[++i]);
        } else {
            wrongUsage(QStringLiteral("unknown option \"%1\"").arg(name.left(80)));
        }
        m_given.append(name);
    }
}

std::optional<QString> CommandLine::value(const QString& option) const
{
    const auto found = m_values.find(option);
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

bool CommandLine::flag(const QString& option) const { return m_values.count(option) > 0; }

void CommandLine::expectPositional(qsizetype count, const QString& what) const
{
    if (m_positional.size() < count) wrongUsage(QStringLiteral("%1 is missing").arg(what));
    if (m_positional.size() > count) wrongUsage(QStringLiteral("unexpected argument \"%1\"").arg(m_positional[count].left(80)));
}

void CommandLine::wrongUsage(const QString& message) const
{
    // Both texts go into one arg call, which replaces them in a single pass: a "%2" that the user
    // typed and message quotes stays as it is.
    refuse(QStringLiteral("%1 (velmo %2 --help tells the usage)").arg(message, m_group));
}

const QString& CommandLine::storable(const QString& text, const QString& what)
{
    if (NativePath::holdsRawBytes(text)) refuse(QStringLiteral("%1 \"%2\" is not valid UTF-8 text").arg(what, text.left(80)));
    return text;
}

int CommandLine::guarded(const char* group, QTextStream& output, QTextStream& error, const std::function<int()>& body)
{
    try {
        const int code = body();
        output.flush();
        return code;
    } catch (const HistoryError& failure) {
        // Output written so far goes out before the message, which keeps the two in order on a
        // shared terminal.
        output.flush();
        error << "velmo " << group << ": " << failure.message() << Qt::endl;
        return failure.code();
    } catch (const std::exception& e) {
        output.flush();
        error << "velmo " << group << ": " << QString::fromUtf8(e.what()) << Qt::endl;
        return HistoryError::kFailure;
    }
}

} // namespace workbench::history
