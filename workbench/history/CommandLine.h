// The arguments of the history's commands (device, history, due, results): options with a value
// ("--serial S", "--serial=S"), flags ("--csv") and the rest in order. An unknown option, a
// missing value or an option given twice is wrong usage. guarded() runs a command: a HistoryError
// ends it with its code and "velmo GROUP: message" on the error stream.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <map>
#include <optional>

namespace workbench::history {

class CommandLine {
public:
    CommandLine(const QString& group, const QStringList& arguments, const QStringList& valueOptions, const QStringList& flags);

    const QStringList& positional() const { return m_positional; }
    std::optional<QString> value(const QString& option) const;
    bool flag(const QString& option) const;
    // The options given, in their order.
    const QStringList& given() const { return m_given; }
    // Fails with wrong usage unless there are exactly `count` positional arguments.
    void expectPositional(qsizetype count, const QString& what) const;
    // Fails with wrong usage: the message and where the usage is told.
    [[noreturn]] void wrongUsage(const QString& message) const;
    // `text` of an option or argument that becomes stored text: refused when it is not UTF-8.
    static const QString& storable(const QString& text, const QString& what);

    static int guarded(const char* group, QTextStream& output, QTextStream& error, const std::function<int()>& body);

private:
    QString m_group;
    QStringList m_positional;
    std::map<QString, QString> m_values;
    QStringList m_given;
};

} // namespace workbench::history
