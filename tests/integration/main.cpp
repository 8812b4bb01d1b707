// The integration tests run inside a QApplication on the offscreen platform, with the registry
// store and the error log in a temporary folder and the workbench's classes registered, as the
// host registers them at start-up.
#include "workbench/services/HostRegistration.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    qputenv("VELMO_REGISTRY", folder.filePath(QStringLiteral("registry.sqlite3")).toLocal8Bit());
    qputenv("VELMO_LOG", folder.filePath(QStringLiteral("velmo.log")).toLocal8Bit());

    QApplication application(argc, argv);
    if (FAILED(workbench::registerHostClasses())) return 1;
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    workbench::revokeHostClasses();
    return result;
}
