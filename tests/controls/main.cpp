// The plug-in's controls run inside a QApplication on the offscreen platform, with the registry
// store in a temporary folder and the workbench's host classes registered, as the host offers them.
#include "workbench/services/HostRegistration.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir registryFolder;
    if (!registryFolder.isValid()) return 1;
    qputenv("VELMO_REGISTRY", registryFolder.filePath(QStringLiteral("registry.sqlite3")).toLocal8Bit());
    // English, the texts the tests expect; pictures may be made in another language.
    const QByteArray pictures = qgetenv("VELMO_PICTURES_LANGUAGE");
    qputenv("VELMO_LANGUAGE", pictures.isEmpty() ? QByteArray("en") : pictures);

    QApplication application(argc, argv);
    if (FAILED(workbench::registerHostClasses())) return 1;
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    workbench::revokeHostClasses();
    return result;
}
