// The process of a whole-run benchmark: the offscreen platform unless the caller chose one, the
// registry store in a scratch folder so that no figure touches the user's own, and the
// application, made in that order.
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

private:
    QTemporaryDir m_folder;
    std::optional<QApplication> m_application;
};
