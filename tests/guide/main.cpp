// The guide tests run inside a QApplication (offscreen unless the caller chose a platform), with
// the registry store in a temporary folder and the tester's pauses shortened by VORN_TIME_SCALE.
#include "TesterHost.h"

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
    if (qEnvironmentVariableIsEmpty("VORN_TIME_SCALE")) qputenv("VORN_TIME_SCALE", "0.03");
    qunsetenv("VELMO_COMMS_TRACE");
    // English, unless the pictures are asked for in another language.
    if (qEnvironmentVariableIsSet("VELMO_PICTURE_LANGUAGE"))
        qputenv("VELMO_LANGUAGE", qgetenv("VELMO_PICTURE_LANGUAGE"));
    else
        qunsetenv("VELMO_LANGUAGE");

    QApplication application(argc, argv);
    tester_host::registerClasses();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
