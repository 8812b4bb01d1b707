// The calibration tests run inside a QApplication on the offscreen platform, in English, with the
// workbench's classes registered and the tester's pauses shortened by VORN_TIME_SCALE; each test
// gives itself a registry store of its own (TesterFixture).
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
    qputenv("VORN_TIME_SCALE", "0.03");
    // English, the texts the tests expect; pictures may be made in another language.
    const QByteArray pictures = qgetenv("VELMO_PICTURES_LANGUAGE");
    qputenv("VELMO_LANGUAGE", pictures.isEmpty() ? QByteArray("en") : pictures);
    qunsetenv("VELMO_COMMS_TRACE");

    QApplication application(argc, argv);
    tester_host::registerClasses();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
