// The process of a whole-run benchmark: the offscreen platform unless the caller chose one, the
// registry store in a scratch folder so that no figure touches the user's own, the application
// and the workbench's classes registered, made in that order.
#pragma once

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class BenchApplication {
public:
    BenchApplication(int& argc, char** argv);

    // False when there is no scratch folder; the benchmark cannot run then.
    bool valid() const { return m_application.has_value(); }
    QString folder() const { return m_folder.path(); }
    QApplication& application() { return *m_application; }

    // Sessions made from now on run their tester at this VORN_TIME_SCALE.
    static void useTimeScale(double scale);

private:
    QTemporaryDir m_folder;
    std::optional<QApplication> m_application;
};
