// The process of a whole-run benchmark: the offscreen platform unless the caller chose one, the
// registry store in a scratch folder so that no figure touches the user's own, the application,
// its command line and the workbench's classes registered, made in that order.
#pragma once

#include <QApplication>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class BenchApplication {
public:
    // The benchmark's own options beside --help; --help, or a command line that does not parse,
    // ends the process with the usage.
    BenchApplication(int& argc, char** argv, const QList<QCommandLineOption>& options);

    // False when there is no scratch folder; the benchmark cannot run then.
    bool valid() const { return m_application.has_value(); }
    QString folder() const { return m_folder.path(); }
    QApplication& application() { return *m_application; }
    // The value of one of the benchmark's options (its default when not given).
    QString value(const QString& option) const { return m_parser.value(option); }

    // Sessions made from now on run their tester at this VORN_TIME_SCALE.
    static void useTimeScale(double scale);

private:
    QTemporaryDir m_folder;
    std::optional<QApplication> m_application;
    QCommandLineParser m_parser;
};
